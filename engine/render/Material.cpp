/*
 * Interns property names as integer ids and stores values as a flat list of id and value pairs,
 * used alike by materials, property blocks and the global table. Reads by name go through ValueOr,
 * which looks up the id, scans the list and falls back when the value is missing or has another
 * type. Each edit stamps its set from one shared counter, so a copy keeps its source's version
 * until one of them is edited.
 */
#include "engine/render/Material.h"

#include <unordered_map>

#include "engine/core/Resources.h"

namespace engine {
namespace {
// An id is the index of its name in `names`; `ids` is the reverse map, and both must grow
// together.
struct Interner {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};
Interner& Interned() {
    static Interner i;
    return i;
}

// The property's value when it is set with the type T, else the fallback.
template <class T>
T ValueOr(const ShaderProperties& props, std::string_view n, T fallback) {
    // Even a read interns the name, so asking for an unknown property still uses up an id.
    const ShaderValue* v = props.Find(PropertyToID(n));
    return v && std::holds_alternative<T>(*v) ? std::get<T>(*v) : fallback;
}
}  // namespace

int PropertyToID(std::string_view name) {
    auto& in = Interned();
    std::string key(name);
    auto it = in.ids.find(key);
    if (it != in.ids.end()) return it->second;
    int id = static_cast<int>(in.names.size());
    in.ids.emplace(key, id);
    in.names.push_back(std::move(key));
    return id;
}

const std::string& PropertyName(int id) {
    static const std::string none;
    auto& in = Interned();
    // The reference points into a growing vector: interning a new name later may invalidate it.
    return id >= 0 && id < static_cast<int>(in.names.size()) ? in.names[static_cast<size_t>(id)] : none;
}

const ShaderValue* ShaderProperties::Find(int id) const {
    for (auto& [k, v] : values)
        if (k == id) return &v;
    return nullptr;
}

namespace {
uint64_t NextPropertiesVersion() {
    static uint64_t last = 0;
    // The first version handed out is 1, which keeps 0 for sets never edited.
    return ++last;
}
}  // namespace

void ShaderProperties::Set(int id, ShaderValue v) {
    // Stamped up front so that both the overwrite and the append path get a new version.
    version = NextPropertiesVersion();
    for (auto& [k, old] : values)
        if (k == id) {
            old = std::move(v);
            return;
        }
    values.emplace_back(id, std::move(v));
}

void ShaderProperties::Remove(int id) {
    std::erase_if(values, [id](auto& p) { return p.first == id; });
    version = NextPropertiesVersion();
}

void ShaderProperties::Clear() {
    values.clear();
    version = NextPropertiesVersion();
}

Shader::Shader(std::string n, std::string vs, std::string fs, RenderState st, int queue)
    : name(std::move(n)), vertexSource(std::move(vs)), fragmentSource(std::move(fs)), state(st), renderQueue(queue) {}

std::shared_ptr<Shader> Shader::Find(const std::string& n) { return Resources::Load<Shader>("Shaders/" + n); }

ShaderProperties& Shader::Globals() {
    static ShaderProperties globals;
    return globals;
}

float Shader::GetGlobalFloat(std::string_view n) {
    return ValueOr<float>(Globals(), n, 0.0f);
}
Vector4 Shader::GetGlobalVector(std::string_view n) {
    return ValueOr<Vector4>(Globals(), n, Vector4(0));
}

Material::Material(std::shared_ptr<Shader> s, std::string n) : name(std::move(n)), shader(std::move(s)) {}

Material::Material(const Material& o) : name(o.name), shader(o.shader), props(o.props), renderQueue(o.renderQueue) {}

int Material::GetRenderQueue() const {
    // Queue 0 counts as set; only a negative value defers to the shader.
    if (renderQueue >= 0) return renderQueue;
    return shader ? shader->RenderQueueDefault() : RenderQueue::Geometry;
}

float Material::GetFloat(std::string_view n) const {
    return ValueOr<float>(props, n, 0.0f);
}
Color Material::GetColor(std::string_view n) const {
    return ValueOr<Vector4>(props, n, Color(0));
}
std::shared_ptr<Texture> Material::GetTexture(std::string_view n) const {
    return ValueOr<std::shared_ptr<Texture>>(props, n, nullptr);
}

void Material::SetTextureScale(std::string_view n, const Vector2& s) {
    std::string key = std::string(n) + "_ST";
    // Keeps the half it does not set. On a fresh name, scale (2, 2) stores (2, 2, 0, 0); a
    // following offset (0.5, 0) gives (2, 2, 0.5, 0).
    Vector4 st = HasProperty(key) ? GetVector(key) : Vector4(1, 1, 0, 0);
    SetVector(key, Vector4(s.x, s.y, st.z, st.w));
}
void Material::SetTextureOffset(std::string_view n, const Vector2& o) {
    std::string key = std::string(n) + "_ST";
    Vector4 st = HasProperty(key) ? GetVector(key) : Vector4(1, 1, 0, 0);
    SetVector(key, Vector4(st.x, st.y, o.x, o.y));
}

float MaterialPropertyBlock::GetFloat(std::string_view n) const {
    return ValueOr<float>(props, n, 0.0f);
}
Vector4 MaterialPropertyBlock::GetVector(std::string_view n) const {
    return ValueOr<Vector4>(props, n, Vector4(0));
}

}  // namespace engine
