#include "src/cameras/ScreenShotCameraController.h"

#include <algorithm>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Memory.h"
#include "engine/core/Prefs.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/platform/Png.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "src/cameras/SkyboxRender.h"
#include "src/cameras/VeskCamera.h"
#include "src/device/DeviceLockFilter.h"

namespace florimo {
using namespace engine;

void StampLogo(std::span<Color32> picture, int width, int height, std::span<const Color32> logo, int logoWidth,
               int logoHeight) {
    if (width <= 0 || height <= 0 || logoWidth <= 0 || logoHeight <= 0) return;
    if (picture.size() < static_cast<size_t>(width) * height || logo.size() < static_cast<size_t>(logoWidth) * logoHeight)
        return;
    const int firstColumn = std::max(0, logoWidth - width);  // logo columns left of the picture are cut
    const int rows = std::min(logoHeight, height);
    auto blend = [](uint8_t c, uint8_t old, unsigned a) {
        return static_cast<uint8_t>((c * a + old * (255u - a) + 127u) / 255u);
    };
    for (int j = 0; j < rows; ++j)
        for (int i = firstColumn; i < logoWidth; ++i) {
            const Color32 c = logo[static_cast<size_t>(j) * logoWidth + i];
            if (c.a == 0) continue;
            Color32& p = picture[static_cast<size_t>(j) * width + (width - logoWidth + i)];
            p = {blend(c.r, p.r, c.a), blend(c.g, p.g, c.a), blend(c.b, p.b, c.a), p.a};
        }
}

const char* LogoPathFor(int size) {
    return size >= 1536 ? "Textures/Logo/naturelogo_1536" : size >= 768 ? "Textures/Logo/naturelogo_768"
                                                                        : "Textures/Logo/naturelogo_640";
}

Matrix4x4 ScreenShotCameraController::PhotoProjection(float copiedFov, float nearPlane, float farPlane) {
    const float n = std::max(nearPlane, 1e-4f);
    const float f = std::max(farPlane, n + 1e-3f);
    const Matrix4x4 perspective = glm::perspectiveLH_NO(glm::radians(Mathf::Clamp(0.65f * copiedFov, 0.01f, 179.0f)), 1.0f, n, f);
    return glm::translate(Matrix4x4(1), Vector3(0, -0.15f, 0)) * perspective;
}

ScreenShotCameraController::ScreenShotCameraController() = default;
ScreenShotCameraController::~ScreenShotCameraController() = default;

void ScreenShotCameraController::Start() { FirstStart(); }

void ScreenShotCameraController::FirstStart() {
    if (started) return;
    started = true;
    trans = &transform();
    cam = GetComponent<Camera>();
    if (cam) cam->SetEnabled(false);  // draws only when asked, into its own target
    sybox = GetComponent<SkyboxRender>();
    size = std::max(1, Screen::height);
    width = height = size;
    const int f = Passes(HighresPhoto) ? 2 : 1;
    target = std::make_shared<RenderTexture>(f * width, f * height, 24);
    target->name = "Photo";
    (void)target->DepthTexture();
    if (cam) cam->targetTexture = target;
    copy = std::make_shared<RenderTexture>(width, height, 0);
    copy->name = "Photo copy";
    blitMat = std::make_shared<Material>(BlitShader ? BlitShader : Shader::Find("Internal/Blit"), "Photo copy");

    WarmUp();

    const char* path = LogoPathFor(size);
    if (auto logo = Resources::TryLoad<Texture2D>(path); logo && logo->HasPixels()) {
        logoColors = logo->GetPixels32();
        logoWidth = logo->Width();
        logoHeight = logo->Height();
    } else {
        Log::Warning(std::string("Photo camera: no logo picture '") + path + "'; photographs carry none");
    }
}

void ScreenShotCameraController::WarmUp() {
    // The GPU side of a target twice the screen height takes tens to hundreds of milliseconds to make
    // on a software renderer, which also compiles its drawing code per shader and target format at the
    // first draw: all of it happens here, at start, instead of in the first photograph's frames.
    if (!cam || !target->Create() || !copy->Create()) return;
    RenderTexture* previous = RenderTexture::active;
    CopyPose();
    if (sybox) sybox->ForceRender();
    cam->Render();
    Blur();
    RenderTexture::active = previous;
    // The readback buffer is kept from here on, so no photograph waits for its memory to be mapped.
    (void)copy->ReadPixels(RectInt{0, 0, size, size}, readback);
}

void ScreenShotCameraController::ReleaseLastScreenShot() {
    if (!LastScreenShot) return;
    LastScreenShot.reset();
    ReturnMemorySoon();
}

void ScreenShotCameraController::TakeScreenShot(Transform* subject) {
    FirstStart();
    LastScreenShot.reset();  // the previous picture goes before the next is made
    capturing = true;
    StartCoroutine(Capture(Ref<Transform>(subject)));
}

Sequence ScreenShotCameraController::Capture(Ref<Transform> subject) {
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{capturing};
    co_await EndOfFrame{};
    // Frame 1, after it was drawn: the world into the photo's target, as the zoom camera sees it now.
    CopyPose();
    Focus(subject.Get());
    RenderTexture* previous = RenderTexture::active;
    if (sybox) sybox->ForceRender();
    if (cam) cam->Render();
    RenderTexture::active = previous;
    // Frame 2: the world drawn to its end (a software renderer draws on its own threads until asked).
    co_await EndOfFrame{};
    std::vector<Color32> one;
    (void)target->ReadPixels(RectInt{0, 0, 1, 1}, one);
    // Frame 3: the copy with its depth of field (and reduced from twice the size).
    co_await EndOfFrame{};
    Blur();
    // Frame 4: the pixels, the logo; the encoding runs aside.
    co_await EndOfFrame{};
    ReadBack();
    ++photosTaken;
    capturing = false;
    if (Prefs::HasKey("save_to_photo") && Prefs::GetInt("save_to_photo") == 0) co_return;
    const auto& pixels = LastScreenShot->GetPixels32();
    std::vector<uint8_t> rgba(pixels.size() * 4);
    std::memcpy(rgba.data(), pixels.data(), rgba.size());
    encodings.push_back(std::make_unique<Png::EncodeJob>(size, size, std::move(rgba), 3));
}

void ScreenShotCameraController::Update() {
    while (!encodings.empty() && encodings.front()->Ready()) {
        std::vector<uint8_t> png = encodings.front()->Take();
        encodings.pop_front();
        if (png.empty()) {
            Log::Error("Photo: the picture cannot be encoded; not saved");
            continue;
        }
        Vesk::Camera::Controller::Instance().TrySaveToCameraRoll(Screenshot::AndroidPhotoAlbum, std::move(png), nullptr);
    }
    // Once the freed picture and its encoding are gone, the memory goes back to the system.
    if (trimInFrames > 0) {
        --trimInFrames;
    } else if (trimInFrames == 0 && encodings.empty()) {
        trimInFrames = -1;
        Memory::ReturnFreeToSystem();
    }
}

void ScreenShotCameraController::CopyPose() {
    if (!cam) return;
    if (Camera* from = CopyCamera.Get()) {
        trans->SetPositionAndRotation(from->transform().Position(), from->transform().Rotation());
        cam->nearClipPlane = from->nearClipPlane;
        cam->farClipPlane = from->farClipPlane;
        cam->fieldOfView = 0.65f * from->fieldOfView;
        cam->SetProjectionMatrix(PhotoProjection(from->fieldOfView, from->nearClipPlane, from->farClipPlane));
    }
}

void ScreenShotCameraController::Focus(Transform* subject) {
    Transform* focus = dofTarget.Get();
    const Vector3 at = subject ? subject->Position() : trans->TransformPoint(Vector3(0, 0, RealFocalPoint));
    if (focus) focus->SetPosition(at);
    const float distance = std::max(0.01f, glm::dot(at - trans->Position(), trans->Forward()));
    if (!blitMat || !cam) return;
    blitMat->SetVector("_Focus", Vector4(distance, cam->nearClipPlane, cam->farClipPlane, 0));
    blitMat->SetVector("_Blur", Vector4(BlurRadius * static_cast<float>(target->Width()) / static_cast<float>(size), Aperture, 0, 0));
    blitMat->SetVector("_SourceTexel", Vector4(1.0f / static_cast<float>(target->Width()), 1.0f / static_cast<float>(target->Height()), 0, 0));
}

void ScreenShotCameraController::Blur() {
    RenderTexture* previous = RenderTexture::active;
    blitMat->SetTexture("_DepthTex", target->DepthTexture());
    Graphics::Blit(target, copy.get(), blitMat.get());
    target->DiscardContents();
    RenderTexture::active = previous;
}

void ScreenShotCameraController::ReadBack() {
    LastScreenShot = std::make_shared<Texture2D>(1, 1, TextureFormat::RGB24, false);
    LastScreenShot->name = "Photograph";
    LastScreenShot->wrapMode = TextureWrapMode::Clamp;
    if (copy->ReadPixels(RectInt{0, 0, size, size}, readback)) {
        for (Color32& p : readback) p.a = 255;
    } else {
        readback.assign(static_cast<size_t>(size) * static_cast<size_t>(size), Color32{0, 0, 0, 255});  // headless
    }
    if (!logoColors.empty()) StampLogo(readback, size, size, logoColors, logoWidth, logoHeight);
    LastScreenShot->Install(size, size, std::vector<Color32>(readback));
    Log::Message("picture taken");
}

void Screenshot::SaveScreenshot(const std::shared_ptr<Texture2D>& texture) {
    if (!texture) {
        Log::Error("ERROR! Screenshot texture is null!");
        return;
    }
    std::vector<uint8_t> png = texture->EncodeToPNG();
    if (png.empty()) {
        Log::Error("Photo: the picture cannot be encoded; not saved");
        return;
    }
    Vesk::Camera::Controller::Instance().TrySaveToCameraRoll("Florimo", std::move(png), nullptr);
}

}  // namespace florimo
