// The bird: a round songbird with a blue back, an orange breast, a yellow beak and wings that fold
// along its flanks when it perches and beat when it flies.
#include <cmath>

#include "content/animals/Quadruped.h"

namespace florimo::content::animals {
using engine::Quat::FromToRotation;
using engine::WrapMode;

namespace {
constexpr float Tau = 6.2831853f;
// Takes a phase in turns, not radians: 0.25 gives 1.
float Sin(float phase) { return std::sin(Tau * phase); }

// Rig indices, filled by MakeRig and used by both the mesh and the clip builders. L is the bird's
// left, at negative model x.
struct BirdBones {
    int body, hips, neck, head, top, mouth, nose, think, wingL, tipL, wingR, tipR, tail, legL, pawL, legR, pawR;
};

// With a vertical radius of 0.07 the body's underside is at 0.13 - 0.07 = 0.06, so legs starting
// at 0.09 are rooted inside it.
constexpr float kBodyY = 0.13f, kLegTop = 0.09f;
const Vector3 kBodyR{0.075f, 0.07f, 0.1f};

BirdBones MakeRig(Rig& rig) {
    BirdBones b{};
    b.body = rig.Add("Body", -1, {0, 0, 0});
    b.hips = rig.Add("Hips", b.body, {0, kBodyY, 0});
    b.neck = rig.Add("Neck", b.hips, {0, kBodyY + 0.05f, 0.06f});
    const Vector3 head(0, kBodyY + 0.1f, 0.08f);
    b.head = rig.Add("Head", b.neck, head);
    b.top = rig.Add("TopHead", b.head, head + Vector3(0, 0.055f, 0));
    b.mouth = rig.Add("Mouth", b.head, head + Vector3(0, -0.01f, 0.1f));
    b.nose = rig.Add("Nose", b.head, head + Vector3(0, 0.005f, 0.06f));
    b.think = rig.Add("ThinkBubble", b.head, head + Vector3(0, 0.12f, 0));
    // The wings rest stretched out to the sides. A perched clip must therefore key them with
    // Folded, or the rest keys added by ClipMaker would leave them spread.
    b.wingL = rig.Add("WingL", b.hips, {-0.06f, kBodyY + 0.035f, 0.02f});
    b.tipL = rig.Add("WingTipL", b.wingL, {-0.17f, kBodyY + 0.035f, 0.0f});
    b.wingR = rig.Add("WingR", b.hips, {0.06f, kBodyY + 0.035f, 0.02f});
    b.tipR = rig.Add("WingTipR", b.wingR, {0.17f, kBodyY + 0.035f, 0.0f});
    b.tail = rig.Add("Tail", b.hips, {0, kBodyY + 0.01f, -0.08f});
    b.legL = rig.Add("LegL", b.hips, {-0.03f, kLegTop, 0.0f});
    b.pawL = rig.Add("PawL", b.legL, {-0.03f, 0, 0.01f});
    b.legR = rig.Add("LegR", b.hips, {0.03f, kLegTop, 0.0f});
    b.pawR = rig.Add("PawR", b.legR, {0.03f, 0, 0.01f});
    return b;
}

// Makes either mesh on the same rig. The seeds are fixed, but all parts draw from one random
// sequence, so a part added in the middle changes the lumps and shades of those after it.
std::shared_ptr<engine::Mesh> MakeMesh(const Rig& rig, const BirdBones& b, bool zoom, const std::string& name,
                                       float outline = 0) {
    SkinBuilder m(zoom ? 21u : 22u);
    m.SetOutline(outline, OutlineShade);
    const int big = zoom ? 2 : 1, small = zoom ? 1 : 0;
    // Seen from afar the beak and the wings are what make a bird: the low-detail model has them bigger.
    const float beak = zoom ? 1.0f : 1.5f, wingSize = zoom ? 1.0f : 1.3f;
    const Vector3 bodyC(0, kBodyY, -0.005f);
    m.Blob(bodyC, kBodyR, big, Coat, Rigid(b.hips));
    // Lies mostly inside the body. Before lumps it reaches 0.105 ahead of the body's centre
    // against the body's 0.1, and 0.074 below against 0.07, so the light colour shows at the front
    // and belly.
    m.Blob(bodyC + Vector3(0, -0.018f, 0.03f), kBodyR * Vector3(0.86f, 0.8f, 0.75f), small, Light, Rigid(b.hips));
    const Vector3 head = rig.ModelPosition(b.head);
    m.Tube(rig.ModelPosition(b.neck) + Vector3(0, -0.03f, -0.01f), 0.045f, head, 0.04f, zoom ? 7 : 5, Coat,
           Blend(b.neck, rig.ModelPosition(b.neck), b.head, head));
    m.Blob(head, {0.052f, 0.05f, 0.055f}, big, Coat, Rigid(b.head));
    m.Blob(head + Vector3(0, -0.02f, 0.02f), {0.04f, 0.032f, 0.04f}, small, Light, Rigid(b.head));
    // Beak: a short cone, a little open at the base.
    const Vector3 beakBase = head + Vector3(0, -0.005f, 0.042f);
    // The zoom beak ends exactly at the mouth bone. The overview's is 1.5 times as long, so its
    // tip lies about 0.129 ahead of the head's centre while the bone stays at 0.1.
    m.Cone(beakBase, 0.02f * beak, beakBase + (rig.ModelPosition(b.mouth) - beakBase) * beak, zoom ? 6 : 4, Horn,
           Rigid(b.head));
    for (float side : {-1.0f, 1.0f}) {
        const Vector3 eye = head + Vector3(side * 0.038f, 0.012f, 0.03f);
        m.Blob(eye, Vector3(0.011f), 1, Dark, Rigid(b.head), {1, 0, 0, 0}, 0);
        if (zoom) m.Blob(eye + Vector3(side * 0.003f, 0.004f, 0.006f), Vector3(0.004f), 0, EyeWhite, Rigid(b.head), {1, 0, 0, 0}, 0);
    }
    // Wings: two flat pieces each, the outer one ending in a point.
    for (int i = 0; i < 2; ++i) {
        const int wing = i == 0 ? b.wingL : b.wingR, tip = i == 0 ? b.tipL : b.tipR;
        const Vector3 w0 = rig.ModelPosition(wing), w1 = rig.ModelPosition(tip);
        const Vector3 dir = glm::normalize(w1 - w0);
        const Quaternion along = FromToRotation(engine::Vec::Right, dir);
        const float inner = glm::length(w1 - w0);
        // The half-length is 0.55 of the distance between the bones, so the piece runs a little
        // past both joints and covers them as the wing bends.
        m.Blob((w0 + w1) * 0.5f + Vector3(0, 0, -0.01f), {inner * 0.55f, 0.012f, 0.055f * wingSize}, small, Back, Rigid(wing),
               along, 0.02f);
        // Offset and length grow together with wingSize. At size 1 the centre is 0.06 out and the
        // half-length 0.075, so the piece reaches 0.015 back past the hinge and overlaps the inner
        // one.
        m.Blob(w1 + dir * (0.06f * wingSize) + Vector3(0, 0, -0.02f), Vector3(0.075f, 0.01f, 0.042f) * Vector3(wingSize, 1, wingSize),
               small, Accent, Rigid(tip), along, 0.02f);
    }
    // Tail fan.
    const Vector3 tail = rig.ModelPosition(b.tail);
    m.Blob(tail + Vector3(0, 0.012f, -0.07f), {0.045f, 0.01f, 0.075f}, small, Accent, Rigid(b.tail),
           engine::Quat::AngleAxis(-15, engine::Vec::Right), 0.02f);
    // Thin legs with little feet.
    for (int i = 0; i < 2; ++i) {
        const int leg = i == 0 ? b.legL : b.legR, paw = i == 0 ? b.pawL : b.pawR;
        const Vector3 top = rig.ModelPosition(leg), foot = rig.ModelPosition(paw);
        m.Tube(top, 0.009f, foot + Vector3(0, 0.008f, 0), 0.007f, 4, Feet, Blend(leg, top, paw, foot));
        // The foot's centre is as high as its vertical radius, so the sole does not pass below the
        // ground at y = 0.
        m.Blob(foot + Vector3(0, 0.006f, 0.012f), {0.012f, 0.006f, 0.025f}, 0, Feet, Rigid(paw), {1, 0, 0, 0}, 0);
    }
    return m.Build(name, rig);
}

// --- Clips ---

// Wings folded along the flanks (perched).
void Folded(ClipMaker& c, const BirdBones& b, float t, float lift = 0) {
    // Yaw and tilt change sign between the sides because the wings mirror each other; pitch does
    // not. Yaw swings the outstretched wing back by 84 degrees, and `lift` reduces the 10 degree
    // droop, so 4 leaves 6.
    c.Rot(b.wingL, t, 8, -84, 10 - lift);
    c.Rot(b.wingR, t, 8, 84, -10 + lift);
    c.Rot(b.tipL, t, 0, -8, 0);
    c.Rot(b.tipR, t, 0, 8, 0);
}

// Wings out to the sides, beat angle `beat` (positive up).
void Spread(ClipMaker& c, const BirdBones& b, float t, float beat, float tipBend = 0) {
    // The tips are children of the wings, so tipBend adds to the beat: a beat of 50 with a bend of
    // 15 puts them at about 65.
    c.Rot(b.wingL, t, 0, -6, -beat);
    c.Rot(b.wingR, t, 0, 6, beat);
    c.Rot(b.tipL, t, 0, 0, -tipBend);
    c.Rot(b.tipR, t, 0, 0, tipBend);
}

// Legs tucked back under the body for flight.
void Tucked(ClipMaker& c, const BirdBones& b, float t) {
    c.Rot(b.legL, t, -70);
    c.Rot(b.legR, t, -70);
    c.Rot(b.pawL, t, -40);
    c.Rot(b.pawR, t, -40);
}

void Standing(ClipMaker& c, const BirdBones& b, float t) {
    // The wings are left alone, so callers pair this with Folded.
    for (int bone : {b.legL, b.legR, b.pawL, b.pawR, b.hips, b.neck, b.head, b.tail}) c.Rot(bone, t, 0);
}

std::shared_ptr<engine::AnimationClip> Idle(const Rig& rig, const BirdBones& b) {
    ClipMaker c(rig, "Idle", 2.4f, WrapMode::Loop);
    for (float t : {0.0f, 2.4f}) Folded(c, b, t);
    Folded(c, b, 1.2f, 4);
    c.Rot(b.head, 0, 0);
    c.Rot(b.head, 0.5f, 0, 25, 8);
    c.Rot(b.head, 0.9f, 0, 25, 8);
    c.Rot(b.head, 1.2f, -5, -20, -6);
    c.Rot(b.head, 1.9f, -5, -20, -6);
    c.Rot(b.head, 2.4f, 0);
    c.Rot(b.tail, 0, 0);
    // Holds the tail still until the flick; without this key the rise would be spread over the
    // time from 0.
    c.Rot(b.tail, 1.4f, 0);
    c.Rot(b.tail, 1.5f, 18);
    c.Rot(b.tail, 1.65f, 0);
    c.Rot(b.tail, 2.4f, 0);
    return c.Build();
}

std::shared_ptr<engine::AnimationClip> Fly(const Rig& rig, const BirdBones& b, const char* name, float period, float beat) {
    ClipMaker c(rig, name, period, WrapMode::Loop);
    const int steps = 8;
    for (int i = 0; i <= steps; ++i) {
        const float ph = static_cast<float>(i % steps) / steps, t = period * static_cast<float>(i) / steps;
        // The tips lag the wings by 0.12 of a beat. A quarter through a beat of 55 the wings are
        // at 55, the tips bend by 27.5 * Sin(0.13), about 20, and the hips are at their lowest,
        // 0.01 down.
        Spread(c, b, t, beat * Sin(ph), beat * 0.5f * Sin(ph - 0.12f));
        Tucked(c, b, t);
        c.Pos(b.hips, t, {0, -0.01f * Sin(ph), 0});
        c.Rot(b.hips, t, 8);
        c.Rot(b.head, t, -6 + 2 * Sin(ph));
        c.Rot(b.tail, t, 5);
    }
    return c.Build();
}

std::shared_ptr<engine::AnimationClip> Glide(const Rig& rig, const BirdBones& b) {
    ClipMaker c(rig, "Glide", 1.6f, WrapMode::Once);
    const float keys[][2] = {{0, 0}, {0.4f, 8}, {0.8f, 6}, {1.2f, 8}, {1.6f, 0}};
    for (auto [t, lean] : keys) {
        Spread(c, b, t, 6, -4);
        Tucked(c, b, t);
        // The tail is a child of the hips, so leaning it the other way keeps it about level while
        // the body banks.
        c.Rot(b.hips, t, 4, 0, lean);
        c.Rot(b.tail, t, 2, 0, -lean);
    }
    return c.Build();
}

std::shared_ptr<engine::AnimationClip> TakeOff(const Rig& rig, const BirdBones& b) {
    ClipMaker c(rig, "TakeOff", 0.8f, WrapMode::Once);
    Standing(c, b, 0);
    Folded(c, b, 0);
    // Crouch, spring, big beats, legs up.
    c.Rot(b.legL, 0.15f, 30);
    c.Rot(b.legR, 0.15f, 30);
    c.Pos(b.hips, 0.15f, {0, -0.02f, 0});
    Folded(c, b, 0.15f, 10);
    const float beats[][2] = {{0.25f, 60}, {0.38f, -40}, {0.5f, 55}, {0.62f, -35}, {0.8f, 40}};
    for (auto [t, beat] : beats) Spread(c, b, t, beat, beat * 0.4f);
    c.Pos(b.hips, 0.3f, {0, 0.02f, 0});
    c.Pos(b.hips, 0.8f, {0, 0, 0});
    c.Rot(b.legL, 0.3f, -10);
    c.Rot(b.legR, 0.3f, -10);
    // Ends with the legs tucked and, below, the hips at 8, which is how Fly holds them, so the
    // change to flight is small.
    Tucked(c, b, 0.8f);
    c.Rot(b.hips, 0.8f, 8);
    return c.Build();
}

std::shared_ptr<engine::AnimationClip> Landing(const Rig& rig, const BirdBones& b) {
    ClipMaker c(rig, "Landing", 0.9f, WrapMode::Once);
    // The reverse of TakeOff: begins with tucked legs and spread wings and ends folded and
    // standing, where the perched clips start.
    Tucked(c, b, 0);
    Spread(c, b, 0, 20);
    // Braking beats with the body upright, legs reaching forward, then the wings fold.
    c.Rot(b.hips, 0, 8);
    c.Rot(b.hips, 0.3f, 30);
    const float beats[][2] = {{0.15f, 55}, {0.3f, -20}, {0.45f, 50}, {0.58f, -10}};
    for (auto [t, beat] : beats) Spread(c, b, t, beat, beat * 0.3f);
    c.Rot(b.legL, 0.35f, 35);
    c.Rot(b.legR, 0.35f, 35);
    c.Rot(b.pawL, 0.35f, 0);
    c.Rot(b.pawR, 0.35f, 0);
    Folded(c, b, 0.9f);
    Standing(c, b, 0.9f);
    return c.Build();
}

std::shared_ptr<engine::AnimationClip> Peck(const Rig& rig, const BirdBones& b, const char* name, int pecks) {
    // One peck gives 0.65 s, three give 1.25 s. The last peck's final keys fall 0.25 s before the
    // end, leaving time to return to the standing pose.
    const float length = 0.35f + 0.3f * static_cast<float>(pecks);
    ClipMaker c(rig, name, length, WrapMode::Once);
    Folded(c, b, 0);
    Folded(c, b, length);
    Standing(c, b, 0);
    for (int i = 0; i < pecks; ++i) {
        const float t = 0.15f + 0.3f * static_cast<float>(i);
        c.Rot(b.hips, t + 0.08f, -25);
        // Pitches add up along the chain: about -25 from the hips, -40 here and -25 from the head
        // turn the beak almost straight down.
        c.Rot(b.neck, t + 0.1f, -40);
        // Three pecks aim at -10, 0 and 10 degrees of yaw; one or two stay straight ahead.
        c.Rot(b.head, t + 0.1f, -25, pecks > 2 ? 10.0f * static_cast<float>(i - 1) : 0.0f);
        c.Rot(b.hips, t + 0.25f, -5);
        c.Rot(b.neck, t + 0.25f, 0);
        c.Rot(b.head, t + 0.25f, 5);
        c.Rot(b.tail, t + 0.1f, 15);
        c.Rot(b.tail, t + 0.25f, 0);
    }
    Standing(c, b, length);
    return c.Build();
}

std::shared_ptr<engine::AnimationClip> LookAround(const Rig& rig, const BirdBones& b) {
    ClipMaker c(rig, "LookAround", 2.0f, WrapMode::Once);
    for (float t : {0.0f, 2.0f}) Folded(c, b, t);
    const float keys[][3] = {{0, 0, 0}, {0.3f, 10, -60}, {0.8f, 10, -60}, {1.1f, 5, 60}, {1.6f, 5, 60}, {2.0f, 0, 0}};
    // Negative yaw looks left first, then right, each held for 0.5 s with 9 degrees of tilt. Legs
    // and body get their rest keys from Build.
    for (auto [t, pitch, yaw] : keys) c.Rot(b.head, t, pitch, yaw, yaw * 0.15f);
    return c.Build();
}
}  // namespace

// Needs species.name and a nonzero species.OverViewScale beforehand. Fills in the species' bones,
// sizes, clips and clip names, and returns the rig with both meshes.
BuiltModel BuildBird(AnimalSpecies& species) {
    BuiltModel out;
    const BirdBones b = MakeRig(out.rig);
    const Rig& rig = out.rig;
    out.zoom = MakeMesh(rig, b, true, species.name + "Zoom");
    // The overview model is drawn larger by OverViewScale, so dividing by it makes the outline
    // come out at OutlineWidth: at a scale of 2 the shell is built half as wide.
    out.overview = MakeMesh(rig, b, false, species.name + "OverView", OutlineWidth / species.OverViewScale);

    AnimalBonePaths& p = species.bones;
    p.HeadBone = rig.Path(b.head);
    p.TopHeadBone = rig.Path(b.top);
    p.TailBone = rig.Path(b.tail);
    p.MouthBone = rig.Path(b.mouth);
    p.NoseBone = rig.Path(b.nose);
    p.ThinkBubbleBone = rig.Path(b.think);
    p.NeckBone = rig.Path(b.neck);
    p.Paws = {rig.Path(b.pawL), rig.Path(b.pawR), "", ""};
    p.extremities = {rig.Path(b.legL), rig.Path(b.legR)};
    p.ScaleGroups[static_cast<int>(ScaleGroup::Overall)] = {rig.Path(b.body)};
    p.ScaleGroups[static_cast<int>(ScaleGroup::Head)] = {rig.Path(b.head)};
    p.ScaleGroups[static_cast<int>(ScaleGroup::Legs)] = p.extremities;
    p.ScaleGroups[static_cast<int>(ScaleGroup::Tail)] = {rig.Path(b.tail)};
    p.ScaleGroups[static_cast<int>(ScaleGroup::Neck)] = {rig.Path(b.neck)};
    p.HeadBoneClamping = {-10, 10};
    p.TailBoneClamping = {-10, 10};
    // The top of the back, 0.13 + 0.07 = 0.2; the head rises higher and is not counted.
    species.Height = kBodyY + kBodyR.y;
    species.BodyCentre = {0, kBodyY, 0};
    species.Radius = 0.12f;

    auto& clips = species.animationClips;
    clips.push_back(Idle(rig, b));
    clips.push_back(Fly(rig, b, "Fly", 0.36f, 55));
    clips.push_back(Fly(rig, b, "FlyFast", 0.24f, 65));
    clips.push_back(Glide(rig, b));
    clips.push_back(TakeOff(rig, b));
    clips.push_back(Landing(rig, b));
    clips.push_back(Peck(rig, b, "Peck", 1));
    clips.push_back(Peck(rig, b, "Peck2", 3));
    clips.push_back(LookAround(rig, b));
    AnimalClipNames& n = species.clips;
    // These strings must match the names the clips were made with above. Walk and Run point to the
    // two wing-beat clips, and names not set here, such as Sleep, are left as they were.
    n.Idle = "Idle", n.Walk = "Fly", n.Run = "FlyFast", n.LookAround = "LookAround";
    n.Glide = "Glide", n.FlyOff = "TakeOff", n.Landing = "Landing";
    n.Peck = {"Peck", "Peck2"};
    return out;
}

}  // namespace florimo::content::animals
