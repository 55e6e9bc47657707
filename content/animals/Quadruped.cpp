/*
 * Turns one QuadShape, a set of body measurements, into a complete four-legged animal: a skeleton,
 * two skinned meshes and the animation clips, plus a small palette texture made separately.
 * BuildQuadruped drives it all. The rig has to come first, because the meshes read joint positions
 * from it and the clips address bones by the indices it handed out. Both meshes hang on the same
 * skeleton: a detailed close-up one, and a coarser overview one with exaggerated parts. The clips
 * are keyed as offsets from the standing rest pose, and share a standing and a lying pose so that
 * they join up.
 */
#include <cmath>

#include "content/animals/Quadruped.h"

namespace florimo::content::animals {
using engine::Quat::FromToRotation;
using engine::WrapMode;

namespace {
// Phases are counted in whole turns, so 0.25 is a quarter cycle: Sin(0.25) is 1 and Cos(0.5) is
// -1. A clip loops without a jump as long as its phase multipliers are whole numbers.
constexpr float Tau = 6.2831853f;
float Sin(float phase) { return std::sin(Tau * phase); }
float Cos(float phase) { return std::cos(Tau * phase); }

// Starts from straight up, leans the ear sideways by earOut, then tips what is left of the upright
// part backwards by earBack. With both at 0 the result is (0, 1, 0); with earBack at 90 it points
// straight back along -z.
Vector3 EarDirection(const QuadShape& s, float side) {  // side -1 left, +1 right
    const float out = glm::radians(s.earOut), back = glm::radians(s.earBack);
    return glm::normalize(Vector3(side * std::sin(out), std::cos(out) * std::cos(back), -std::cos(out) * std::sin(back)));
}

// Unit vector in the plane x = 0. A tailUp of 0 points straight back (-z), 90 points straight up.
// MakeRig places the tail tip with it and MakeMesh lays the tail along it, so bone and mesh agree.
Vector3 TailDirection(const QuadShape& s) {
    const float up = glm::radians(s.tailUp);
    return {0, std::sin(up), -std::cos(up)};
}

// --- Skeleton ---

QuadBones MakeRig(const QuadShape& s, Rig& rig) {
    // Positions handed to rig.Add are in model space, not relative to the parent, with y = 0 at
    // the ground and +z towards the nose. A parent must be added before its children, since they
    // refer to it by the returned index.
    QuadBones b;
    const float half = s.bodyLength / 2;
    b.body = rig.Add("Body", -1, {0, 0, 0});
    b.hips = rig.Add("Hips", b.body, {0, s.hipY, -half});
    b.chest = rig.Add("Chest", b.hips, {0, s.shoulderY, half});
    // The neck is measured from the chest joint and the head from the neck, so changing shoulderY
    // or bodyLength carries the whole front end along.
    const Vector3 neck = rig.ModelPosition(b.chest) + s.neckBase;
    b.neck = rig.Add("Neck", b.chest, neck);
    const Vector3 head = neck + s.neckToHead;
    b.head = rig.Add("Head", b.neck, head);
    b.top = rig.Add("TopHead", b.head, head + Vector3(0, s.head.y, 0));
    const Vector3 nose = head + Vector3(0, -s.muzzleDrop, s.head.z * 0.55f + s.muzzleLength);
    b.mouth = rig.Add("Mouth", b.head, nose + Vector3(0, -s.muzzleR * 0.9f, -s.muzzleLength * 0.25f));
    b.nose = rig.Add("Nose", b.head, nose);
    const Vector3 earBase = head + Vector3(0, s.head.y * 0.65f, -s.head.z * 0.2f);
    b.earL = rig.Add("EarL", b.head, earBase + Vector3(-s.earSpread, 0, 0));
    b.earR = rig.Add("EarR", b.head, earBase + Vector3(s.earSpread, 0, 0));
    // Long ears stand fully above the head, so the bubble clears their whole length; other ears
    // count for half. The extra 0.05 keeps a gap even with very short ears.
    b.think = rig.Add("ThinkBubble", b.head,
                      head + Vector3(0, s.head.y + (s.ears == EarKind::Long ? s.earLength : s.earLength * 0.5f) + 0.05f, 0));
    // Added only for shapes with antlers, so anything using b.antlers as a real bone has to test
    // s.antlers first, as MakeMesh does.
    if (s.antlers) b.antlers = rig.Add("Antlers", b.head, head + Vector3(0, s.head.y * 0.8f, 0));
    const char* legNames[4] = {"FL", "FR", "BL", "BR"};
    // Leg order is front left, front right, back left, back right. Hence i < 2 means front and an
    // even i means left, and every table of four values in the clips relies on this order.
    for (int i = 0; i < 4; ++i) {
        const bool front = i < 2;
        const float side = (i % 2 == 0) ? -1.0f : 1.0f;
        const float topY = front ? s.shoulderY : s.hipY;
        const float z = front ? half : -half;
        const int parent = front ? b.chest : b.hips;
        // Front legs hang from the chest and hind legs from the hips, so a move of the chest alone
        // leaves the hind legs where they are.
        b.leg[i] = rig.Add(std::string("Leg") + legNames[i], parent, {side * s.legX, topY, z});
        // The knee sits at a fraction of the leg's height: with topY 0.5 and kneeFrac 0.4 it is
        // 0.2 above the ground. The paw joint lies on the ground itself.
        b.lower[i] = rig.Add(std::string("Lower") + legNames[i], b.leg[i], {side * s.legX, topY * s.kneeFrac, z});
        b.paw[i] = rig.Add(std::string("Paw") + legNames[i], b.lower[i], {side * s.legX, 0, z});
    }
    const Vector3 tailRoot(0, s.hipY + s.torsoLift + s.torso.y * 0.35f, -s.torso.z * 0.92f);
    b.tail = rig.Add("Tail", b.hips, tailRoot);
    b.tip = rig.Add("TailTip", b.tail, tailRoot + TailDirection(s) * s.tailLength);
    return b;
}

// --- Meshes ---

void AddEye(SkinBuilder& m, const Vector3& centre, float r, const WeightFn& w, bool highlight) {
    // The highlight's centre lies about 0.65 r from the eye's centre and its radius is 0.38 r, so
    // it reaches 1.03 r and just breaks the surface. A slightly smaller one would vanish inside
    // the eye.
    m.Blob(centre, Vector3(r), 1, Dark, w, {1, 0, 0, 0}, 0);
    if (highlight) m.Blob(centre + Vector3(0, r * 0.35f, r * 0.55f), Vector3(r * 0.38f), 0, EyeWhite, w, {1, 0, 0, 0}, 0);
}

// The overview's caricature of a shape: bigger head, ears, tail, antlers and thicker legs.
QuadShape Caricatured(QuadShape s) {
    // The shape arrives by value, so the caller's measurements stay as they were. The joints are
    // not recomputed: parts grow around the bones of the original skeleton.
    const QuadShape::Caricature& c = s.overview;
    s.head *= c.head;
    s.muzzleR *= c.head;
    s.earLength *= c.ears, s.earWidth *= c.ears;
    s.tailR *= c.tail, s.tailLength *= c.tail;
    // Paws grow by the square root only, so thick legs do not end in huge feet: a factor of 1.44
    // thickens the legs by 1.44 but widens the paws by 1.2.
    s.upperLegR *= c.legs, s.lowerLegR *= c.legs, s.pawR *= std::sqrt(c.legs);
    return s;
}

// Builds the skin from overlapping blobs, tubes and cones, each with a colour slot and bone
// weights. Joint positions come from the rig, sizes from the shape, so the rig must have been made
// from the same shape.
std::shared_ptr<engine::Mesh> MakeMesh(const QuadShape& shape, const Rig& rig, const QuadBones& b, bool zoom,
                                       const std::string& name, float outline = 0) {
    const QuadShape s = zoom ? shape : Caricatured(shape);
    // Antlers are left out of Caricatured and get their own factor here; the close-up keeps them
    // at natural size.
    const float antlerSize = zoom ? 1.0f : shape.overview.antlers;
    SkinBuilder m(zoom ? 11u : 12u);
    // The outline setting stays in force for all parts added after it, until the next SetOutline
    // call.
    m.SetOutline(outline, OutlineShade);
    // Detail levels: the large body blobs are one step finer than the small parts, and the
    // overview mesh is one step coarser than the close-up throughout.
    const int big = zoom ? 2 : 1, small = zoom ? 1 : 0, sides = zoom ? 7 : 5;
    const Vector3 hip = rig.ModelPosition(b.hips), shoulder = rig.ModelPosition(b.chest);
    const float midY = (s.hipY + s.shoulderY) / 2 + s.torsoLift;
    // The torso is shared between hips and chest, so it bends smoothly when the two turn against
    // each other in a gallop or a hop.
    const WeightFn torsoW = Blend(b.hips, hip, b.chest, shoulder);

    // Torso: one long blob, rounded out at the haunches and the chest, a lighter belly below.
    m.Blob({0, midY, 0}, s.torso, big, Coat, torsoW);
    // Centred at 0.45 of the torso's half length with a half length of 0.55, the haunch ends
    // exactly at the torso's end (0.45 + 0.55 = 1) when haunch is 1. Larger values bulge past it.
    // The chest blob mirrors this at the front.
    m.Blob({0, midY + s.torso.y * 0.05f, -s.torso.z * 0.45f}, s.torso * Vector3(1.04f, 0.92f, 0.55f) * s.haunch, big, Coat,
           torsoW);
    m.Blob({0, midY, s.torso.z * 0.45f}, s.torso * Vector3(1.0f, 0.95f, 0.55f) * s.chestSize, big, Coat, torsoW);
    if (s.hump > 0)
        m.Blob({0, midY + s.torso.y * 0.45f, s.torso.z * 0.3f}, s.torso * Vector3(0.8f, 0.6f, 0.45f) * s.hump, small, Back,
               torsoW);
    if (s.bellyPatch)
        m.Blob({0, midY - s.torso.y * 0.3f, s.torso.z * 0.05f}, s.torso * Vector3(0.82f, 0.75f, 0.8f), small, Light, torsoW);

    // Neck and head.
    const Vector3 neck = rig.ModelPosition(b.neck), head = rig.ModelPosition(b.head);
    const WeightFn neckW = Blend(b.neck, neck, b.head, head);
    // The tube starts halfway back towards the chest joint, which buries its wide end in the torso
    // and hides the seam.
    m.Tube(neck - s.neckBase * 0.5f, s.neckR * 1.25f, head, s.neckR, sides, Coat, neckW);
    if (s.ruff)
        m.Blob(neck + Vector3(0, -s.neckR * 0.2f, -s.neckR * 0.3f), Vector3(s.neckR * 1.9f, s.neckR * 1.7f, s.neckR * 1.5f),
               small, Light, Blend(b.chest, shoulder, b.neck, neck));
    const WeightFn headW = Rigid(b.head);
    m.Blob(head, s.head, big, Coat, headW);
    const Vector3 nose = rig.ModelPosition(b.nose);
    // The enlarged overview head moves this point forward while the nose bone stays put, so a
    // bigger head factor leaves a shorter muzzle. The point must stay apart from the nose, or the
    // direction normalized below has no length.
    const Vector3 muzzleStart = head + Vector3(0, -s.muzzleDrop * 0.5f, s.head.z * 0.3f);
    const Vector3 muzzleMid = (muzzleStart + nose) * 0.5f;
    // Half the distance to the nose plus a little of the radius, so the blob sinks into the head
    // at one end and reaches past the nose joint at the other.
    const float muzzleHalf = glm::length(nose - muzzleStart) * 0.5f + s.muzzleR * 0.3f;
    m.Blob(muzzleMid, {s.muzzleR, s.muzzleR * 0.85f, muzzleHalf}, small, s.lightMuzzle ? Light : Coat, headW,
           FromToRotation(engine::Vec::Forward, glm::normalize(nose - muzzleStart)), 0.02f);
    m.Blob(nose, Vector3(s.muzzleR * 0.42f, s.muzzleR * 0.34f, s.muzzleR * 0.3f), small, Dark, Rigid(b.nose), {1, 0, 0, 0}, 0);
    if (s.teeth) {
        // Placed relative to the nose but weighted to the mouth bone, so the teeth follow the
        // mouth when it moves.
        const Vector3 t = nose + Vector3(0, -s.muzzleR * 0.75f, -s.muzzleR * 0.15f);
        m.Tube(t + Vector3(0, s.muzzleR * 0.25f, 0), s.muzzleR * 0.28f, t - Vector3(0, s.muzzleR * 0.45f, 0),
               s.muzzleR * 0.26f, 4, Horn, Rigid(b.mouth));
    }
    for (float side : {-1.0f, 1.0f}) {
        // These fractions put the eye's centre at about 0.92 of the way from the head's centre to
        // its surface, so roughly half of the eye shows. It follows the head size, also in the
        // overview.
        const Vector3 eye = head + Vector3(side * s.head.x * 0.62f, s.head.y * 0.28f, s.head.z * 0.62f);
        AddEye(m, eye, s.eyeR, headW, zoom);
    }

    // Ears.
    for (int i = 0; i < 2; ++i) {
        const int bone = i == 0 ? b.earL : b.earR;
        const float side = i == 0 ? -1.0f : 1.0f;
        const Vector3 base = rig.ModelPosition(bone), dir = EarDirection(s, side);
        const WeightFn w = Rigid(bone);
        // Turns a blob's upright y axis onto the ear's direction, so its height runs along the
        // ear. Only the long ears need it: cones take two end points, and round ears stay
        // unrotated.
        const Quaternion along = FromToRotation(engine::Vec::Up, dir);
        switch (s.ears) {
        case EarKind::Pointed:
            m.Cone(base, s.earWidth, base + dir * s.earLength, zoom ? 5 : 4, Coat, w);
            // The inner ear is a smaller cone pushed forward (+z) and stopped at 80% of the
            // length, so it shows in front and leaves a rim of coat around it.
            m.Cone(base + Vector3(0, 0, s.earWidth * 0.35f), s.earWidth * 0.6f,
                   base + dir * (s.earLength * 0.8f) + Vector3(0, 0, s.earWidth * 0.3f), 4, Accent, w);
            break;
        case EarKind::Long:
            m.Blob(base + dir * (s.earLength * 0.5f), {s.earWidth, s.earLength * 0.5f, s.earWidth * 0.45f}, small, Coat, w,
                   along, 0.02f);
            m.Blob(base + dir * (s.earLength * 0.52f) + along * Vector3(0, 0, s.earWidth * 0.3f),
                   {s.earWidth * 0.6f, s.earLength * 0.4f, s.earWidth * 0.25f}, small, Accent, w, along, 0);
            if (zoom)  // dark ear tips
                m.Blob(base + dir * (s.earLength * 0.92f), {s.earWidth * 0.7f, s.earLength * 0.1f, s.earWidth * 0.4f}, 0,
                       Dark, w, along, 0);
            break;
        case EarKind::Round:
            m.Blob(base + dir * (s.earWidth * 0.5f), {s.earWidth, s.earWidth, s.earWidth * 0.45f}, small, Coat, w,
                   {1, 0, 0, 0}, 0.02f);
            m.Blob(base + dir * (s.earWidth * 0.5f) + Vector3(0, 0, s.earWidth * 0.3f),
                   {s.earWidth * 0.6f, s.earWidth * 0.6f, s.earWidth * 0.25f}, 0, Accent, w, {1, 0, 0, 0}, 0);
            break;
        }
    }

    // Antlers: a beam up and out from the top of the head with two tines.
    if (s.antlers) {
        m.SetOutline(0, OutlineShade);  // thin tines would be all outline: they show light against the dark rims
        for (float side : {-1.0f, 1.0f}) {
            const WeightFn w = Rigid(b.antlers);
            // The thickness uses the original head width, not the caricatured one. Otherwise the
            // head factor would multiply with the antler factor and the beams would grow twice.
            const float a = antlerSize, r = shape.head.x * 0.16f * a;
            const Vector3 root = head + Vector3(side * s.head.x * 0.45f, s.head.y * 0.8f, -s.head.z * 0.05f);
            const Vector3 mid = root + Vector3(side * 0.07f, 0.11f, -0.03f) * a;
            const Vector3 top = mid + Vector3(side * 0.05f, 0.11f, -0.04f) * a;
            m.Tube(root, r, mid, r * 0.85f, 5, Horn, w);
            m.Tube(mid, r * 0.85f, top, r * 0.45f, 5, Horn, w);
            m.Blob(top, Vector3(r * 0.5f), 0, Horn, w, {1, 0, 0, 0}, 0);
            // The brow tine leaves the lower beam at 35% of its length; starting on the beam's
            // centre line hides its open end inside the beam.
            const Vector3 brow = root + (mid - root) * 0.35f;
            m.Tube(brow, r * 0.7f, brow + Vector3(side * 0.015f, 0.07f, 0.07f) * a, r * 0.35f, 4, Horn, w);
            m.Tube(mid, r * 0.7f, mid + Vector3(side * 0.07f, 0.07f, 0.04f) * a, r * 0.35f, 4, Horn, w);
            m.Tube(mid + (top - mid) * 0.6f, r * 0.55f, mid + (top - mid) * 0.6f + Vector3(0, 0.05f, 0.05f) * a, r * 0.3f,
                   4, Horn, w);
        }
    }

    // Legs and tail get their outline back after the antlers went without one.
    m.SetOutline(outline, OutlineShade);

    // Legs: upper and lower tubes, a paw at the ground.
    for (int i = 0; i < 4; ++i) {
        const bool front = i < 2;
        const Vector3 top = rig.ModelPosition(b.leg[i]), knee = rig.ModelPosition(b.lower[i]),
                      paw = rig.ModelPosition(b.paw[i]);
        const float pawH = s.pawR * 0.6f;
        const float upperR = s.upperLegR * (front ? 1.0f : 1.15f);
        // Starts above the joint so the thigh's end disappears in the torso. Both tubes use
        // lowerLegR * 1.05 at the knee, so they meet without a step.
        m.Tube(top + Vector3(0, upperR * 0.6f, 0), upperR, knee, s.lowerLegR * 1.05f, sides, Coat,
               Blend(b.leg[i], top, b.lower[i], knee));
        m.Tube(knee, s.lowerLegR * 1.05f, paw + Vector3(0, pawH, 0), s.lowerLegR, sides,
               s.darkLowerLegs ? Feet : Coat, Blend(b.lower[i], knee, b.paw[i], paw));
        const float length = front ? s.frontPawLength : s.backPawLength;
        // Height and half height are both pawH, so the sole rests exactly on y = 0 whatever the
        // paw size. Longer paws shift forward: at length 1.5 the blob runs from 1.2 pawR behind
        // the joint to 1.8 pawR ahead of it.
        m.Blob(paw + Vector3(0, pawH, s.pawR * (length - 1) * 0.6f), {s.pawR, pawH, s.pawR * length}, small, Feet,
               Rigid(b.paw[i]), {1, 0, 0, 0}, 0);
    }

    // Tail.
    const Vector3 tail = rig.ModelPosition(b.tail), tip = rig.ModelPosition(b.tip);
    const Vector3 dir = TailDirection(s);
    const WeightFn tailW = Blend(b.tail, tail, b.tip, tip);
    // The tail blobs are longest along z, so the rotation starts from the backward axis rather
    // than from up as for the ears.
    const Quaternion along = FromToRotation(engine::Vec::Back, dir);
    switch (s.tail) {
    case TailKind::Bushy:
        // A half length of 0.55 around the middle overshoots the tail by 5% at both ends, which
        // roots it in the body. The light tip below reaches to 1.10 and so caps the coat colour.
        m.Blob(tail + dir * (s.tailLength * 0.5f), {s.tailR, s.tailR, s.tailLength * 0.55f}, small, Coat, tailW, along, 0.05f);
        if (s.tailTip)
            m.Blob(tail + dir * (s.tailLength * 0.92f), {s.tailR * 0.8f, s.tailR * 0.8f, s.tailLength * 0.18f}, small, Light,
                   tailW, along, 0.03f);
        break;
    case TailKind::Flat:
        m.Blob(tail + dir * (s.tailLength * 0.55f), {s.tailR, s.tailR * 0.22f, s.tailLength * 0.5f}, small, Accent, tailW,
               along, 0.02f);
        break;
    case TailKind::Puff:
        // Puff and stub tails are single balls close to the root; only tailR sizes them, and
        // tailLength has no effect on the mesh.
        m.Blob(tail + dir * (s.tailR * 0.4f), Vector3(s.tailR), small, Light, tailW, {1, 0, 0, 0}, 0.05f);
        break;
    case TailKind::Stub:
        m.Blob(tail + dir * (s.tailR * 0.5f), Vector3(s.tailR), small, Coat, tailW, {1, 0, 0, 0}, 0.05f);
        break;
    }
    return m.Build(name, rig);
}

// --- Clips ---

struct Poses {
    // Shape and bones are held by reference, so both must outlive the Poses object.
    const QuadShape& s;
    const QuadBones& b;
    float lie;  // how far the hips sink when the animal lies down
};

// Lying down: body on the ground, legs folded, head resting low, tail curled round.
void LyingPose(ClipMaker& c, const Poses& p, float t, float breath = 0) {
    const QuadBones& b = p.b;
    // Breath runs from 0 to 1 and moves only the chest and neck: at 0.7 the neck is at -28.6
    // instead of -30. All the other keys are the same for any breath.
    c.Pos(b.hips, t, {0, -p.lie, 0});
    c.Pos(b.chest, t, {0, breath * p.s.torso.y * 0.04f, 0});
    for (int i = 0; i < 4; ++i) {
        const bool front = i < 2;
        c.Rot(b.leg[i], t, front ? 70.0f : 60.0f);
        c.Rot(b.lower[i], t, front ? 15.0f : -120.0f);
        c.Rot(b.paw[i], t, front ? -80.0f : 60.0f);
    }
    c.Rot(b.neck, t, -30 + breath * 2);
    c.Rot(b.head, t, -15, 10);
    c.Rot(b.earL, t, -25);
    c.Rot(b.earR, t, -25);
    c.Rot(b.tail, t, -10, 50);
    c.Rot(b.tip, t, 0, 30);
}

// Zero means the rest pose the rig was built in. Rotations of hips and chest get no key here, so a
// clip that turns those has to bring them back itself.
void StandPose(ClipMaker& c, const Poses& p, float t) {
    const QuadBones& b = p.b;
    for (int bone : {b.hips, b.chest}) c.Pos(bone, t, {0, 0, 0});
    for (int i = 0; i < 4; ++i) {
        c.Rot(b.leg[i], t, 0);
        c.Rot(b.lower[i], t, 0);
        c.Rot(b.paw[i], t, 0);
    }
    for (int bone : {b.neck, b.head, b.earL, b.earR, b.tail, b.tip}) c.Rot(bone, t, 0);
}

std::shared_ptr<engine::AnimationClip> Idle(const Rig& rig, const Poses& p) {
    const QuadBones& b = p.b;
    ClipMaker c(rig, "Idle", 3.0f, WrapMode::Loop);
    // Two breaths per 3 second loop, because the phase is doubled. Neck, head and front legs hang
    // from the chest and rise with it.
    c.CyclePos(b.chest, 6, [&](float ph) { return Vector3(0, p.s.torso.y * 0.025f * Sin(ph * 2), 0); });
    c.CycleRot(b.head, 6, [](float ph) { return Vector3(3 * Sin(ph), 8 * Sin(ph), 0); });
    c.CycleRot(b.neck, 6, [](float ph) { return Vector3(2 * Cos(ph), 0, 0); });
    c.CycleRot(b.tail, 6, [](float ph) { return Vector3(0, 10 * Sin(ph * 2), 0); });
    // An ear twitch now and then.
    for (int ear : {b.earL, b.earR}) {
        c.Rot(ear, 0, 0);
        // The keys at 1.6 and 1.95 pin the ear at rest, so the twitch stays short instead of
        // stretching over the whole clip. The left ear pitches while the right one turns, so they
        // do not move as mirror images.
        c.Rot(ear, 1.6f, 0);
        c.Rot(ear, 1.75f, ear == b.earL ? -18.0f : 0.0f, ear == b.earL ? 0.0f : 12.0f);
        c.Rot(ear, 1.95f, 0);
        c.Rot(ear, 3.0f, 0);
    }
    return c.Build();
}

// Builds the walk or the run. Both gaits key the same bones, but a hopper uses one formula for
// each pair of legs, while the others shift one formula by a phase per leg.
std::shared_ptr<engine::AnimationClip> Walk(const Rig& rig, const Poses& p, bool run) {
    const QuadShape& s = p.s;
    const QuadBones& b = p.b;
    const float period = run ? s.runPeriod : s.walkPeriod;
    ClipMaker c(rig, run ? "Run" : "Walk", period, WrapMode::Loop);
    const float swing = run ? s.runSwing : s.walkSwing;
    const int steps = 12;
    const char* step = run ? "HeavyFootStep" : "LightFootStep";

    if (s.gait == Gait::Hop) {
        // Hop: both hind legs push together, the front paws land first, the back arches through the air.
        const float lift = s.hipY * (run ? 0.9f : 0.55f);
        c.CyclePos(b.hips, steps, [&](float ph) {
            // The hips are in the air for the first half of the cycle, highest at phase 0.25, and
            // on the ground for the second. Squaring the sine eases the take-off and landing
            // instead of giving them a sharp corner.
            const float air = std::max(0.0f, Sin(ph));
            return Vector3(0, lift * air * air, 0);
        });
        c.CycleRot(b.hips, steps, [&](float ph) { return Vector3((run ? 14.0f : 10.0f) * Sin(ph + 0.05f), 0, 0); });
        c.CycleRot(b.chest, steps, [&](float ph) { return Vector3((run ? -8.0f : -5.0f) * Sin(ph + 0.1f), 0, 0); });
        for (int i = 0; i < 4; ++i) {
            const bool front = i < 2;
            const float off = front ? 0.35f : 0.0f;
            c.CycleRot(b.leg[i], steps, [&, front, off](float ph) {
                return Vector3((front ? 0.8f : 1.1f) * swing * -Cos(ph - off) + (front ? 0.0f : -10.0f), 0, 0);
            });
            c.CycleRot(b.lower[i], steps, [&, front, off](float ph) {
                return Vector3((front ? -0.5f : 0.9f) * swing * std::max(0.0f, Sin(ph - off)), 0, 0);
            });
            c.CycleRot(b.paw[i], steps, [&, off](float ph) { return Vector3(-0.4f * swing * std::max(0.0f, Sin(ph - off)), 0, 0); });
        }
        c.CycleRot(b.earL, steps, [](float ph) { return Vector3(-12 * std::max(0.0f, Sin(ph)), 0, 0); });
        c.CycleRot(b.earR, steps, [](float ph) { return Vector3(-12 * std::max(0.0f, Sin(ph + 0.05f)), 0, 0); });
        // The first step sounds just after the hips come down at phase 0.5, the second just before
        // the next take-off at 1.0.
        c.Event(period * 0.55f, step);
        c.Event(period * 0.97f, step);
    } else {
        // Walk: the legs step one after another (left hind, left fore, right hind, right fore); a run
        // is a gallop with the hind pair and the fore pair close together.
        const std::array<float, 4> walkOff = {0.25f, 0.75f, 0.0f, 0.5f};
        const std::array<float, 4> runOff = {0.5f, 0.58f, 0.0f, 0.08f};
        const auto& off = run ? runOff : walkOff;
        for (int i = 0; i < 4; ++i) {
            const float o = off[i];
            const bool front = i < 2;
            c.CycleRot(b.leg[i], steps, [=](float ph) { return Vector3(swing * Sin(ph - o), 0, 0); });
            c.CycleRot(b.lower[i], steps, [=](float ph) {
                // The cosine is positive exactly while the leg's sine angle is rising, so the knee
                // bends during the forward swing and is straight while the leg travels back on the
                // ground.
                const float lift = std::max(0.0f, Cos(ph - o));
                return Vector3((front ? -1.3f : 0.7f) * swing * lift, 0, 0);
            });
            c.CycleRot(b.paw[i], steps, [=](float ph) { return Vector3(-0.5f * swing * std::max(0.0f, Cos(ph - o)), 0, 0); });
        }
        const float bob = (run ? 0.06f : 0.025f) * s.hipY;
        // A walk bobs twice per cycle, a run once, since the gallop has a single bound per cycle.
        c.CyclePos(b.hips, steps, [&](float ph) { return Vector3(0, bob * (run ? Sin(ph) : Cos(2 * ph)), 0); });
        if (run) {
            c.CycleRot(b.hips, steps, [](float ph) { return Vector3(6 * Sin(ph + 0.25f), 0, 0); });
            // The chest inherits the rotation of the hips, so 6 and -9 add up to -3: the front
            // tips slightly against the rear and the back flexes. Waddle only affects the walk,
            // because the run is tested first.
            c.CycleRot(b.chest, steps, [](float ph) { return Vector3(-9 * Sin(ph + 0.25f), 0, 0); });
        } else if (s.gait == Gait::Waddle) {
            c.CycleRot(b.hips, steps, [](float ph) { return Vector3(0, 4 * Sin(ph), 7 * Sin(ph)); });
        } else {
            c.CycleRot(b.hips, steps, [](float ph) { return Vector3(0, 3 * Sin(ph), 0); });
        }
        c.CycleRot(b.head, steps, [&](float ph) { return Vector3((run ? 6.0f : 3.0f) * Sin(2 * ph), 0, 0); });
        // Steps sound as the legs finish their forward swing. In the run the hind pair does so at
        // 0.25 and 0.33 and the fore pair at 0.75 and 0.83, so 0.30 and 0.80 fall in between. In
        // the walk, 0 and 0.5 match the two front legs.
        c.Event(period * (run ? 0.80f : 0.0f), step);
        c.Event(period * (run ? 0.30f : 0.5f), step);
    }
    c.CycleRot(b.tail, steps, [&](float ph) { return Vector3(run ? 10.0f : 0.0f, (run ? 6.0f : 12.0f) * Sin(ph), 0); });
    return c.Build();
}

std::shared_ptr<engine::AnimationClip> LookAround(const Rig& rig, const Poses& p) {
    const QuadBones& b = p.b;
    ClipMaker c(rig, "LookAround", 2.0f, WrapMode::Once);
    const float keys[][3] = {{0, 0, 0}, {0.35f, 12, -38}, {0.8f, 12, -42}, {1.15f, 10, 38}, {1.55f, 10, 40}, {2.0f, 0, 0}};
    for (auto [t, pitch, yaw] : keys) {
        // Neck and head share the turn, and as the head sits on the neck their parts add up: a yaw
        // of -42 is -18.9 in the neck and -23.1 in the head. The shares should keep summing to 1.
        c.Rot(b.neck, t, pitch * 0.5f, yaw * 0.45f);
        c.Rot(b.head, t, pitch * 0.5f, yaw * 0.55f);
    }
    for (int ear : {b.earL, b.earR}) {
        c.Rot(ear, 0, 0);
        c.Rot(ear, 0.3f, 10);
        c.Rot(ear, 1.7f, 10);
        c.Rot(ear, 2.0f, 0);
    }
    return c.Build();
}

std::shared_ptr<engine::AnimationClip> Sleep(const Rig& rig, const Poses& p) {
    ClipMaker c(rig, "Sleep", 3.2f, WrapMode::Loop);
    // Pairs of time and breath. The chest is fullest at 1.6, so the breath-out sound at 1.7
    // follows the peak, and the last pair equals the first to close the loop.
    const float keys[][2] = {{0, 0}, {0.8f, 0.7f}, {1.6f, 1}, {2.4f, 0.4f}, {3.2f, 0}};
    for (auto [t, breath] : keys) LyingPose(c, p, t, breath);
    c.Event(0.1f, "BreathIn");
    c.Event(1.7f, "BreathOut");
    return c.Build();
}

// Falling asleep ends, and waking starts, in the lying pose with breath 0, which is also the first
// key of Sleep. The clips can therefore follow one another without a jump.
std::shared_ptr<engine::AnimationClip> GoToSleep(const Rig& rig, const Poses& p, bool wake) {
    ClipMaker c(rig, wake ? "WakeUp" : "GoToSleep", 1.6f, WrapMode::Once);
    const QuadBones& b = p.b;
    if (!wake) {
        // Bones without a key at 0.6, such as the hind legs and the tail, move over the full 1.6
        // seconds, which is what makes them settle after the front.
        StandPose(c, p, 0);
        // Front legs fold first, then the back settles.
        c.Pos(b.hips, 0.6f, {0, -p.lie * 0.3f, 0});
        c.Rot(b.leg[0], 0.6f, 40);
        c.Rot(b.leg[1], 0.6f, 40);
        c.Rot(b.lower[0], 0.6f, -60);
        c.Rot(b.lower[1], 0.6f, -60);
        c.Rot(b.neck, 0.6f, -10);
        LyingPose(c, p, 1.6f);
    } else {
        LyingPose(c, p, 0);
        // Up, then a stretch with the head raised and a shake of the ears.
        c.Pos(b.hips, 0.7f, {0, -p.lie * 0.2f, 0});
        c.Rot(b.leg[0], 0.7f, 35);
        c.Rot(b.leg[1], 0.7f, 35);
        c.Rot(b.neck, 0.7f, 15);
        c.Rot(b.head, 0.7f, 20);
        c.Rot(b.earL, 1.1f, 0, -15);
        c.Rot(b.earR, 1.1f, 0, 15);
        StandPose(c, p, 1.6f);
    }
    return c.Build();
}

std::shared_ptr<engine::AnimationClip> Swim(const Rig& rig, const Poses& p, bool idle) {
    const QuadBones& b = p.b;
    const float period = idle ? 2.0f : 1.0f, swing = idle ? 18.0f : 38.0f;
    ClipMaker c(rig, idle ? "IdleSwim" : "Swim", period, WrapMode::Loop);
    // Diagonal legs paddle together: front left with back right, then half a cycle later front
    // right with back left. SwimPawOrder in BuildQuadruped lists the paws in the same pairs.
    const std::array<float, 4> off = {0.0f, 0.5f, 0.5f, 0.0f};
    for (int i = 0; i < 4; ++i) {
        const float o = off[i];
        const bool front = i < 2;
        c.CycleRot(b.leg[i], 8, [=](float ph) { return Vector3((front ? 25.0f : -10.0f) + swing * Sin(ph - o), 0, 0); });
        c.CycleRot(b.lower[i], 8, [=](float ph) { return Vector3((front ? -1.0f : 1.0f) * swing * std::max(0.0f, Cos(ph - o)), 0, 0); });
    }
    c.CycleRot(b.hips, 8, [](float ph) { return Vector3(6 + 2 * Sin(2 * ph), 0, 0); });
    c.CycleRot(b.neck, 8, [](float ph) { return Vector3(18 + 3 * Sin(2 * ph), 0, 0); });
    c.CycleRot(b.head, 8, [](float) { return Vector3(-10, 0, 0); });
    c.CycleRot(b.tail, 8, [&](float ph) { return Vector3(-p.s.tailUp * 0.8f, 15 * Sin(ph), 0); });
    if (!idle) {
        // One splash per diagonal stroke; swimming on the spot is silent.
        c.Event(0.02f, "WaterFootStep");
        c.Event(period * 0.5f, "WaterFootStep");
    }
    return c.Build();
}

// Eating: the head goes down to the food and chews; a very happy eater wags and bounces, a sad one
// sniffs, pulls back and shakes its head.
std::shared_ptr<engine::AnimationClip> Eat(const Rig& rig, const Poses& p, int mood) {
    const QuadBones& b = p.b;
    // Indexed by mood, which must be 0, 1 or 2; nothing checks it.
    const char* names[] = {"EatSad", "EatHappy", "EatVeryHappy"};
    const float length = mood == 0 ? 2.2f : (mood == 1 ? 2.4f : 3.0f);
    ClipMaker c(rig, names[mood], length, WrapMode::Once);
    StandPose(c, p, 0);
    // Head down.
    const float reach = -40, nod = -25;
    c.Rot(b.neck, 0.45f, reach);
    c.Rot(b.head, 0.45f, nod);
    c.Rot(b.leg[0], 0.45f, 6);
    c.Rot(b.leg[1], 0.45f, 6);
    if (mood == 0) {
        c.Rot(b.neck, 0.85f, reach);
        c.Rot(b.head, 0.85f, nod + 5);
        // Refused: head up and away, shaking.
        const float shake[][2] = {{1.0f, 25}, {1.15f, -25}, {1.3f, 22}, {1.45f, -18}, {1.6f, 0}};
        for (auto [t, yaw] : shake) {
            c.Rot(b.neck, t, 10, 0);
            c.Rot(b.head, t, 12, yaw);
        }
        // The key at 0.9 holds the ears at rest until the refusal starts. That moment is also
        // given to the species as EatSadReactionTime.
        for (int ear : {b.earL, b.earR}) {
            c.Rot(ear, 0.9f, 0);
            c.Rot(ear, 1.1f, -30);
            c.Rot(ear, 1.9f, -30);
        }
        c.Rot(b.tail, 1.0f, -15);
        c.Rot(b.tail, 1.9f, -15);
    } else {
        // These chew ends, and the start at 0.7, are repeated in the chew ranges set by
        // BuildQuadruped and have to change together with them.
        const float chewEnd = mood == 1 ? 1.9f : 2.2f;
        // The slack of 0.01 keeps the last key despite rounding as t adds up: 0.7 to 1.9 gives
        // nine keys, 0.7 to 2.2 eleven.
        for (float t = 0.7f; t <= chewEnd + 0.01f; t += 0.15f) {
            // Recovers the step number from the time; rounding is needed because t is not exact.
            // Even steps have the head down and odd ones up, so both chew ranges start and end
            // with the head down.
            const bool up = static_cast<int>(std::round((t - 0.7f) / 0.15f)) % 2 == 1;
            c.Rot(b.neck, t, reach + (up ? 4.0f : 0.0f));
            c.Rot(b.head, t, nod + (up ? 8.0f : 0.0f));
            c.Rot(b.tail, t, mood == 2 ? 15.0f : 0.0f, (up ? 1.0f : -1.0f) * (mood == 2 ? 30.0f : 12.0f));
        }
        if (mood == 2) {
            // A little happy bounce with the head up.
            c.Pos(b.hips, 2.2f, {0, 0, 0});
            c.Pos(b.hips, 2.4f, {0, p.s.hipY * 0.12f, 0});
            c.Pos(b.hips, 2.6f, {0, 0, 0});
            c.Rot(b.neck, 2.45f, 10);
            c.Rot(b.head, 2.45f, 10);
            for (int ear : {b.earL, b.earR}) {
                c.Rot(ear, 2.2f, 0);
                c.Rot(ear, 2.45f, 15);
            }
        }
    }
    // Every eating clip returns to standing in its last key, so it can hand over to Idle.
    StandPose(c, p, length);
    return c.Build();
}

std::shared_ptr<engine::AnimationClip> Dive(const Rig& rig, const Poses& p, bool surface) {
    const QuadBones& b = p.b;
    ClipMaker c(rig, surface ? "Surface" : "Dive", surface ? 1.0f : 1.2f, WrapMode::Once);
    if (!surface) {
        // Nose down, back arched, the flat tail lifts and slaps.
        c.Rot(b.hips, 0, 6);
        c.Rot(b.hips, 0.5f, -25);
        c.Rot(b.hips, 1.2f, -40);
        c.Rot(b.neck, 0, 18);
        c.Rot(b.neck, 0.5f, -20);
        c.Rot(b.neck, 1.2f, -25);
        c.Rot(b.tail, 0, 0);
        c.Rot(b.tail, 0.45f, 55);
        c.Rot(b.tail, 0.62f, -20);
        c.Rot(b.tail, 1.2f, 10);
        for (int i = 0; i < 4; ++i) {
            c.Rot(b.leg[i], 0, 20);
            c.Rot(b.leg[i], 1.2f, -45);
        }
    } else {
        c.Rot(b.hips, 0, -40);
        c.Rot(b.hips, 0.6f, 10);
        c.Rot(b.hips, 1.0f, 6);
        c.Rot(b.neck, 0, -25);
        c.Rot(b.neck, 0.6f, 25);
        c.Rot(b.neck, 1.0f, 18);
        for (int i = 0; i < 4; ++i) {
            c.Rot(b.leg[i], 0, -45);
            c.Rot(b.leg[i], 1.0f, 20);
        }
    }
    return c.Build();
}

// Takes over the clip and appends it as const; the order of the calls becomes the order in the
// species' list.
void Require(std::vector<std::shared_ptr<const engine::AnimationClip>>& list, std::shared_ptr<engine::AnimationClip> c) {
    list.push_back(std::move(c));
}
}  // namespace

// Returns the rig and both meshes, and writes bone paths, measurements and clips into species.
// Legs and clips are appended, so a second call for the same species would list them twice.
BuiltModel BuildQuadruped(const QuadShape& s, AnimalSpecies& species) {
    BuiltModel out;
    const QuadBones b = MakeRig(s, out.rig);
    const Rig& rig = out.rig;
    out.zoom = MakeMesh(s, rig, b, true, species.name + "Zoom");
    // The outline is given in model units and divided by the species' overview scale: a scale of
    // 0.5 doubles it. OverViewScale must be set beforehand and must not be 0.
    out.overview = MakeMesh(s, rig, b, false, species.name + "OverView", OutlineWidth / species.OverViewScale);

    AnimalBonePaths& paths = species.bones;
    paths.HeadBone = rig.Path(b.head);
    paths.TopHeadBone = rig.Path(b.top);
    paths.TailBone = rig.Path(b.tail);
    paths.MouthBone = rig.Path(b.mouth);
    paths.NoseBone = rig.Path(b.nose);
    paths.ThinkBubbleBone = rig.Path(b.think);
    paths.NeckBone = rig.Path(b.neck);
    paths.EarBones = {rig.Path(b.earL), rig.Path(b.earR)};
    paths.AntlersBone = rig.Path(b.antlers);
    for (int i = 0; i < 4; ++i) {
        paths.Paws[i] = rig.Path(b.paw[i]);
        paths.extremities.push_back(rig.Path(b.leg[i]));
    }
    paths.ScaleGroups[static_cast<int>(ScaleGroup::Overall)] = {rig.Path(b.body)};
    paths.ScaleGroups[static_cast<int>(ScaleGroup::Head)] = {rig.Path(b.head)};
    // Copies the leg paths, so it has to come after the loop that fills them.
    paths.ScaleGroups[static_cast<int>(ScaleGroup::Legs)] = paths.extremities;
    paths.ScaleGroups[static_cast<int>(ScaleGroup::Ears)] = {rig.Path(b.earL), rig.Path(b.earR)};
    paths.ScaleGroups[static_cast<int>(ScaleGroup::Tail)] = {rig.Path(b.tail)};
    paths.ScaleGroups[static_cast<int>(ScaleGroup::Neck)] = {rig.Path(b.neck)};
    paths.SwimPawOrder = {0, 3, 1, 2};
    paths.HeadBoneClamping = {-20, 20};
    paths.TailBoneClamping = {-25, 25};

    // These measurements follow the original shape, not the caricature. BodyCentre is the same
    // midpoint MakeMesh uses for the torso.
    species.Height = s.shoulderY + s.torso.y * 0.6f;
    species.BodyCentre = {0, (s.hipY + s.shoulderY) / 2 + s.torsoLift, 0};
    species.Radius = std::max(s.torso.z, s.torso.x * 1.6f);

    // Height of the belly above the ground. With hips and shoulders at 0.5, no lift and torso.y
    // 0.2 it is 0.3, and lying down lowers the body by 0.276, leaving the belly just above the
    // ground.
    const float torsoBottom = (s.hipY + s.shoulderY) / 2 + s.torsoLift - s.torso.y;
    const Poses p{s, b, torsoBottom * 0.92f};
    auto& clips = species.animationClips;
    Require(clips, Idle(rig, p));
    Require(clips, Walk(rig, p, false));
    Require(clips, Walk(rig, p, true));
    Require(clips, LookAround(rig, p));
    Require(clips, Sleep(rig, p));
    Require(clips, GoToSleep(rig, p, false));
    Require(clips, GoToSleep(rig, p, true));
    Require(clips, Swim(rig, p, false));
    Require(clips, Swim(rig, p, true));
    Require(clips, Eat(rig, p, 1));
    Require(clips, Eat(rig, p, 2));
    Require(clips, Eat(rig, p, 0));
    AnimalClipNames& n = species.clips;
    // These strings have to equal the names given to ClipMaker in the functions above; a clip
    // renamed in one place only would no longer match.
    n.Idle = "Idle", n.Walk = "Walk", n.Run = "Run", n.LookAround = "LookAround";
    n.Sleep = "Sleep", n.GoToSleep = "GoToSleep", n.WakeUp = "WakeUp";
    n.Swim = "Swim", n.IdleSwim = "IdleSwim";
    n.EatHappy = "EatHappy", n.EatVeryHappy = "EatVeryHappy", n.EatSad = "EatSad";
    n.EatHappyChewRange = {0.7f, 1.9f};
    n.EatVeryHappyChewRange = {0.7f, 2.2f};
    n.EatSadReactionTime = 0.9f;
    // Only beavers get diving clips, and only then are the Dive and Surface names set here.
    if (species.category == AnimalCategory::Beaver) {
        Require(clips, Dive(rig, p, false));
        Require(clips, Dive(rig, p, true));
        n.Dive = "Dive", n.Surface = "Surface";
    }
    return out;
}

// One pixel per colour slot, so colors must be in slot order. Point filtering keeps neighbouring
// slots from bleeding into each other, and clamping stops the first and last from mixing across
// the edge.
std::shared_ptr<engine::Texture2D> SkinTexture(const std::string& name, const std::array<Color, SlotCount>& colors) {
    auto tex = std::make_shared<engine::Texture2D>(SlotCount, 1, engine::TextureFormat::RGBA32, false);
    tex->name = name;
    tex->filterMode = engine::FilterMode::Point;
    tex->wrapMode = engine::TextureWrapMode::Clamp;
    for (int i = 0; i < SlotCount; ++i) tex->SetPixel(i, 0, colors[i]);
    tex->Apply();
    return tex;
}

}  // namespace florimo::content::animals
