/*
 * Builds a scene that shows skinning, clip blending, animation events, particles and a trail, with
 * its meshes and clips made in code. One bone table drives the skeleton, the skin and the bone
 * paths, and the clips address bones by those same path strings, so names and order must agree
 * across all of them. Each frame CircleWalker moves the figure while the walk clip steps in place,
 * Waver fades the wave in and out, and HeadTurn adjusts the head in LateUpdate. Footstep events in
 * the walk clip make FootDust emit puffs. The fountain and the orb stand apart from the figure.
 */
#include "content/demo/motion/MotionDemo.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/demo/MeshObject.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/TrailRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shaders.h"

namespace florimo::content {
using namespace engine;

namespace {

// --- The figure's skeleton and skin ---

struct BoneLayout {
    // Becomes a segment of the paths that the clips use, so renaming a bone means changing the
    // strings in MakeWalkClip, MakeWaveClip and BuildFigure as well.
    const char* name;
    // A parent must stand earlier in the table than its children, because BuildFigure reads the
    // parent's transform and bind matrix while filling the child's.
    int parent;         // index into the table, -1 for the figure's root
    Vector3 offset;     // local position under the parent
    Vector3 boxCentre;  // the limb's box in the bone's frame
    Vector3 boxSize;
    Color color;
    bool round = false;  // a sphere instead of a box
};

const Color kShirt{0.93f, 0.42f, 0.22f, 1}, kTrousers{0.25f, 0.36f, 0.66f, 1}, kSkin{0.96f, 0.78f, 0.62f, 1},
    kShoes{0.30f, 0.22f, 0.18f, 1};

// Bone order is the skin's bone index order.
const BoneLayout kBones[] = {
    {"Hips", -1, {0, 0.95f, 0}, {0, 0.02f, 0}, {0.34f, 0.16f, 0.2f}, kTrousers},
    {"Spine", 0, {0, 0.1f, 0}, {0, 0.12f, 0}, {0.32f, 0.24f, 0.19f}, kShirt},
    {"Chest", 1, {0, 0.22f, 0}, {0, 0.1f, 0}, {0.4f, 0.26f, 0.22f}, kShirt},
    {"Neck", 2, {0, 0.24f, 0}, {0, 0.04f, 0}, {0.09f, 0.1f, 0.09f}, kSkin},
    {"Head", 3, {0, 0.08f, 0}, {0, 0.13f, 0.01f}, {0.27f, 0.3f, 0.27f}, kSkin, true},
    {"ArmL", 2, {-0.25f, 0.18f, 0}, {0, -0.14f, 0}, {0.1f, 0.3f, 0.1f}, kShirt},
    {"ForearmL", 5, {0, -0.29f, 0}, {0, -0.14f, 0}, {0.085f, 0.28f, 0.085f}, kSkin},
    {"ArmR", 2, {0.25f, 0.18f, 0}, {0, -0.14f, 0}, {0.1f, 0.3f, 0.1f}, kShirt},
    {"ForearmR", 7, {0, -0.29f, 0}, {0, -0.14f, 0}, {0.085f, 0.28f, 0.085f}, kSkin},
    {"LegL", 0, {-0.1f, -0.03f, 0}, {0, -0.21f, 0}, {0.14f, 0.44f, 0.14f}, kTrousers},
    {"ShinL", 9, {0, -0.44f, 0}, {0, -0.2f, 0}, {0.12f, 0.42f, 0.12f}, kTrousers},
    {"FootL", 10, {0, -0.44f, 0}, {0, 0.04f, 0.06f}, {0.13f, 0.08f, 0.26f}, kShoes},
    {"LegR", 0, {0.1f, -0.03f, 0}, {0, -0.21f, 0}, {0.14f, 0.44f, 0.14f}, kTrousers},
    {"ShinR", 12, {0, -0.44f, 0}, {0, -0.2f, 0}, {0.12f, 0.42f, 0.12f}, kTrousers},
    {"FootR", 13, {0, -0.44f, 0}, {0, 0.04f, 0.06f}, {0.13f, 0.08f, 0.26f}, kShoes},
};
constexpr int kBoneCount = static_cast<int>(std::size(kBones));
// The row of "Head" in kBones. Inserting a bone above it means changing this, the parent indices
// and the foot rows used in BuildFigure.
constexpr int kHead = 4;

// Extra pieces on a bone: eyes and a cap, so that the head's turn shows.
struct Piece {
    int bone;
    Vector3 centre, size;
    Color color;
};
// Centres are in the head bone's frame and chosen to stick out of the skull. An eye's front face
// is at 0.125 + 0.015 = 0.14, while the head's surface there is at about 0.13.
const Piece kPieces[] = {
    {kHead, {-0.06f, 0.15f, 0.125f}, {0.045f, 0.06f, 0.03f}, {0.12f, 0.1f, 0.1f, 1}},
    {kHead, {0.06f, 0.15f, 0.125f}, {0.045f, 0.06f, 0.03f}, {0.12f, 0.1f, 0.1f, 1}},
    {kHead, {0, 0.27f, 0.0f}, {0.26f, 0.08f, 0.26f}, {0.2f, 0.55f, 0.3f, 1}},
    {kHead, {0, 0.245f, 0.15f}, {0.22f, 0.03f, 0.1f}, {0.2f, 0.55f, 0.3f, 1}},
};

// One mesh for the whole figure; each limb's vertices follow its own bone rigidly.
std::shared_ptr<Mesh> FigureMesh(const std::vector<Matrix4x4>& bindWorld) {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<BoneWeight> weights;
    std::vector<int> tris;
    const auto cube = Primitives::Cube(1);
    const auto ball = Primitives::Sphere(0.5f, 16, 10);
    auto add = [&](int bone, const Mesh& part, const Vector3& centre, const Vector3& size,
                   const Color& color) {
        // Read from right to left: size the unit part, move it to its place in the bone's frame,
        // then carry it into the figure's frame. The hips' box ends up centred at height 0.95 +
        // 0.02 = 0.97.
        const Matrix4x4 m =
            bindWorld[bone] * glm::translate(Matrix4x4(1), centre) * glm::scale(Matrix4x4(1), size);
        // Uneven scaling would tilt normals transformed by m itself; the inverse transpose keeps
        // them perpendicular to the surface. It needs a size that is non-zero on all three axes.
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
        // Each part numbers its vertices from 0, so its indices are shifted by the count already
        // stored. This must be read before the loop appends.
        const int base = static_cast<int>(v.size());
        for (int i = 0; i < part.VertexCount(); ++i) {
            v.push_back(Vector3(m * Vector4(part.Vertices()[i], 1)));
            n.push_back(glm::normalize(nm * part.Normals()[i]));
            uv.push_back(part.Uv()[i]);
            colors.push_back(color);
            BoneWeight w;
            // The row in kBones, which is also the position in skin.bones. One bone at full weight
            // keeps the limb stiff.
            w.boneIndex0 = bone;
            w.weight0 = 1;
            weights.push_back(w);
        }
        for (int idx : part.GetIndices(0)) tris.push_back(base + idx);
    };
    for (int b = 0; b < kBoneCount; ++b)
        add(b, kBones[b].round ? *ball : *cube, kBones[b].boxCentre, kBones[b].boxSize, kBones[b].color);
    for (const Piece& p : kPieces) add(p.bone, *cube, p.centre, p.size, p.color);
    auto mesh = std::make_shared<Mesh>("Walker");
    mesh->SetVertices(v);
    mesh->SetNormals(n);
    mesh->SetUv(uv);
    mesh->SetColors(colors);
    mesh->SetBoneWeights(weights);
    // The inverse bind matrix takes a vertex from the figure's frame into its bone's frame. The
    // top of the hips' box, at height 1.05, becomes 0.10 above the hip bone and then follows
    // wherever the bone goes.
    std::vector<Matrix4x4> bindposes;
    for (const Matrix4x4& w : bindWorld) bindposes.push_back(glm::inverse(w));
    mesh->SetBindposes(bindposes);
    mesh->SetTriangles(tris, 0, true);
    return mesh;
}

// Climbs from the bone to the root, putting each parent's name in front. The figure's own name is
// left out, since Find starts from the figure: PathOf(4) gives "Hips/Spine/Chest/Neck/Head".
std::string PathOf(int bone) {
    std::string path = kBones[bone].name;
    for (int p = kBones[bone].parent; p >= 0; p = kBones[p].parent)
        path = std::string(kBones[p].name) + "/" + path;
    return path;
}

// --- Behaviour of the demo's objects ---

// Walks its object around a circle, facing along it.
class CircleWalker : public Component {
  public:
    Vector3 centre{0, 0, 0.6f};
    float radius = 2.1f;
    float speed = 1.25f;  // units per second, matched to the walk clip's stride
    float angle = 3.6f;   // radians, where it starts
    void Update() override {
        // Arc length over radius gives radians: 1.25 / 2.1 is about 0.6 per second, so a lap takes
        // about 10.6 seconds. The radius must not be zero.
        angle += speed / radius * Time::deltaTime;
        const Vector3 p = centre + Vector3(std::cos(angle), 0, std::sin(angle)) * radius;
        // The derivative of the circle's position, so it points the way the walker moves while
        // speed is positive.
        const Vector3 along(-std::sin(angle), 0, std::cos(angle));
        transform().SetPositionAndRotation(p, Quat::LookRotation(along));
    }
};

// Mixes the wave into the walk now and then (layer 1, right arm only).
class Waver : public Component {
  public:
    // Must be set before the first Update, which uses it unchecked; BuildFigure does so right
    // after adding the component.
    Animation* animation = nullptr;
    float period = 5;
    float timer = 4.6f;  // the first wave comes soon after the start
    void Update() override {
        timer += Time::deltaTime;
        // Subtracting the period instead of resetting to zero keeps the remainder, so the rhythm
        // does not drift with the frame rate.
        if (timer > period) timer -= period;
        // Asks for full weight during the first 2.2 seconds of each 5 and for none during the
        // rest. Starting at 4.6, the timer wraps after 0.4 seconds and the first wave begins.
        animation->Blend("Wave", timer < 2.2f ? 1.0f : 0.0f, 0.35f);
    }
};

// Kicks up a little dust at the foot that touches the ground (animation events "FootStep" with "L"/"R").
class FootDust : public Component, public IAnimationEventReceiver {
  public:
    Transform* leftFoot = nullptr;
    Transform* rightFoot = nullptr;
    ParticleSystem* dust = nullptr;
    void OnAnimationEvent(const AnimationEvent& e) override {
        if (e.functionName != "FootStep" || !dust) return;
        // Any parameter other than "L" counts as the right foot. Both feet must be set whenever
        // `dust` is.
        Transform* foot = e.stringParameter == "L" ? leftFoot : rightFoot;
        // The emitter moves before it emits. Puffs already in the air stay behind because the
        // system simulates in world space.
        dust->transform().SetPosition(foot->Position() + Vector3(0, 0.03f, 0));
        dust->Emit(7);
    }
};

// Turns the head partly towards the camera after the animation has posed it.
class HeadTurn : public Component {
  public:
    Transform* head = nullptr;
    float weight = 0.7f;
    void LateUpdate() override {
        const Camera* cam = Camera::main();
        if (!cam || !head) return;
        Vector3 to = cam->transform().Position() - head->Position();
        const Vector3 body = transform().Forward();
        // Halves the tilt so that the head mostly turns sideways. With the camera at 2.6 and the
        // head bone resting at 1.59, the rise of 1.01 becomes about 0.5.
        to.y *= 0.5f;
        // A dot product of 0.1 is an angle of about 84 degrees from the body's forward direction;
        // beyond it the head is left alone.
        if (glm::dot(Vec::Normalized(to), body) < 0.1f) return;  // never over the shoulder
        const Quaternion look = Quat::LookRotation(to);
        head->SetRotation(Quat::Slerp(head->Rotation(), look, weight));
    }
};

// Flies a figure of eight.
class OrbFlight : public Component {
  public:
    float t = 0.8f;
    void Update() override {
        // The z wave runs at twice the rate of the x wave, 1.8 against 0.9, which crosses the path
        // into an eight. Height has its own rate and stays between 1.25 and 2.15.
        t += Time::deltaTime;
        transform().SetPosition(
            {2.6f * std::sin(0.9f * t), 1.7f + 0.45f * std::sin(2.3f * t), 1.2f + 1.4f * std::sin(1.8f * t)});
    }
};

// Creates the bones first, then the skin bound to them, then the clips and the components that
// look bones up by path. The figure must still be at the origin while the bind matrices are
// computed.
void BuildFigure(Scene& scene) {
    GameObject& figure = scene.CreateGameObject("Walker");
    std::vector<Transform*> bones(kBoneCount);
    std::vector<Matrix4x4> bindWorld(kBoneCount);
    for (int b = 0; b < kBoneCount; ++b) {
        const BoneLayout& layout = kBones[b];
        Transform* parent = layout.parent < 0 ? &figure.transform() : bones[layout.parent];
        GameObject& bone = scene.CreateGameObject(layout.name, parent);
        bone.transform().SetLocalPosition(layout.offset);
        bones[b] = &bone.transform();
        // Bind pose in the figure's own frame (the figure stands at the origin while it is built).
        const Matrix4x4 parentBind = layout.parent < 0 ? Matrix4x4(1) : bindWorld[layout.parent];
        // Bones rest unrotated, so the offsets simply add up: the left foot lies at 0.95 - 0.03 -
        // 0.44 - 0.44 = 0.04 above the ground. The offset must be the same one given to
        // SetLocalPosition.
        bindWorld[b] = parentBind * glm::translate(Matrix4x4(1), layout.offset);
    }

    auto material = std::make_shared<Material>(Shaders::Builtin("Standard"), "Walker");
    auto& skin = figure.AddComponent<SkinnedMeshRenderer>();
    skin.SetSharedMesh(FigureMesh(bindWorld));
    skin.SetSharedMaterial(material);
    // Same order as the table, since the mesh's bone indices and bind poses count on it.
    for (Transform* t : bones) skin.bones.emplace_back(t);
    skin.rootBone = Ref<Transform>(bones[0]);

    auto& animation = figure.AddComponent<Animation>();
    animation.AddClip(MakeWalkClip());
    auto wave = MakeWaveClip();
    animation.AddClip(wave);
    animation.clip = "Walk";
    // The state is looked up by clip name, so the clip must have been added first.
    AnimationState* waveState = animation["Wave"];
    waveState->SetLayer(1);
    // Limits the wave to this arm and the bones below it, so the legs and the other arm keep
    // walking while it plays.
    waveState->AddMixingTransform(*figure.transform().Find("Hips/Spine/Chest/ArmR"));

    figure.AddComponent<CircleWalker>();
    figure.AddComponent<Waver>().animation = &animation;
    figure.AddComponent<HeadTurn>().head = figure.transform().Find(PathOf(kHead));

    // Dust: soft brown puffs that grow and fade, left behind in the world.
    GameObject& dustObject = scene.CreateGameObject("Footstep dust");
    auto& dust = dustObject.AddComponent<ParticleSystem>();
    // Nothing is emitted until FootDust calls Emit.
    dust.main.playOnAwake = false;
    dust.main.simulationSpace = ParticleSystemSimulationSpace::World;
    dust.main.startLifetime = {0.6f, 1.0f};
    dust.main.startSpeed = {0.2f, 0.6f};
    dust.main.startSize = {0.16f, 0.28f};
    dust.main.startRotation = {0.0f, 6.28f};
    dust.main.startColor = Color(0.58f, 0.48f, 0.36f, 0.9f);
    // Slightly negative, so the dust drifts upwards instead of falling.
    dust.main.gravityModifier = -0.02f;
    dust.shape.shapeType = ParticleSystemShapeType::Hemisphere;
    dust.shape.radius = 0.08f;
    dust.shape.rotation = {-90, 0, 0};  // opening upwards
    dust.limitVelocityOverLifetime.enabled = true;
    dust.limitVelocityOverLifetime.drag = 2.5f;
    dust.sizeOverLifetime.enabled = true;
    // Each puff grows from 0.6 to 1.8 times its starting size, so the largest ends at 0.28 * 1.8,
    // about 0.5.
    dust.sizeOverLifetime.size = MinMaxCurve(1, AnimationCurve::Linear(0, 0.6f, 1, 1.8f));
    // The colour keys stay white and leave the brown alone; alpha rises over the first 15 percent
    // of a puff's life and then fades to nothing, so puffs neither pop in nor vanish suddenly.
    dust.colorOverLifetime.enabled = true;
    dust.colorOverLifetime.color =
        Gradient({{Colors::White, 0}, {Colors::White, 1}}, {{0, 0}, {1, 0.15f}, {0, 1}});
    auto& feet = figure.AddComponent<FootDust>();
    // Rows 11 and 14 of kBones are FootL and FootR; these numbers must follow any change to the
    // table's order.
    feet.leftFoot = figure.transform().Find(PathOf(11));
    feet.rightFoot = figure.transform().Find(PathOf(14));
    feet.dust = &dust;
}

void BuildFountain(Scene& scene) {
    GameObject& go = scene.CreateGameObject("Spark fountain");
    go.transform().SetPosition({-2.2f, 0.15f, 2.6f});
    auto& ps = go.AddComponent<ParticleSystem>();
    // The bursts repeat with each loop of 1.5 seconds: 85 to 115 sparks from the two of them, plus
    // about 15 from the steady rate.
    ps.main.duration = 1.5f;
    ps.main.loop = true;
    ps.main.startLifetime = {1.1f, 1.7f};
    ps.main.startSpeed = {2.8f, 4.6f};
    ps.main.startSize = {0.12f, 0.26f};
    ps.main.gravityModifier = 0.55f;
    ps.main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps.main.startColor = MinMaxGradient(Color(1, 0.75f, 0.25f, 0.8f), Color(1, 0.4f, 0.15f, 0.8f));
    ps.emission.rateOverTime = 10;
    ps.emission.bursts = {ParticleBurst(0, 60, 80), ParticleBurst(0.15f, 25, 35)};
    ps.shape.shapeType = ParticleSystemShapeType::Cone;
    ps.shape.angle = 28;
    ps.shape.radius = 0.12f;
    ps.shape.rotation = {-90, 0, 0};
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color =
        Gradient({{{1, 0.9f, 0.6f, 1}, 0}, {{1, 0.5f, 0.2f, 1}, 0.45f}, {{0.85f, 0.2f, 0.6f, 1}, 1}},
                 {{1, 0}, {0.9f, 0.6f}, {0, 1}});
    ps.sizeOverLifetime.enabled = true;
    ps.sizeOverLifetime.size = MinMaxCurve(1, AnimationCurve::Linear(0, 1, 1, 0.3f));
    // Overlapping sparks add their light, so the dense base of the fountain looks brightest.
    ps.renderer.blendMode = ParticleBlendMode::Additive;

    // A little stone basin under the fountain.
    auto stone = std::make_shared<Material>(Shaders::Builtin("Standard"), "Basin");
    stone->SetColor(Color(0.6f, 0.6f, 0.64f, 1));
    GameObject& basin = MeshObject(scene, "Basin", Primitives::Cube(1), stone);
    // A unit cube squashed to 0.14 high and centred at 0.07 rests on the ground, with its top just
    // below the emitter at 0.15.
    basin.transform().SetPosition({-2.2f, 0.07f, 2.6f});
    basin.transform().SetLocalScale({0.7f, 0.14f, 0.7f});
}

void BuildOrb(Scene& scene) {
    // Unlit, so the sun does not shade the orb and it seems to shine by itself.
    auto glow = std::make_shared<Material>(Shaders::Builtin("Unlit"), "Orb");
    glow->SetColor(Color(0.55f, 0.95f, 1.0f, 1));
    GameObject& orb = MeshObject(scene, "Orb", Primitives::Sphere(0.12f, 16, 8), glow);
    orb.AddComponent<OrbFlight>();
    auto& trail = orb.AddComponent<TrailRenderer>();
    trail.time = 1.2f;
    trail.minVertexDistance = 0.04f;
    // Starts as wide as the orb, whose radius is 0.12, and tapers to a point as the colour fades
    // out.
    trail.SetWidths(0.24f, 0.0f);
    trail.colorGradient =
        Gradient({{{0.3f, 0.85f, 1, 1}, 0}, {{0.45f, 0.2f, 0.95f, 1}, 1}}, {{0.95f, 0}, {0, 1}});
}

}  // namespace

// --- Clips ---

std::shared_ptr<AnimationClip> MakeWalkClip() {
    // The figure steps on the spot here: the hips are keyed only up and down, and CircleWalker
    // supplies the travel. Each track's last key repeats its first, so the loop has no jump.
    auto clip = std::make_shared<AnimationClip>("Walk");
    clip->SetWrapMode(WrapMode::Loop);
    clip->SetLength(1);
    using Keys = std::vector<std::pair<float, float>>;
    auto pitch = [&](const std::string& path, const Keys& keys, float yaw = 0) {
        for (auto [t, deg] : keys) clip->AddEulerKey(path, t, {deg, yaw, 0});
    };
    // Thighs swing opposite each other (negative pitch swings a leg forward); knees bend on the swing.
    pitch("Hips/LegL", {{0, -26}, {0.5f, 24}, {1, -26}});
    pitch("Hips/LegR", {{0, 24}, {0.5f, -26}, {1, 24}});
    pitch("Hips/LegL/ShinL", {{0, 4}, {0.3f, 8}, {0.5f, 22}, {0.7f, 58}, {0.88f, 18}, {1, 4}});
    // The right leg's keys are the left's moved by half a cycle: the left knee's 58 degrees at 0.7
    // appears here at 0.2. Change both sides together or the gait limps.
    pitch("Hips/LegR/ShinR", {{0, 22}, {0.2f, 58}, {0.38f, 18}, {0.5f, 4}, {0.8f, 8}, {1, 22}});
    pitch("Hips/LegL/ShinL/FootL", {{0, -8}, {0.5f, 12}, {0.7f, -6}, {1, -8}});
    pitch("Hips/LegR/ShinR/FootR", {{0, 12}, {0.2f, -6}, {0.5f, -8}, {1, 12}});
    // Arms swing against the legs, elbows a little bent.
    pitch("Hips/Spine/Chest/ArmL", {{0, 22}, {0.5f, -22}, {1, 22}});
    pitch("Hips/Spine/Chest/ArmR", {{0, -22}, {0.5f, 22}, {1, -22}});
    pitch("Hips/Spine/Chest/ArmL/ForearmL", {{0, -18}, {0.5f, -34}, {1, -18}});
    // An elbow bends most, 34 degrees, when its own arm is furthest forward.
    pitch("Hips/Spine/Chest/ArmR/ForearmR", {{0, -34}, {0.5f, -18}, {1, -34}});
    // The body bobs twice per cycle and twists with the stride.
    for (auto [t, y] : Keys{{0, 0.925f}, {0.25f, 0.975f}, {0.5f, 0.925f}, {0.75f, 0.975f}, {1, 0.925f}})
        clip->AddPositionKey("Hips", t, {0, y, 0});
    for (auto [t, yaw] : Keys{{0, 6}, {0.5f, -6}, {1, 6}}) clip->AddEulerKey("Hips", t, {0, yaw, 0});
    // The chest inherits the hips' yaw, so its keys must outweigh it to twist the other way: at
    // time 0 it ends near 6 - 9 = -3 degrees. The constant 4 leans it forward.
    for (auto [t, yaw] : Keys{{0, -9}, {0.5f, 9}, {1, -9}})
        clip->AddEulerKey("Hips/Spine/Chest", t, {4, yaw, 0});
    // Each step fires just after its leg has reached furthest forward, at 0 for the left and 0.5
    // for the right. The names must match what FootDust tests for.
    AnimationEvent left;
    left.time = 0.02f;
    left.functionName = "FootStep";
    left.stringParameter = "L";
    clip->AddEvent(left);
    // The copy carries the function name over, so just the time and the side change.
    AnimationEvent right = left;
    right.time = 0.52f;
    right.stringParameter = "R";
    clip->AddEvent(right);
    return clip;
}

std::shared_ptr<AnimationClip> MakeWaveClip() {
    auto clip = std::make_shared<AnimationClip>("Wave");
    clip->SetWrapMode(WrapMode::Loop);
    // One swing of the forearm takes 0.8 seconds, so Waver's window of 2.2 seconds shows nearly
    // three.
    clip->SetLength(0.8f);
    // Arm raised out to the side; the forearm waves back and forth.
    clip->AddEulerKey("Hips/Spine/Chest/ArmR", 0, {0, 0, 150});
    // Two equal keys hold the upper arm still for the whole loop.
    clip->AddEulerKey("Hips/Spine/Chest/ArmR", 0.8f, {0, 0, 150});
    for (auto [t, z] : std::vector<std::pair<float, float>>{{0, 10}, {0.4f, 45}, {0.8f, 10}})
        clip->AddEulerKey("Hips/Spine/Chest/ArmR/ForearmR", t, {0, 0, z});
    return clip;
}

// --- The scene ---

void BuildMotionDemo(Scene& scene) {
    // Clears what another scene may have left in the shared settings, so it must precede the
    // values below.
    RenderSettings::Reset();
    RenderSettings::ambientLight = Color(0.45f, 0.48f, 0.58f, 1);
    RenderSettings::fog = true;
    RenderSettings::fogColor = Color(0.66f, 0.8f, 0.94f, 1);
    RenderSettings::fogStartDistance = 14;
    RenderSettings::fogEndDistance = 45;

    GameObject& cameraObject = scene.CreateGameObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.fieldOfView = 50;
    // The fog colour again, so the meadow's far edge melts into the background.
    camera.backgroundColor = RenderSettings::fogColor;
    cameraObject.transform().SetPosition({0, 2.6f, -5.6f});
    cameraObject.transform().LookAt(Vector3(0, 1.0f, 0.9f));

    GameObject& sunObject = scene.CreateGameObject("Sun");
    Light& sun = sunObject.AddComponent<Light>();
    sun.color = Color(1.0f, 0.96f, 0.88f, 1);
    sun.intensity = 0.95f;
    sun.shadows = LightShadows::Soft;
    sun.shadowStrength = 0.7f;
    sunObject.transform().SetRotation(Quat::Euler(55, -30, 0));

    auto ground = std::make_shared<Material>(Shaders::Builtin("Standard"), "Meadow");
    ground->SetColor(Color(0.5f, 0.75f, 0.38f, 1));
    MeshObject(scene, "Ground", Primitives::Plane(30, 6), ground);

    // Creates its own objects and takes nothing from the camera or sun above; HeadTurn finds the
    // camera through Camera::main() while running.
    BuildFigure(scene);
    BuildFountain(scene);
    BuildOrb(scene);
}

// Hands over the builder function, not a built scene, so registering creates no objects itself.
void RegisterMotionDemo(SceneManager& scenes) {
    scenes.RegisterScene(kMotionDemoScene, BuildMotionDemo);
}

}  // namespace florimo::content
