#pragma once
// The recipes: a four-legged body plan shared by the hare, bear, fox, deer, beaver and wolf, and the
// bird's own. A recipe makes the skeleton, both meshes and the clips of one species.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "content/animals/AnimalModels.h"
#include "content/animals/AnimalRig.h"

namespace florimo::content::animals {

enum class EarKind { Pointed, Long, Round };
enum class TailKind { Bushy, Flat, Puff, Stub };
enum class Gait { Walk, Hop, Waddle };

// Sizes in world units, angles in degrees.
struct QuadShape {
    float hipY = 0.5f, shoulderY = 0.5f, bodyLength = 0.5f;  // leg joints: heights and distance apart
    Vector3 torso{0.2f, 0.2f, 0.4f};                        // torso radii
    float torsoLift = 0;                                     // torso centre above the joint line
    float haunch = 1, chestSize = 1;                         // extra roundness at the back and front
    float hump = 0;                                          // shoulder hump (bear)
    float legX = 0.1f, upperLegR = 0.06f, lowerLegR = 0.04f, pawR = 0.05f;
    float kneeFrac = 0.45f;                                  // knee height over joint height
    float frontPawLength = 1.2f, backPawLength = 1.2f;       // paw length over its width
    Vector3 neckBase{0, 0.1f, 0.1f};                        // from the shoulder joint
    Vector3 neckToHead{0, 0.2f, 0.15f};                     // from the neck base to the head's centre
    float neckR = 0.07f;
    Vector3 head{0.1f, 0.1f, 0.12f};
    float muzzleLength = 0.1f, muzzleR = 0.05f, muzzleDrop = 0.02f;
    float eyeR = 0.02f;
    EarKind ears = EarKind::Pointed;
    float earLength = 0.1f, earWidth = 0.04f, earSpread = 0.06f, earOut = 15, earBack = 10;
    TailKind tail = TailKind::Bushy;
    float tailLength = 0.3f, tailR = 0.05f, tailUp = -20;   // tail angle above the backward direction
    bool tailTip = false;                                    // light tip on the tail (fox)
    bool antlers = false, teeth = false, ruff = false, bellyPatch = true, lightMuzzle = false;
    bool darkLowerLegs = false;
    Gait gait = Gait::Walk;
    float walkPeriod = 1.0f, runPeriod = 0.55f, walkSwing = 22, runSwing = 40;
    // The low-detail model is a caricature: what tells the species apart, grown by these factors
    // (sizes of the parts only; the bones stay where they are).
    struct Caricature {
        float head = 1.15f, ears = 1.3f, tail = 1.3f, legs = 1.4f, antlers = 1.4f;
    } overview;
};

// The bones of a four-legged rig by role; legs and paws in paw order FL, FR, BL, BR.
struct QuadBones {
    int body = -1, hips = -1, chest = -1, neck = -1, head = -1, top = -1, mouth = -1, nose = -1;
    int earL = -1, earR = -1, think = -1, tail = -1, tip = -1, antlers = -1;
    std::array<int, 4> leg{}, lower{}, paw{};
};

struct BuiltModel {
    std::shared_ptr<engine::Mesh> zoom, overview;
    Rig rig;
};

// Skeleton, meshes and clips of a four-legged species; fills the species' bone paths and clip names.
// The low-detail model gets an outline of about OutlineWidth world units at the species' OverViewScale,
// so it stands out from the ground seen from the overview camera.
BuiltModel BuildQuadruped(const QuadShape& shape, AnimalSpecies& species);
BuiltModel BuildBird(AnimalSpecies& species);
inline constexpr float OutlineWidth = 0.25f;
inline constexpr float OutlineShade = 0.3f;

// The skin textures (one texel per Slot).
[[nodiscard]] std::shared_ptr<engine::Texture2D> SkinTexture(const std::string& name,
                                                             const std::array<Color, SlotCount>& colors);

}  // namespace florimo::content::animals
