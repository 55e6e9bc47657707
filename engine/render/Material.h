#pragma once
// Shaders, textures, materials and property blocks on the CPU side. The backend compiles shaders and
// uploads textures on first use and keeps its objects in the assets' `gpu` slots.
//
// Shader properties are named as the game names them ("_MainTex", "_Color", "_Fade"); a draw sees,
// from strongest to weakest: its property block, its material, the global properties.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
}  // namespace RenderQueue

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp, Mirror };

class Texture {
public:
    virtual ~Texture() = default;
    std::string name;
    [[nodiscard]] int Width() const { return width; }
    [[nodiscard]] int Height() const { return height; }
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    [[nodiscard]] uint64_t Version() const { return version; }
    mutable std::unique_ptr<GpuResource> gpu;

protected:
    int width = 0;
    int height = 0;
    uint64_t version = 1;
};

// One property value: a float, a vector (colours are vectors) or a texture.
using ShaderValue = std::variant<float, Vector4, std::shared_ptr<Texture>, Matrix4x4>;

// Interned property names; ids are stable for the run.
[[nodiscard]] int PropertyToID(std::string_view name);
[[nodiscard]] const std::string& PropertyName(int id);

// A small set of named values (used by materials, property blocks and the global table).
class ShaderProperties {
public:
    void SetFloat(int id, float v) { Set(id, v); }
    void SetVector(int id, const Vector4& v) { Set(id, v); }
    void SetColor(int id, const Color& c) { Set(id, Vector4(c)); }
    void SetTexture(int id, std::shared_ptr<Texture> t) { Set(id, std::move(t)); }
    void SetMatrix(int id, const Matrix4x4& m) { Set(id, m); }
    [[nodiscard]] const ShaderValue* Find(int id) const;
    [[nodiscard]] bool Has(int id) const { return Find(id) != nullptr; }
    void Remove(int id);
    void Clear();
    [[nodiscard]] bool Empty() const { return values.empty(); }
    [[nodiscard]] const std::vector<std::pair<int, ShaderValue>>& All() const { return values; }
    // Changes with every edit and is unique among all property sets of the run: two sets with the
    // same version hold the same values (one is a copy of the other). 0 for a set never edited.
    [[nodiscard]] uint64_t Version() const { return version; }

private:
    void Set(int id, ShaderValue v);
    std::vector<std::pair<int, ShaderValue>> values;
    uint64_t version = 0;
};

enum class BlendMode { Opaque, Alpha, Additive, Premultiplied, Multiply };
enum class CullMode { Off, Front, Back };
enum class DepthTest { Less, LessEqual, Equal, Always };

struct RenderState {
    BlendMode blend = BlendMode::Opaque;
    bool depthWrite = true;
    DepthTest depthTest = DepthTest::LessEqual;
    CullMode cull = CullMode::Back;
};

// A GLSL program: the bodies of a vertex and a fragment stage (no #version line; the backend adds
// "330 core" or "300 es"), its fixed-function state and its default render queue.
class Shader {
public:
    Shader(std::string name, std::string vertexSource, std::string fragmentSource, RenderState state = {},
           int renderQueue = RenderQueue::Geometry);

    [[nodiscard]] const std::string& Name() const { return name; }
    [[nodiscard]] const std::string& VertexSource() const { return vertexSource; }
    [[nodiscard]] const std::string& FragmentSource() const { return fragmentSource; }
    [[nodiscard]] const RenderState& State() const { return state; }
    [[nodiscard]] int RenderQueueDefault() const { return renderQueue; }

    // Registered under "Shaders/<name>" in Resources.
    [[nodiscard]] static std::shared_ptr<Shader> Find(const std::string& name);

    // --- Global properties, seen by every draw that does not set its own ---
    static void SetGlobalFloat(std::string_view n, float v) { Globals().SetFloat(PropertyToID(n), v); }
    static void SetGlobalVector(std::string_view n, const Vector4& v) { Globals().SetVector(PropertyToID(n), v); }
    static void SetGlobalColor(std::string_view n, const Color& c) { Globals().SetColor(PropertyToID(n), c); }
    static void SetGlobalTexture(std::string_view n, std::shared_ptr<Texture> t) {
        Globals().SetTexture(PropertyToID(n), std::move(t));
    }
    static void SetGlobalMatrix(std::string_view n, const Matrix4x4& m) { Globals().SetMatrix(PropertyToID(n), m); }
    [[nodiscard]] static float GetGlobalFloat(std::string_view n);
    [[nodiscard]] static Vector4 GetGlobalVector(std::string_view n);
    [[nodiscard]] static ShaderProperties& Globals();

    // Values a draw sees for properties that neither its block, its material nor the globals set.
    // Past these: textures are white, "<name>_ST" vectors (1, 1, 0, 0), everything else zero.
    [[nodiscard]] ShaderProperties& Defaults() { return defaults; }
    [[nodiscard]] const ShaderProperties& Defaults() const { return defaults; }

    mutable std::unique_ptr<GpuResource> gpu;

private:
    std::string name, vertexSource, fragmentSource;
    RenderState state;
    int renderQueue;
    ShaderProperties defaults;
};

class Material {
public:
    explicit Material(std::shared_ptr<Shader> shader, std::string name = "");
    // An instance copy: same shader and values, its own identity and GPU state.
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    std::string name;

    [[nodiscard]] const std::shared_ptr<Shader>& GetShader() const { return shader; }
    void SetShader(std::shared_ptr<Shader> s) { shader = std::move(s); }

    // The shader's queue until set; SetRenderQueue(-1) returns to it.
    [[nodiscard]] int GetRenderQueue() const;
    void SetRenderQueue(int queue) { renderQueue = queue; }

    void SetFloat(std::string_view n, float v) { props.SetFloat(PropertyToID(n), v); }
    void SetInt(std::string_view n, int v) { props.SetFloat(PropertyToID(n), static_cast<float>(v)); }
    void SetColor(std::string_view n, const Color& c) { props.SetColor(PropertyToID(n), c); }
    void SetVector(std::string_view n, const Vector4& v) { props.SetVector(PropertyToID(n), v); }
    void SetTexture(std::string_view n, std::shared_ptr<Texture> t) { props.SetTexture(PropertyToID(n), std::move(t)); }
    void SetMatrix(std::string_view n, const Matrix4x4& m) { props.SetMatrix(PropertyToID(n), m); }
    [[nodiscard]] float GetFloat(std::string_view n) const;
    [[nodiscard]] int GetInt(std::string_view n) const { return static_cast<int>(GetFloat(n)); }
    [[nodiscard]] Color GetColor(std::string_view n) const;
    [[nodiscard]] Vector4 GetVector(std::string_view n) const { return GetColor(n); }
    [[nodiscard]] std::shared_ptr<Texture> GetTexture(std::string_view n) const;
    [[nodiscard]] bool HasProperty(std::string_view n) const { return props.Has(PropertyToID(n)); }

    // "_Color" and "_MainTex".
    [[nodiscard]] Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& c) { SetColor("_Color", c); }
    [[nodiscard]] std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
    // Tiling and offset of a texture, stored as "<name>_ST" = (scale.x, scale.y, offset.x, offset.y).
    void SetTextureScale(std::string_view n, const Vector2& s);
    void SetTextureOffset(std::string_view n, const Vector2& o);

    [[nodiscard]] const ShaderProperties& Properties() const { return props; }

private:
    std::shared_ptr<Shader> shader;
    ShaderProperties props;
    int renderQueue = -1;
};

// Per-draw overrides that leave the material alone.
class MaterialPropertyBlock {
public:
    void SetFloat(std::string_view n, float v) { props.SetFloat(PropertyToID(n), v); }
    void SetColor(std::string_view n, const Color& c) { props.SetColor(PropertyToID(n), c); }
    void SetVector(std::string_view n, const Vector4& v) { props.SetVector(PropertyToID(n), v); }
    void SetTexture(std::string_view n, std::shared_ptr<Texture> t) { props.SetTexture(PropertyToID(n), std::move(t)); }
    void SetMatrix(std::string_view n, const Matrix4x4& m) { props.SetMatrix(PropertyToID(n), m); }
    [[nodiscard]] float GetFloat(std::string_view n) const;
    [[nodiscard]] Vector4 GetVector(std::string_view n) const;
    void Clear() { props.Clear(); }
    [[nodiscard]] bool IsEmpty() const { return props.Empty(); }
    [[nodiscard]] const ShaderProperties& Properties() const { return props; }

private:
    ShaderProperties props;
};

}  // namespace engine
