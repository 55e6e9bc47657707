// The home screen's logo (the mark and the picture title), its bird and clips, and the title drawn
// into pictures for photographs.
#include <algorithm>
#include <cmath>

#include "content/animals/AnimalModels.h"
#include "content/gui/GuiArt.h"
#include "content/gui/GuiRecipes.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"

namespace florimo::content::gui {

namespace {
using Poly = std::vector<Vector2>;

// The hills grow darker as they come nearer, which keeps them apart where they overlap.
const Color LogoHill = Rgb(0x6cc644), LogoHillFar = Rgb(0x9ad85a), LogoHillNear = Rgb(0x4fb03a);
const Color LogoSun = Rgb(0xffc928), LogoCream = Rgb(0xfff4dc), LogoTrunk = Rgb(0x9a6234);
// Listed from the outermost band inwards. LogoTitle's loop takes five entries by index, so the two
// counts must agree.
const std::array<Color, 5> Rainbow = {Rgb(0xf0503c), Rgb(0xff9a2e), Rgb(0xffd83a), Rgb(0x5fcf5a), Rgb(0x4aa8f0)};

// The band of a ring from a0 to a1 degrees round `c`.
Poly Band(const Vector2& c, float r0, float r1, float a0, float a1, int steps) {
    // Goes out along r1 and back along r0, so the band is one closed outline of 2 * (steps + 1)
    // points: 50 for a rainbow stripe of 24 steps. Zero steps would divide by zero.
    Poly p;
    for (int i = 0; i <= steps; ++i) {
        const float a = glm::radians(a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps));
        p.push_back(c + Vector2(std::cos(a), std::sin(a)) * r1);
    }
    for (int i = steps; i >= 0; --i) {
        const float a = glm::radians(a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps));
        p.push_back(c + Vector2(std::cos(a), std::sin(a)) * r0);
    }
    return p;
}

// A hill: the top of an ellipse over a flat bottom at y = base.
Poly Hill(float cx, float base, float halfWidth, float height, int steps) {
    Poly p;
    for (int i = 0; i <= steps; ++i) {
        const float a = glm::radians(180.0f * static_cast<float>(i) / static_cast<float>(steps));
        // The flat bottom is the edge that closes the outline between its two ends. The far hill,
        // Hill(-0.52f, -0.5f, 0.45f, 0.42f, 16), spans x from -0.97 to -0.07 and has its top at y
        // = -0.08.
        p.emplace_back(cx + std::cos(a) * halfWidth, base + std::sin(a) * height);
    }
    std::reverse(p.begin(), p.end());  // counter-clockwise: left to right over the top is clockwise
    return p;
}

void SmallTree(IconBuilder& b, const Vector2& foot, float h, const Color& crown, float z) {
    // Sizes follow h: the trunk ends at 0.35 h and the crown begins at 0.25 h, so the overlap
    // hides the trunk's end. The crown's upper radius of 0 makes it a cone. For h = 0.42 the trunk
    // is about 0.05 in radius and the crown 0.13.
    b.Add(Tube({foot, z}, 0.03f * h * 4, {foot.x, foot.y + h * 0.35f, z}, 0.025f * h * 4, 6, LogoTrunk));
    b.Add(Tube({foot.x, foot.y + h * 0.25f, z}, h * 0.32f, {foot.x, foot.y + h, z}, 0, 7, crown));
}

void Sunburst(IconBuilder& b, const Vector2& c, float r, float z) {
    b.Add(Extrude(Circle(c, r, 16), z, z + 0.06f, 0.02f, LogoSun, Shade(LogoSun, 0.85f), Rgb(0xffe680)));
    for (int i = 0; i < 8; ++i) {
        // Starting at 22.5 degrees puts the rays between the upright and level directions. For r =
        // 0.13 a ray goes from 0.16 to 0.22 from the centre, leaving a gap round the disc.
        const float a = glm::radians(22.5f + 45.0f * static_cast<float>(i));
        const Vector2 d(std::cos(a), std::sin(a)), n(-d.y, d.x);
        const Poly ray = {c + d * (r * 1.25f) - n * (r * 0.22f), c + d * (r * 1.25f) + n * (r * 0.22f), c + d * (r * 1.7f)};
        b.Add(Extrude(ray, z + 0.01f, z + 0.05f, 0.01f, LogoSun));
    }
}

std::shared_ptr<engine::Mesh> LogoTitle() {
    IconBuilder b;
    b.outlineWidth = 0.025f;
    // The rainbow, its top at the bird's perch.
    const Vector2 arc(0, LogoBirdPerch.y - 0.72f);
    for (int i = 0; i < 5; ++i) {
        // The outer radius of one stripe is the inner radius of the stripe before: 0.72 to 0.645,
        // then 0.645 to 0.57, down to 0.345. The fronts step back by 0.005 towards the inside. The
        // arc's centre lies 0.72 below the perch, so a new outer radius must be changed there too.
        const float r1 = 0.72f - 0.075f * static_cast<float>(i), r0 = r1 - 0.075f;
        b.Add(Extrude(Band(arc, r0, r1, 0, 180, 24), -0.1f + 0.005f * static_cast<float>(i), 0.0f, 0.012f, Rainbow[i]),
              i == 0);
    }
    Sunburst(b, {0.72f, 0.2f}, 0.13f, -0.14f);
    // Hills: far, middle, near.
    b.Add(Extrude(Hill(-0.52f, -0.5f, 0.45f, 0.42f, 16), -0.14f, -0.04f, 0.02f, LogoHillFar));
    // Depth does the overlapping: the hills' fronts are at -0.14, -0.16 and -0.2, and smaller z
    // covers larger.
    b.Add(Extrude(Hill(0.54f, -0.5f, 0.42f, 0.36f, 16), -0.16f, -0.05f, 0.02f, LogoHill));
    b.Add(Extrude(Hill(0.0f, -0.5f, 0.95f, 0.22f, 20), -0.2f, -0.08f, 0.02f, LogoHillNear));
    // At z = -0.18 this tree stands between the far and the near hill. The next two, at -0.21 and
    // -0.22, stand in front of the near one, so keep their z in step with the hills.
    SmallTree(b, {-0.72f, -0.2f}, 0.42f, Rgb(0x2f9e5a), -0.18f);
    SmallTree(b, {-0.5f, -0.28f}, 0.32f, Rgb(0x3fb36a), -0.21f);
    SmallTree(b, {0.52f, -0.26f}, 0.36f, Rgb(0x2f9e5a), -0.22f);
    // A flower in front.
    const Vector3 f(-0.12f, -0.36f, -0.26f);
    b.Add(Tube(f + Vector3(0, -0.08f, 0.02f), 0.012f, f, 0.012f, 5, Rgb(0x3f8f2a)));
    for (int i = 0; i < 5; ++i) {
        const float a = glm::radians(90.0f + 72.0f * static_cast<float>(i));
        // Starting at 90 degrees, one petal points straight up. Neighbouring centres are about
        // 0.047 apart and the petals 0.064 across, so they overlap and leave no holes.
        b.Add(Blob(f + Vector3(std::cos(a) * 0.04f, std::sin(a) * 0.04f, 0), {0.032f, 0.032f, 0.015f}, 0, Rgb(0xff7fb0)));
    }
    b.Add(Blob(f + Vector3(0, 0, -0.01f), Vector3(0.025f), 0, LogoSun));
    return b.Build("GuiLogoTitle");
}

std::shared_ptr<engine::Mesh> LogoMark() {
    IconBuilder b;
    b.outlineWidth = 0.025f;
    b.Add(Extrude(Circle({0, 0}, 0.48f, 36), -0.06f, 0.06f, 0.03f, Rgb(0xf6a23a), Rgb(0xd07e22), Rgb(0xffc060)));
    b.Add(Extrude(Circle({0, 0}, 0.38f, 36), -0.09f, 0.0f, 0.02f, LogoCream), false);
    // A leaf leaning right, with its vein, and a small sun above it.
    Poly leaf;
    // Up the right side from the lower tip to the upper one; the half sine makes the width zero at
    // both tips and 0.13 in the middle.
    for (int i = 0; i <= 12; ++i) {
        const float t = static_cast<float>(i) / 12;
        leaf.emplace_back(0.13f * std::sin(t * 3.14159f), -0.26f + 0.5f * t);
    }
    // Back down the left side from 11 to 1, leaving out 12 and 0: the tips are already in the
    // outline and would be doubled. That makes 13 + 11 = 24 points.
    for (int i = 11; i >= 1; --i) {
        const float t = static_cast<float>(i) / 12;
        leaf.emplace_back(-0.13f * std::sin(t * 3.14159f), -0.26f + 0.5f * t);
    }
    b.Add(Extrude(leaf, -0.16f, -0.08f, 0.02f, Rgb(0x4fb03a)).Transformed(
        glm::rotate(glm::translate(Matrix4x4(1), Vector3(-0.04f, -0.02f, 0)), glm::radians(-25.0f), Vector3(0, 0, 1))));
    // The vein's offset is inside the box, so it turns with the leaf's angle; change both angles
    // together. Its front, at z = -0.175, is nearer than the leaf's at -0.16.
    b.Add(Box({-0.02f, -0.02f, -0.17f}, {0.02f, 0.38f, 0.01f}, Rgb(0x3a8a2a)).Transformed(
              glm::rotate(Matrix4x4(1), glm::radians(-25.0f), Vector3(0, 0, 1))),
          false);
    b.Add(Blob({0.17f, 0.19f, -0.12f}, {0.08f, 0.08f, 0.03f}, 1, LogoSun));
    return b.Build("GuiLogoMark");
}

// --- The bird ---

// A clip sampled from parts of other clips, one after another, each bone path prefixed.
struct ClipPart {
    // Borrowed, not owned: the clip must outlive the call to Compose. It may be null when the
    // species lacks such a clip.
    const engine::AnimationClip* clip;
    float from, length;
};

std::shared_ptr<engine::AnimationClip> Compose(const std::string& name, const std::vector<ClipPart>& parts,
                                               const std::string& prefix, engine::WrapMode wrap) {
    auto out = std::make_shared<engine::AnimationClip>(name);
    out->SetWrapMode(wrap);
    constexpr float step = 1.0f / 30;
    float t0 = 0;
    for (const ClipPart& part : parts) {
        // A missing clip takes up no time: t0 stays, and the next part begins where this one would
        // have.
        if (!part.clip) continue;
        const auto& curves = part.clip->Curves();
        // Rounding up keeps the spacing at or below a thirtieth of a second while the first and
        // last samples fall exactly on the part's ends. 0.72 seconds gives 22 steps and 23
        // samples. At least one step is kept, so a part of no length does not divide by zero.
        const int steps = std::max(1, static_cast<int>(std::ceil(part.length / step)));
        for (int i = 0; i <= steps; ++i) {
            const float t = part.length * static_cast<float>(i) / static_cast<float>(steps);
            // Source time wraps, so a clip shorter than its part starts over: with a clip 0.5
            // long, 0.6 into the part reads 0.1. The lower limit guards against a clip of zero
            // length.
            const float src = std::fmod(part.from + t, std::max(part.clip->Length(), 1e-3f));
            for (size_t c = 0; c < curves.size(); ++c) {
                const engine::BonePose pose = part.clip->Sample(c, src, part.clip->GetWrapMode() == engine::WrapMode::Loop);
                const std::string path = prefix + curves[c].path;
                // Keys are written just for the channels a curve has, so the others keep the value
                // the model was built with.
                if (pose.hasRotation) out->AddRotationKey(path, t0 + t, pose.rotation);
                if (pose.hasPosition) out->AddPositionKey(path, t0 + t, pose.position);
                if (pose.hasScale) out->AddScaleKey(path, t0 + t, pose.scale);
            }
        }
        t0 += part.length;
    }
    out->SetLength(t0);
    return out;
}

// Both the clip paths and the built object's name use this. They have to match, or the keys would
// find nothing to move.
const char* const BirdModelName = "Model";

// The flight of the whole bird: the model's place below the root over a clip.
void Flight(engine::AnimationClip& clip, const std::vector<std::pair<float, Vector3>>& keys) {
    // The path is the model's own name without a slash, so this moves the whole bird, while the
    // composed bone keys lie under "Model/".
    for (const auto& [t, p] : keys) clip.AddPositionKey(BirdModelName, t, p);
}

struct LogoBirdClips {
    std::vector<std::shared_ptr<const engine::AnimationClip>> clips;
};

std::shared_ptr<LogoBirdClips> MakeBirdClips() {
    const AnimalSpecies& s = LoadedSpecies(AnimalCategory::Bird);
    const std::string prefix = std::string(BirdModelName) + "/";
    auto clips = std::make_shared<LogoBirdClips>();
    const auto* fly = s.FindClip(s.clips.Walk);
    const auto* landing = s.FindClip(s.clips.Landing);
    const auto* takeOff = s.FindClip(s.clips.FlyOff);
    const auto* idle = s.FindClip(s.clips.Idle);
    const auto* look = s.FindClip(s.clips.LookAround);
    // The species may list fewer than two pecks, so the size is checked before indexing. A null
    // here is passed on and skipped by Compose.
    const auto* peck1 = s.clips.Peck.size() > 0 ? s.FindClip(s.clips.Peck[0]) : nullptr;
    const auto* peck2 = s.clips.Peck.size() > 1 ? s.FindClip(s.clips.Peck[1]) : nullptr;
    const float flyTime = 0.72f, landTime = landing ? landing->Length() : 0.9f;
    // The flight's keys below are timed from the same flyTime and landTime as these parts, so body
    // and wings stay together. With a landing of 0.9 seconds they fall at 0, 0.36, 0.72, 1.17 and
    // 1.62, the last one on the perch at the root's origin.
    auto in = Compose("birdFlyIn", {{fly, 0, flyTime}, {landing, 0, landTime}}, prefix, engine::WrapMode::ClampForever);
    // In from the upper right, gliding down onto the perch while the landing beats brake it.
    Flight(*in, {{0, {2.4f, 1.3f, 0}}, {flyTime * 0.5f, {1.3f, 0.75f, 0}}, {flyTime, {0.45f, 0.22f, 0}},
                 {flyTime + landTime * 0.5f, {0.06f, 0.03f, 0}}, {flyTime + landTime, {0, 0, 0}}});
    const float offTime = takeOff ? takeOff->Length() : 0.8f;
    auto out = Compose("birdFlyOut", {{takeOff, 0, offTime}, {fly, 0, 0.72f}}, prefix, engine::WrapMode::ClampForever);
    // Leaves from the perch with a small hop and goes off to the upper left, on the side away from
    // its arrival. Key times must rise, so the take-off has to last longer than the 0.25 of the
    // hop.
    Flight(*out, {{0, {0, 0, 0}}, {0.25f, {0, 0.02f, 0}}, {offTime, {-0.5f, 0.35f, 0}}, {offTime + 0.72f, {-2.6f, 1.5f, 0}}});
    // The flights leave the model displaced, up to (-2.6, 1.5) after birdFlyOut. Keying zero from
    // start to end puts it back on the perch when one of the resting clips plays. It needs the
    // clip's length, so it runs after Compose.
    auto keepStill = [](engine::AnimationClip& c) { Flight(c, {{0, {0, 0, 0}}, {c.Length(), {0, 0, 0}}}); };
    auto idleClip = Compose("birdIdle", {{idle, 0, idle ? idle->Length() : 2.4f}}, prefix, engine::WrapMode::Loop);
    auto lookClip = Compose("birdLookAround", {{look, 0, look ? look->Length() : 2}}, prefix, engine::WrapMode::Once);
    auto pick1 = Compose("birdPick1", {{peck1, 0, peck1 ? peck1->Length() : 0.65f}}, prefix, engine::WrapMode::Once);
    auto pick2 = Compose("birdPick2", {{peck2, 0, peck2 ? peck2->Length() : 1.25f}}, prefix, engine::WrapMode::Once);
    for (auto* c : {idleClip.get(), lookClip.get(), pick1.get(), pick2.get()}) keepStill(*c);
    clips->clips = {in, out, idleClip, lookClip, pick1, pick2};
    return clips;
}

engine::GameObject& BuildLogoBird(engine::Scene& scene, const LogoBirdClips& clips,
                                  const std::shared_ptr<engine::Material>& material) {
    engine::GameObject& root = scene.CreateGameObject("LogoBird");
    // The model hangs below a root of its own: whoever places the logo moves the root, while the
    // clips move the model relative to it.
    engine::GameObject& model = BuildAnimalModel(AnimalCategory::Bird, AnimalDetail::Zoom, scene, &root.transform());
    // The model's own player would fight the logo's: it stays off.
    if (auto* own = model.GetComponent<engine::Animation>()) {
        own->playAutomatically = false;
        own->SetEnabled(false);
    }
    model.SetName(BirdModelName);
    // Facing left, a little towards the camera; sized for a logo part 2 units wide.
    model.transform().SetLocalRotation(engine::Quat::Euler(0, -110, 0));
    // The flights key the model's position and leave out turn and scale, so these two settings
    // hold while it flies.
    model.transform().SetLocalScale(Vector3(1.1f));
    if (auto* skin = model.GetComponent<engine::SkinnedMeshRenderer>()) {
        // A copy, because the bird's skin is set on it. Setting the texture on the shared material
        // would show on whatever else uses it.
        auto m = std::make_shared<engine::Material>(*material);
        m->name = "LogoBird";
        m->SetTexture("_MainTex", LoadedSpecies(AnimalCategory::Bird).Texture);
        skin->SetSharedMaterial(m);
    }
    auto& animation = root.AddComponent<engine::Animation>();
    for (const auto& c : clips.clips) animation.AddClip(c);
    animation.clip = "birdIdle";
    // Nothing starts by itself; the code that shows the logo picks a clip by name.
    animation.playAutomatically = false;
    return root;
}

// --- The picture for photographs ---

// Draws a mesh seen from -z into a supersampled buffer, as the interface shader lights it.
class LogoRaster {
public:
    // Depth starts far beyond the art, so the first face on a sample wins, and colour starts fully
    // transparent, which becomes the picture's empty ground. The cast to size_t comes before the
    // product, so that large pictures do not overflow an int.
    LogoRaster(int w, int h, int ss) : width(w), height(h), ss(ss), sw(w * ss), sh(h * ss),
                                       depth(static_cast<size_t>(sw) * sh, 1e9f), color(static_cast<size_t>(sw) * sh, Color(0)) {}

    void Draw(const engine::Mesh& mesh, const engine::Bounds& frame) {
        const auto& v = mesh.Vertices();
        const auto& c = mesh.Colors();
        const auto& flags = mesh.Uv2();
        const std::vector<int> tris = mesh.Triangles();
        // The smaller ratio makes the frame fit both ways without stretching: a 2 by 1 frame in
        // 1200 by 900 samples gives 600. The offset then centres it, and the spare strips stay
        // transparent.
        const float k = std::min(static_cast<float>(sw) / frame.Size().x, static_cast<float>(sh) / frame.Size().y);
        const Vector2 offset(static_cast<float>(sw) * 0.5f - frame.center.x * k, static_cast<float>(sh) * 0.5f - frame.center.y * k);
        const Vector3 light = glm::normalize(Vector3(-0.4f, 0.7f, -0.6f));
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            const Vector3 a = v[tris[i]], b = v[tris[i + 1]], cc = v[tris[i + 2]];
            const Vector3 n = glm::normalize(glm::cross(b - a, cc - a));
            if (n.z >= 0) continue;  // turned away, as the interface camera culls it
            const bool unlit = !flags.empty() && flags[tris[i]].x > 0.5f;
            // A base of 0.5, up to 0.38 from the light and up to 0.22 for facing the viewer. A
            // face turned straight to the viewer gets about 0.5 + 0.38 * 0.6 + 0.22 = 0.95. The
            // sum can pass 1, hence the clamp below.
            const float lit = unlit ? 1.0f : 0.5f + 0.38f * std::max(glm::dot(n, light), 0.0f) + 0.22f * std::max(-n.z, 0.0f);
            const Color base = c.empty() ? engine::Colors::White : c[tris[i]];
            const Color shaded(glm::clamp(Vector3(base) * lit, Vector3(0), Vector3(1)), base.a);
            Fill(Vector2(a) * k + offset, Vector2(b) * k + offset, Vector2(cc) * k + offset, a.z, b.z, cc.z, shaded);
        }
    }

    [[nodiscard]] std::vector<engine::Color32> Resolve() const {
        std::vector<engine::Color32> out(static_cast<size_t>(width) * height);
        const float n = static_cast<float>(ss * ss);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                Vector3 sum(0);
                float alpha = 0;
                for (int j = 0; j < ss; ++j)
                    for (int i = 0; i < ss; ++i) {
                        const Color& s = color[static_cast<size_t>(y * ss + j) * sw + x * ss + i];
                        // Colours are weighted by alpha and divided by its sum, so empty samples
                        // do not darken the edges. With two of four samples solid red and two
                        // empty, the result is pure red at alpha 0.5.
                        sum += Vector3(s) * s.a;
                        alpha += s.a;
                    }
                const Vector3 straight = alpha > 0 ? sum / alpha : Vector3(0);
                out[static_cast<size_t>(y) * width + x] = engine::Color32::FromColor(Color(straight, alpha / n));
            }
        return out;
    }

private:
    void Fill(Vector2 a, Vector2 b, Vector2 c, float za, float zb, float zc, const Color& col) {
        auto edge = [](const Vector2& p, const Vector2& q, const Vector2& r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
        float area = edge(a, b, c);
        if (std::abs(area) < 1e-9f) return;
        // Turns the triangle counter-clockwise, so that inside means no negative edge value. The
        // depths must be swapped along with their corners.
        if (area < 0) {
            std::swap(b, c);
            std::swap(zb, zc);
            area = -area;
        }
        // The box is clipped to the buffer. A triangle wholly outside gets an empty range, so
        // nothing is written out of bounds.
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(sw - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int y1 = std::min(sh - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const Vector2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                const float w0 = edge(b, c, p), w1 = edge(c, a, p), w2 = edge(a, b, p);
                // Samples exactly on an edge count as inside, so two triangles with a common edge
                // leave no crack between them.
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                // The three edge values add up to `area`, so this is the weighted mean of the
                // corner depths. Without perspective, that is exact.
                const float z = (w0 * za + w1 * zb + w2 * zc) / area;
                const size_t at = static_cast<size_t>(y) * sw + x;
                // At equal depth the earlier face stays. See-through faces write depth too, so
                // they must come after what is to show through them.
                if (z >= depth[at]) continue;
                depth[at] = z;
                // See-through faces lie over what is already there.
                color[at] = col.a >= 1 ? col : MixColor(color[at], Color(Vector3(col), 1), col.a);
            }
    }

    // Members are initialised in this order and not in the constructor's: sw and sh have to stay
    // above depth and color, which are sized from them.
    int width, height, ss, sw, sh;
    std::vector<float> depth;
    std::vector<Color> color;
};

}  // namespace

std::vector<MeshRecipe> LogoRecipes() {
    return {{"Gui/Logo/Mark", LogoMark}, {"Gui/Logo/Title", LogoTitle}};
}

std::shared_ptr<engine::Texture2D> RenderLogoPicture(int width, int height) {
    const auto title = LogoTitle();
    // The picture's frame: the title's bounds with a little room for its outline.
    engine::Bounds frame = title->GetBounds();
    // Extents are half sizes, so this adds 0.02 on each side. Depth is left alone, as it plays no
    // part in the framing.
    frame.extents += Vector3(0.02f, 0.02f, 0);
    // Larger pictures get 9 samples a pixel, smaller ones 16: 512 by 256 is 131072 pixels and
    // takes 4, 1024 by 512 takes 3. That limits memory and time where the edges need it less.
    const int ss = width * height > 200000 ? 3 : 4;
    LogoRaster raster(width, height, ss);
    raster.Draw(*title, frame);
    auto tex = std::make_shared<engine::Texture2D>(width, height, engine::TextureFormat::RGBA32, false);
    tex->name = "naturelogo_" + std::to_string(width * 4);
    tex->wrapMode = engine::TextureWrapMode::Clamp;
    tex->SetPixels32(raster.Resolve());
    tex->Apply();
    return tex;
}

void RegisterLogoBird(const std::shared_ptr<engine::Material>& material) {
    engine::Resources::RegisterFactory<engine::Prefab>("Gui/Logo/Bird", [material] {
        // The clips are composed once per run of this factory and then shared by the birds the
        // prefab builds. The captured pointers keep clips and material alive as long as the
        // prefab.
        auto clips = MakeBirdClips();
        // The return type is spelled out because a lambda would otherwise deduce a plain object
        // and try to copy the bird.
        return std::make_shared<engine::Prefab>("Gui/Logo/Bird", [clips, material](engine::Scene& scene) -> engine::GameObject& {
            return BuildLogoBird(scene, *clips, material);
        });
    });
}

}  // namespace florimo::content::gui
