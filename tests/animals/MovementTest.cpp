// Movement over the terrain: arrival, braking, turn rates, whiskers and dodging, obstacles, the map's
// border, neighbours that vanish, swimming.
#include <gtest/gtest.h>

#include <cmath>

#include "src/foundation/Vectors.h"
#include "tests/animals/AnimalWorld.h"

namespace florimo::testing {
namespace {
using engine::Vector2;
using engine::Vector3;

// Steers single animals over a small map and checks what their Movement does with each order. Most
// tests take an animal with its behaviour switched off, turn it to a known heading, give it a
// target or write its fields directly, then run frames or call one step and compare position,
// speed and heading with worked-out values. Order matters: hills and lakes are shaped before the
// animal is spawned, and heading and state are set after it has started. Tests about neighbours
// and removal link or look up several animals at once.
class MovementTest : public AnimalWorld {
protected:
    void SetUp() override {
        AnimalWorld::SetUp();
        Build();
    }
    // A started animal whose behaviour gives no orders, so the test steers it alone.
    Movement& Puppet(AnimalCategory kind, const Vector2& at) {
        // The start frame runs with the behaviour still on, so heading, speed and target should be
        // set after this call, not assumed untouched.
        AnimalGameObject* a = SpawnStarted(kind, at);
        EXPECT_TRUE(a);
        a->animalBehaviour->SetEnabled(false);
        return *a->Movement;
    }
    // The heading is kept in three places, the movement's angles, the transform and the forward
    // vector, and they must agree before the next update. The yaw is in degrees clockwise from +z,
    // so 90 faces +x.
    static void Face(Movement& m, float yaw) {
        m.eulerAngles = Vector3(0, yaw, 0);
        m.trans->SetEulerAngles(m.eulerAngles);
        m.forward = m.trans->Forward();
    }
};

// The cases lie on either side of the arrival distance, which is between 0.45 and 0.55 on the
// ground and between 0.09 and 0.2 in flight. WalkTo itself sets finished; no frame runs in
// between.
TEST_F(MovementTest, ATargetWithinArrivalDistanceIsReachedAtOnce) {
    Movement& m = Puppet(AnimalCategory::Hare, {50, 50});
    struct Case {
        bool flying;
        float offset;
        bool finished;
    } cases[] = {{false, 0.45f, true}, {false, 0.55f, false}, {true, 0.09f, true}, {true, 0.2f, false}};
    for (const Case& c : cases) {
        // The flag alone selects the shorter distance, so the hare can stand in for a flying
        // animal.
        m.isFlying = c.flying;
        m.WalkTo(m.position + Vector3(c.offset, 0, 0));
        EXPECT_EQ(m.finished, c.finished) << "flying " << c.flying << ", offset " << c.offset;
    }
    m.isFlying = false;
    m.WalkTo(m.position + Vector3(0.3f, 0, 0));
    // Cleared so that any steering added by the next frame would show.
    m.targetVelocity = Vector3(0);
    Frame();
    EXPECT_EQ(m.targetVelocity, Vector3(0)) << "no steering toward a reached target";
}

// An order to the animal's own place counts as reached at once, which makes it the way to say
// stop. The speed then falls by 10 x 0.1 = 1 in each tenth of a second.
TEST_F(MovementTest, OrderedToItsOwnPlaceARunningAnimalBrakesAtTenUnitsASecondSquared) {
    Movement& m = Puppet(AnimalCategory::Deer, {20, 50});
    Face(m, 90);
    m.RunTo({80, 0, 50});
    Run(2);
    const float v0 = glm::length(m.velocity);
    // Enough speed that both braking checks, 1 and 2 units below it, are taken while the deer is
    // still moving.
    ASSERT_GT(v0, 2.5f);
    m.WalkTo(m.position);
    ASSERT_TRUE(m.finished);
    Run(0.1f);
    EXPECT_NEAR(glm::length(m.velocity), v0 - 1.0f, 0.2f);
    Run(0.1f);
    EXPECT_NEAR(glm::length(m.velocity), v0 - 2.0f, 0.2f);
    Run(1);
    // Exactly 0: the braking ends at a standstill and does not push the animal backward.
    EXPECT_EQ(glm::length(m.velocity), 0);
}

// An animal stopped with no speed left (pushed to a halt, then ordered to its own place) after its
// whiskers had found a wall: the target velocity it had is braked away and the wall is forgotten, so
// a slow turn of its own (an eater turning to its food at 20 degrees a second) brings it round instead
// of the old heading pulling it back at the full turn rate.
TEST_F(MovementTest, AStoppedAnimalForgetsItsOldHeadingAndTheWall) {
    Movement& m = Puppet(AnimalCategory::Deer, {50, 50});
    Face(m, 136);
    const float old = 200 * engine::Mathf::Deg2Rad;
    // Headings count from +z, so the sine gives x and the cosine z. The length of 3 is what the
    // braking below works on.
    m.targetVelocity = 3.0f * Vector3(std::sin(old), 0, std::cos(old));  // toward 200 degrees
    m.velocity = Vector3(0);
    m.velocityMagnitude = 0;
    // Set by hand, as if all whiskers had touched something, to show that a finished move clears
    // it.
    m.inFrontOfWall = true;
    m.WalkTo(m.position);
    ASSERT_TRUE(m.finished);
    Run(0.1f);
    EXPECT_NEAR(glm::length(m.targetVelocity), 2.0f, 0.05f) << "braked at 10 units a second";
    EXPECT_FALSE(m.inFrontOfWall);
    // Braking 3 units at 10 a second takes 0.3 s, and 0.35 s have now passed, so nothing of the
    // old heading is left.
    Run(0.25f);
    EXPECT_EQ(m.targetVelocity, Vector3(0));
    const Vector3 food = m.position + Vector3(std::sin(41 * engine::Mathf::Deg2Rad), 0, std::cos(41 * engine::Mathf::Deg2Rad));
    for (float t = 0; t < 6; t += Step) {
        // The turn is limited to 20 / 60 = a third of a degree per call, so it must be repeated
        // before each frame. Six seconds leave more than a second after arrival, in which the
        // heading has to hold.
        m.LookAt(food, 20 * Step);
        Frame();
    }
    EXPECT_NEAR(engine::Mathf::DeltaAngle(m.eulerAngles.y, 41), 0, 0.5f) << "95 degrees at 20 a second: there in 4.75 s";
}

// Turning round and round keeps the heading in [0, 360), and the measured turn rate is the short way
// across north.
TEST_F(MovementTest, TheHeadingStaysWithinOneTurn) {
    Movement& m = Puppet(AnimalCategory::Hare, {50, 50});
    // Close to north, so that the very first turn crosses from 360 to 0.
    Face(m, 350);
    // Without this the hare, having hardly any speed, would turn at a small fraction of its rate.
    m.extraRotationMultiplier = 1;
    float turned = 0;
    for (int i = 0; i < 8; ++i) {
        // A target always 90 degrees to the right: the hare turns at its walking rate, clockwise.
        const float ahead = (m.eulerAngles.y + 90) * engine::Mathf::Deg2Rad;
        // Target and wanted velocity are both moved on each round, because the hare has meanwhile
        // turned toward the old ones.
        m.UpdateTarget(m.position + 10.0f * Vector3(std::sin(ahead), 0, std::cos(ahead)));
        m.targetVelocity = Vector3(std::sin(ahead), 0, std::cos(ahead));
        const float before = m.eulerAngles.y;
        Run(0.5f);
        // DeltaAngle takes the short way round, so going from 350 to 20 adds 30, not -330. That
        // holds as long as a round turns less than 180 degrees, and the target is just 90 away.
        turned += engine::Mathf::DeltaAngle(before, m.eulerAngles.y);
        EXPECT_GE(m.eulerAngles.y, 0);
        EXPECT_LT(m.eulerAngles.y, 360);
        EXPECT_GE(m.RotationVelocity, 0) << "clockwise, also across north";
        EXPECT_LE(m.RotationVelocity, m.rotationRunSpeed + 1e-3f);
    }
    EXPECT_GT(turned, 360) << "more than a whole turn";
}

// Each case runs a single update and compares the angle turned with walking rate x frame time x
// multiplier. A negative extra multiplier leaves the choice to the movement: 0.01 when standing, 1
// when walled in; a value of 2 is used as given.
TEST_F(MovementTest, AStandingAnimalTurnsAtAHundredthOfItsRateUnlessWalledInOrHurried) {
    struct Case {
        const char* name;
        float extra;
        bool walled;
        float multiplier;
    } cases[] = {{"standing", -1, false, 0.01f}, {"hurried", 2, false, 2}, {"walled in", -1, true, 1}};
    for (const Case& c : cases) {
        // The case's index sets the place, z = 30, 40 and 50, because the foxes of earlier cases
        // are still in the world.
        Movement& m = Puppet(AnimalCategory::Fox, {30, 30 + 10 * static_cast<float>(&c - cases)});
        Face(m, 0);
        m.RealVelocityMagnitude = 0;
        m.extraRotationMultiplier = c.extra;
        m.UpdateTarget(m.position + Vector3(10, 0, 0));  // 90 degrees to the right
        if (c.walled) {
            // All three whiskers are marked as touching, and the check timer is put back to 0 so
            // that these marks are what the update goes by.
            m.hit_left = m.hit_right = m.hit_forward = true;
            m.checkCollisionTime = 0;
        }
        const float before = m.eulerAngles.y;
        // Called directly rather than through a frame, so exactly one turning step is measured.
        m.Update();
        const float expected = m.rotationWalkSpeed * engine::Time::deltaTime * c.multiplier;
        // The sign is dropped because the walled-in fox may turn away from its target, and just
        // the rate is under test.
        EXPECT_NEAR(std::fabs(engine::Mathf::DeltaAngle(before, m.eulerAngles.y)), expected, 1e-3f) << c.name;
    }
}

// The touches are written in by hand and the heading is read back for travel along +x, which is 90
// degrees.
TEST_F(MovementTest, WhiskersChooseTheWayByWhatTheyTouch) {
    Movement& m = Puppet(AnimalCategory::Hare, {50, 50});
    m.finished = false;
    m.RealVelocityMagnitude = 0;  // shortest whiskers: length 2, side factor 0.2
    // The dodging side for something straight ahead: left here, so 90 becomes 45.
    m.lefti = true;
    struct Case {
        bool left, right, front;
        float heading;
        bool wall;
    } cases[] = {
        {false, false, false, 90, false}, {false, false, true, 45, false},  {false, true, false, 80.5377f, false},
        {false, true, true, 0, false},    {true, false, false, 99.4623f, false}, {true, false, true, 135, false},
        {true, true, false, 90, false},   {true, true, true, -90, true},
    };
    for (const Case& c : cases) {
        m.hit_left = c.left, m.hit_right = c.right, m.hit_forward = c.front;
        m.checkCollisionTime = 0;
        // A touch on one side bends the way 9.46 degrees to the other. Front and right together
        // turn it 90 left, front and left 45 right. With both sides but not the front touched it
        // goes straight on. All three turn it back to -90, the one case that counts as a wall.
        const float heading = m.CollisionAvoidance(Vector3(3, 0, 0));
        EXPECT_NEAR(heading, c.heading, 1e-3f) << c.left << c.right << c.front;
        EXPECT_EQ(m.inFrontOfWall, c.wall);
    }
    m.lefti = false;
    // Just the front touches again, but with the other side chosen the 45 degrees are added: 90 +
    // 45 = 135.
    m.hit_left = m.hit_right = false, m.hit_forward = true;
    EXPECT_NEAR(m.CollisionAvoidance(Vector3(3, 0, 0)), 135, 1e-3f) << "the other dodging side";
}

TEST_F(MovementTest, AWhiskerLeavingTheMapIsBlockedAndOneIntoAStemToo) {
    Movement& m = Puppet(AnimalCategory::Hare, {1.2f, 50});
    // The argument is an offset from the animal: from x = 1.2 the whisker ends at -1.8, off the
    // map, while the one to the right ends at 4.2, on free ground.
    EXPECT_TRUE(m.Raycast({-3, 0})) << "nothing is there but the edge";
    EXPECT_FALSE(m.Raycast({3, 0}));
    ASSERT_TRUE(Plant({5, 50}));
    // From 1.2 to 6.2 the whisker passes through the stem at x = 5; the next one runs along z,
    // away from it.
    EXPECT_TRUE(m.Raycast({5, 0}));
    EXPECT_FALSE(m.Raycast({0, 3}));
}

// The tree stands right on the line from the bear to its target, so the straight way is blocked
// and it has to go round.
TEST_F(MovementTest, AnAnimalWalksAroundATreeAndNeverThroughItsStem) {
    TreeObjectInstance* tree = Plant({45, 50});
    ASSERT_TRUE(tree);
    Movement& m = Puppet(AnimalCategory::Bear, {40, 50});
    Face(m, 90);
    m.RunTo({52, 0, 50});
    // Stem and body radius together, less 0.05 of slack for a brush past the bark.
    const float clearance = tree->CollisionRadius + m.radius - 0.05f;
    float closest = 1e9f;
    for (int i = 0; i < 60 * 20 && !m.finished; ++i) {
        Frame();
        // The smallest distance over the whole walk, measured flat on the map, so passing through
        // the stem on any one frame would show at the end.
        closest = std::min(closest, glm::length(Vec2::XZ(m.position) - tree->CollisionPosition));
    }
    EXPECT_TRUE(m.finished) << "stopped at " << m.position.x << ", " << m.position.z;
    EXPECT_GE(closest, clearance);
}

// The target lies beyond the left edge. RunTo returns the place it really heads for, moved in to
// one body radius from the edge, and the wolf must keep that same margin on each of the 30 s of
// frames.
TEST_F(MovementTest, AlongTheBorderTheAnimalStaysOnTheMap) {
    Movement& m = Puppet(AnimalCategory::Wolf, {3, 20});
    const Vector3 target = m.RunTo({-10, 0, 80});
    EXPECT_FLOAT_EQ(target.x, m.radius) << "a target off the map is clamped onto it";
    for (int i = 0; i < 60 * 30; ++i) {
        Frame();
        ASSERT_GE(m.position.x, m.radius - 1e-3f);
        ASSERT_LE(m.position.x, world->Size - m.radius + 1e-3f);
        ASSERT_GE(m.position.z, m.radius - 1e-3f);
    }
    // The whiskers feel the wall beside the target, so the animal stops a little short of it.
    EXPECT_LT(Vec3::Distance(m.position, target), 2.5f);
}

// Links between animals are set by hand and one partner is then removed while the other is
// running. First the quarry goes, then, with a new pair, the predator.
TEST_F(MovementTest, AQuarryOrPredatorRemovedMidWayReadsAsNone) {
    AnimalGameObject* fox = SpawnStarted(AnimalCategory::Fox, {40, 40});
    AnimalGameObject* hare = SpawnStarted(AnimalCategory::Hare, {44, 40});
    ASSERT_TRUE(fox && hare);
    fox->animalBehaviour->SetEnabled(false);
    hare->animalBehaviour->SetEnabled(false);
    fox->Movement->quarry = hare->Movement;
    hare->Movement->prosecutor = fox->Movement;
    // They run in opposite directions, so neither reaches the other before the removal.
    fox->Movement->RunTo({90, 0, 40});
    hare->Movement->RunTo({10, 0, 40});
    Run(0.5f);
    ac->RemoveAnimal(hare->AnimalInstance);
    // These frames steer with the partner gone, the moment at which a link still held would do
    // harm.
    Run(1);
    EXPECT_FALSE(fox->Movement->quarry);
    // A place worked out from an animal that is gone could turn into a number that is not finite
    // and stay so.
    EXPECT_TRUE(std::isfinite(fox->Movement->position.x) && std::isfinite(fox->Movement->position.z));
    const Vector3 before = fox->Movement->position;
    Run(1);
    EXPECT_GT(glm::length(fox->Movement->position - before), 1) << "it goes on to its own target";

    AnimalGameObject* deer = SpawnStarted(AnimalCategory::Deer, {60, 60});
    AnimalGameObject* wolf = SpawnStarted(AnimalCategory::Wolf, {64, 60});
    deer->animalBehaviour->SetEnabled(false);
    deer->Movement->prosecutor = wolf->Movement;
    deer->Movement->RunTo({60, 0, 90});
    Run(0.3f);
    ac->RemoveAnimal(wolf->AnimalInstance);
    Run(1);
    EXPECT_FALSE(deer->Movement->prosecutor);
}

// The hares are 2 and 3.5 units from the fox. UpdateNeighbours is called directly instead of
// waiting for the movement's own turn, and it fills in the links of the animal it is called on, so
// the far hare needs its own call to see the fox.
TEST_F(MovementTest, NeighbourChecksPickTheNearestPredatorAndPrey) {
    AnimalGameObject* fox = SpawnStarted(AnimalCategory::Fox, {50, 50});
    AnimalGameObject* nearHare = SpawnStarted(AnimalCategory::Hare, {52, 50});
    AnimalGameObject* farHare = SpawnStarted(AnimalCategory::Hare, {50, 53.5f});
    fox->Movement->UpdateNeighbours();
    ASSERT_EQ(fox->Movement->chaseNeighbours.size(), 2u);
    EXPECT_EQ(fox->Movement->chaseNeighbours.front(), nearHare);
    EXPECT_EQ(fox->Movement->quarry, nearHare->Movement);
    farHare->Movement->UpdateNeighbours();
    EXPECT_EQ(farHare->Movement->prosecutor, fox->Movement);
    // The hares are prey, not company: with no second fox around the flock list stays empty.
    EXPECT_TRUE(fox->Movement->flockNeighbours.empty());
}

TEST_F(MovementTest, ADyingAnimalIsNotHeldBackFromTheEdge) {
    AnimalGameObject* a = SpawnStarted(AnimalCategory::Hare, {1.5f, 50});
    Movement& m = *a->Movement;
    Face(m, -90);
    // Given a speed by hand, so that the hare counts as heading for the edge 1.5 units in front of
    // it.
    m.velocityMagnitude = 3;
    const Vector3 push = m.AvoidWalls();
    EXPECT_GT(push.x, 0) << "pushed back inward";
    // Halfway along the edge the other borders are far off, so the push has no sideways part.
    EXPECT_EQ(push.z, 0);
    a->GoDie();
    EXPECT_EQ(m.AvoidWalls(), Vector3(0));
}

TEST_F(MovementTest, InDeepWaterTheAnimalFloatsLevelAtSwimmingHeight) {
    // Digs until the middle is 4 below the water, 20 strokes at the most; the check after it
    // accepts 3, in case the ground gave way less.
    for (int i = 0; i < 20 && NatureLib::GetDepth(50, 50) > world->WaterLevel - 4; ++i)
        NatureLib::ToolRaise(50, 50, 9, -1.6f, 0.15f, 0.5f);
    ASSERT_LT(NatureLib::GetDepth(50, 50), world->WaterLevel - 3);
    Movement& m = Puppet(AnimalCategory::Deer, {49, 50});
    Face(m, 90);
    // A walk of 2 units across the middle keeps the deer over the deep part for the whole 3 s.
    m.WalkTo({51, 0, 50});
    Run(3);
    EXPECT_FLOAT_EQ(m.swimingBlend, 1);
    // The body hangs one and a half radii under the surface, scaled with the animal: a radius of
    // 0.4 at scale 1 would put it 0.6 below.
    const float expected = world->WaterLevel - m.radius * 1.5f * m.animalGameObject->BoneScaleFor(TransformType::Overall);
    EXPECT_NEAR(m.position.y, expected, 1e-3f);
    // Angles may read just under 360 when the body tips slightly the other way, so they are
    // compared as differences from 0.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(0, m.eulerAngles.x), 0, 0.5f);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(0, m.eulerAngles.z), 0, 2.0f);
    EXPECT_TRUE(m.IsSwiming());
}

// The hill is raised ahead of the hare, which starts at its foot and walks up; 1.5 s later it is
// still on the slope.
TEST_F(MovementTest, OnASlopeTheBodyPitchesAndTheSpeedEasesOff) {
    for (int i = 0; i < 6; ++i) NatureLib::ToolRaise(50, 56, 7, 1.4f, 0.15f, 0.5f);
    Movement& m = Puppet(AnimalCategory::Hare, {50, 50});
    Face(m, 0);
    m.WalkTo({50, 0, 55});
    Run(1.5f);
    ASSERT_LT(m.surfaceRotation, -5) << "uphill ahead: nose up";
    // The speed is scaled by the cosine of half the slope: at 20 degrees that is cos 10 = 0.985,
    // so gentle slopes cost little.
    EXPECT_NEAR(m.movementCorrectorDueToRotation, std::fabs(std::cos(m.surfaceRotation * 0.5f * engine::Mathf::Deg2Rad)), 1e-4f);
    EXPECT_LT(engine::Mathf::DeltaAngle(0, m.eulerAngles.x), -2);
    EXPECT_NEAR(m.position.y, NatureLib::GetDepth(m.position.x, m.position.z), 1e-3f) << "feet on the ground";
}

}  // namespace
}  // namespace florimo::testing
