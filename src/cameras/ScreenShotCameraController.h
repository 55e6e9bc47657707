#pragma once
// The photo camera: on request it copies the zoom camera's pose, renders one square picture (at the
// screen height, into a target twice that size on capable devices, then reduced), blurs what lies
// away from its subject (depth of field, in the copy from its target), stamps the logo into the lower
// right corner, keeps the picture for the preview and hands it to the photo album unless the stored
// preference "save_to_photo" is 0.
//
// A picture takes four frame ends, so that no frame carries more than one step of it: the world is
// drawn into the target after the first and waited for after the second, copied through the depth of
// field after the third, read back and stamped after the fourth; its PNG is encoded on a worker thread and handed to the album in the
// first Update that finds it done. One picture at a time: a new one replaces and frees the previous
// one; ReleaseLastScreenShot frees it once the preview is closed and hands the memory back to the
// system. The render targets are made once, at start, and drawn into once there, so that no
// photograph pays for making them or for the renderer's first use of their formats.
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"
#include "engine/render/Texture2D.h"
#include "src/foundation/SingleBehaviour.h"

namespace engine {
namespace Png {
class EncodeJob;
}
class Camera;
class Material;
class RenderTexture;
class Shader;
class Transform;
}  // namespace engine

namespace florimo {

class DeviceLockFilter;
class SkyboxRender;

// Blends the logo into the picture's lower right corner: each pixel becomes logo x a + old x (1 - a),
// logo row 0 on the picture's row 0. A logo larger than the picture is cut to it.
void StampLogo(std::span<engine::Color32> picture, int width, int height, std::span<const engine::Color32> logo,
               int logoWidth, int logoHeight);

// The resource path of the logo for a picture of this side: 1536, 768 or 640 pixels wide.
[[nodiscard]] const char* LogoPathFor(int size);

class ScreenShotCameraController final : public SingleBehaviour<ScreenShotCameraController> {
public:
    // --- Scene values ---
    engine::Ref<engine::Camera> CopyCamera;          // the zoom camera
    std::shared_ptr<engine::Shader> BlitShader;      // the copy with its depth of field
    std::shared_ptr<engine::Shader> TextureShader;   // not used
    engine::Ref<engine::Transform> dofTarget;        // where the depth of field focuses
    float RealFocalPoint = 5.6f;                     // focus ahead of the camera without a subject
    std::shared_ptr<const DeviceLockFilter> HighresPhoto;
    std::shared_ptr<const DeviceLockFilter> PostEffectPhoto;  // not used
    float BlurRadius = 9;    // widest blur, in pixels of the picture
    float Aperture = 2.5f;   // blur growth with the relative distance from the focus

    // --- State others read ---
    // The last photograph (the preview shows it); null before the first and after ReleaseLastScreenShot.
    std::shared_ptr<engine::Texture2D> LastScreenShot;

    // Takes a picture focused on the target (none: RealFocalPoint straight ahead). The picture is in
    // LastScreenShot once the current frame has been drawn.
    void TakeScreenShot(engine::Transform* target);
    // Frees the last picture (the preview closed).
    void ReleaseLastScreenShot();

    [[nodiscard]] int Size() const { return size; }
    [[nodiscard]] int PhotosTaken() const { return photosTaken; }
    [[nodiscard]] bool Capturing() const { return capturing; }
    // Pictures still being encoded for the album.
    [[nodiscard]] size_t Encoding() const { return encodings.size(); }
    [[nodiscard]] int LogoWidth() const { return logoWidth; }
    [[nodiscard]] int LogoHeight() const { return logoHeight; }
    // The photo camera's projection: 0.65 x the copied field of view, square, framed 0.15 lower.
    [[nodiscard]] static engine::Matrix4x4 PhotoProjection(float copiedFov, float nearPlane, float farPlane);

    void Start() override;
    void Update() override;
    ScreenShotCameraController();
    ~ScreenShotCameraController() override;

private:
    void FirstStart();
    void WarmUp();
    engine::Sequence Capture(engine::Ref<engine::Transform> target);
    void CopyPose();
    void Focus(engine::Transform* target);
    void Blur();
    void ReadBack();
    void ReturnMemorySoon() { trimInFrames = 3; }

    engine::Transform* trans = nullptr;
    engine::Camera* cam = nullptr;
    int size = 0;
    std::shared_ptr<engine::Material> blitMat;
    int height = 0, width = 0;
    SkyboxRender* sybox = nullptr;
    std::shared_ptr<engine::Material> textureMat;
    std::vector<engine::Color32> logoColors;
    int logoWidth = 0, logoHeight = 0;
    std::shared_ptr<engine::RenderTexture> target;   // the world, at f x the picture's side
    std::shared_ptr<engine::RenderTexture> copy;     // through the depth of field, at the picture's side
    std::vector<engine::Color32> readback;           // the copy's pixels, kept between pictures
    bool started = false;
    int trimInFrames = -1;  // frames until freed memory is handed back (the GPU frees a little late)
    bool capturing = false;
    int photosTaken = 0;
    std::deque<std::unique_ptr<engine::Png::EncodeJob>> encodings;
};

namespace Screenshot {
inline constexpr const char* AndroidPhotoPrefix = "Florimo";
inline constexpr const char* AndroidPhotoAlbum = "Florimo";
// Encodes the picture as PNG and hands it to the album; a missing picture is logged.
void SaveScreenshot(const std::shared_ptr<engine::Texture2D>& texture);
}  // namespace Screenshot

}  // namespace florimo
