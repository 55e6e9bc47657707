// Math, transforms, random stream, resources, preferences and the log.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {
// Exercises the engine's shared helpers: rotation and transform maths, the seeded random stream,
// the resource cache, saved preferences and events. Most of these are reached through static calls
// whose state outlives a single test, so the tests clear, reseed or repoint that state before they
// rely on it. Warnings are counted through a log subscription that refers to locals of the test
// and therefore has to be dropped before the test returns. Vectors are compared per component with
// a tolerance, since rotations leave rounding errors.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(MathTest, EulerAnglesRoundTripAndFollowTheHeadingConvention) {
    for (Vector3 e : {Vector3(10, 20, 30), Vector3(0, 90, 0), Vector3(45, 200, 10), Vector3(350, 10, 5)}) {
        Quaternion q = Quat::Euler(e);
        Quaternion back = Quat::Euler(Quat::ToEuler(q));
        // q and -q are the same rotation, so the absolute dot product is compared. The angles
        // themselves are not, because ToEuler may return another triple for the same rotation.
        EXPECT_NEAR(std::fabs(glm::dot(q, back)), 1.0f, 1e-5f) << e.x << " " << e.y << " " << e.z;
    }
    ExpectNear(Quat::Euler(0, 90, 0) * Vec::Forward, Vec::Right);  // heading 90 looks along +x
    // The direction has length 1.41, not 1: the rotation must depend on its heading alone.
    ExpectNear(Quat::LookRotation({1, 0, 1}) * Vec::Forward, glm::normalize(Vector3(1, 0, 1)));
    ExpectNear(Quat::LookRotation({0, 0, 1}) * Vec::Up, Vec::Up);
}

TEST(MathTest, TransformHierarchyKeepsWorldPoseWhenAsked) {
    Runtime runtime;
    Scene& s = runtime.ActiveScene();
    auto& parent = s.CreateGameObject("parent").transform();
    parent.SetPosition({10, 0, 0});
    parent.SetRotation(Quat::Euler(0, 90, 0));
    parent.SetLocalScale(Vector3(2));
    auto& child = s.CreateGameObject("child").transform();
    child.SetPosition({10, 0, 2});
    // With true the world pose is kept and the local values are worked out anew.
    child.SetParent(&parent, true);
    ExpectNear(child.Position(), {10, 0, 2});
    // The child is (0, 0, 2) from the parent in the world. Under a heading of 90 the parent's own
    // +x points along world -z, so this is -2 on its x axis, and the scale of 2 halves it to -1.
    ExpectNear(child.LocalPosition(), {-1, 0, 0});
    // Scale, then rotate, then move: (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0), then (12, 0, 0).
    ExpectNear(parent.TransformPoint({0, 0, 1}), {12, 0, 0});
    ExpectNear(parent.InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    auto& other = s.CreateGameObject("other").transform();
    other.SetLocalPosition({0, 0, 1});
    // With false the local values stay, so (0, 0, 1) is now read in the parent's space and the
    // object jumps to (12, 0, 0).
    other.SetParent(&parent, false);
    ExpectNear(other.Position(), {12, 0, 0});
    EXPECT_EQ(parent.Find("child"), &child);
    EXPECT_EQ(s.Find("parent/other"), &other.gameObject());
    Log::SetEcho(false);
    parent.SetParent(&child);  // a cycle is refused
    EXPECT_EQ(parent.Parent(), nullptr);
}

TEST(RandomTest, RangesHonourTheirBoundsAndTheSeedRepeats) {
    // A fixed seed makes the 2000 draws the same on each run, so seeing both ends is not left to
    // chance.
    Random::InitState(42);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        // The upper bound of the integer range is exclusive: 2 is the highest value and 3 must not
        // appear. The float range below may return either bound.
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawLow |= v == 0;
        sawHigh |= v == 2;
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty integer range gives its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::InitState(7);
    float a = Random::Value();
    // Seeding again restarts the stream, so the first value must match exactly, without a
    // tolerance.
    Random::InitState(7);
    EXPECT_EQ(a, Random::Value());
    EXPECT_NEAR(glm::length(Random::OnUnitSphere()), 1.0f, 1e-5f);
}

TEST(ResourcesTest, LoadsByPathAndTypeAndWarnsOncePerMissingPath) {
    Resources::Clear();
    int warnings = 0;
    int id = Log::Subscribe([&](const LogEntry& e) { warnings += e.type == LogType::Warning; });
    Log::SetEcho(false);
    int made = 0;
    // Registering must not run the factory; the first Load does, and the second is served without
    // another call. The lambda refers to the local counter, so it must not be run after this test
    // ends.
    Resources::RegisterFactory<int>("Numbers/seven", [&] {
        ++made;
        return std::make_shared<int>(7);
    });
    EXPECT_EQ(made, 0);
    EXPECT_EQ(*Resources::Load<int>("Numbers/seven"), 7);
    EXPECT_EQ(*Resources::Load<int>("Numbers/seven"), 7);
    EXPECT_EQ(made, 1);
    // The path exists but holds an int, so asking for a float counts as missing.
    EXPECT_EQ(Resources::Load<float>("Numbers/seven"), nullptr);
    EXPECT_EQ(Resources::Load<int>("Numbers/none"), nullptr);
    EXPECT_EQ(Resources::Load<int>("Numbers/none"), nullptr);
    // Three loads failed but only two warned: the float request and the first request for the
    // unknown path. The repeat is silent.
    EXPECT_EQ(warnings, 2);
    Log::Unsubscribe(id);
    Resources::Clear();
}

// Gives each test its own empty folder and points the preferences at a file in it that does not
// exist yet.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("florimo-prefs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes what a run that ended before TearDown may have left under the same name.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        file = (dir / "prefs.json").string();
        Prefs::SetPath(file);
        Log::SetEcho(false);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    std::string file;
};

TEST_F(PrefsTest, ValuesPersistAcrossReloads) {
    EXPECT_EQ(Prefs::GetInt("music", 1), 1);
    Prefs::SetInt("music", 0);
    Prefs::SetString("VeskTrellisBaseUrl", "https://example.invalid/");
    Prefs::SetPath(file);  // forget and reload
    // The default differs from the stored 0, so getting 0 proves that the value came back from the
    // file.
    EXPECT_EQ(Prefs::GetInt("music", 1), 0);
    EXPECT_EQ(Prefs::GetString("VeskTrellisBaseUrl"), "https://example.invalid/");
    EXPECT_EQ(Prefs::GetInt("VeskTrellisBaseUrl", 3), 3);  // wrong type reads as absent
    Prefs::DeleteKey("music");
    EXPECT_FALSE(Prefs::HasKey("music"));
}

TEST_F(PrefsTest, CorruptFileGivesDefaultsOneWarningAndIsReplaced) {
    // Three ways to be unusable: JSON that is cut off, valid JSON whose root is an array instead
    // of an object, and text that is not JSON.
    for (const char* junk : {"{\"music\": 0,", "[1, 2, 3]", "\x01\x02garbage"}) {
        { std::ofstream(file) << junk; }
        Prefs::SetPath(file);
        int warnings = 0;
        // Subscribed after SetPath, so the one warning has to come from the two reads below; the
        // second read must not warn again.
        int id = Log::Subscribe([&](const LogEntry& e) { warnings += e.type == LogType::Warning; });
        EXPECT_EQ(Prefs::GetInt("music", 1), 1) << junk;
        EXPECT_EQ(Prefs::GetString("x", "d"), "d");
        EXPECT_EQ(warnings, 1) << junk;
        Log::Unsubscribe(id);
        // Writing replaces the unusable file. The reload that follows must find the value there.
        Prefs::SetInt("save_to_photo", 1);
        Prefs::SetPath(file);
        EXPECT_EQ(Prefs::GetInt("save_to_photo", 0), 1) << junk;
    }
}

// A value of the wrong kind reads as absent with a warning naming it, and stays in the file when another
// preference is written.
TEST_F(PrefsTest, AValueOfTheWrongKindIsLoggedAndKept) {
    { std::ofstream(file) << R"({"music": 0.0, "save_to_photo": 0})"; }
    Prefs::SetPath(file);
    std::vector<std::string> warnings;
    int id = Log::Subscribe([&](const LogEntry& e) {
        if (e.type == LogType::Warning) warnings.push_back(e.text);
    });
    // 0.0 is a floating-point value in JSON, so the integer read gives the default 1, while the
    // plain 0 of the other key is accepted.
    EXPECT_EQ(Prefs::GetInt("music", 1), 1);
    EXPECT_EQ(Prefs::GetInt("save_to_photo", 1), 0);
    Log::Unsubscribe(id);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("'music'"), std::string::npos) << warnings[0];
    Prefs::SetInt("save_to_photo", 1);
    std::ifstream in(file);
    // The file is parsed directly, because Prefs would report the kept value as absent.
    const auto saved = nlohmann::json::parse(in);
    EXPECT_EQ(saved["music"], 0.0);
    EXPECT_EQ(saved["save_to_photo"], 1);
}

// A preferences path that is a folder, or lies below a plain file, cannot be written: the game gets its
// defaults, what it sets lasts for the run, each failed write is logged, and nothing is left behind.
TEST_F(PrefsTest, AFolderOrAnUnwritablePlaceGivesDefaultsAndTheValuesLastTheRun) {
    const std::filesystem::path folder = dir / "prefs-folder";
    // The nested folder is what must survive the attempts to write to its parent's path.
    std::filesystem::create_directories(folder / "inside");
    { std::ofstream(dir / "plain") << "x"; }
    for (const std::filesystem::path& p : {folder, dir / "plain" / "prefs.json"}) {
        SCOPED_TRACE(p.string());
        Prefs::SetPath(p.string());
        int warnings = 0;
        int id = Log::Subscribe([&](const LogEntry& e) { warnings += e.type == LogType::Warning; });
        // On the second pass this also shows that SetPath dropped the 0 set under the previous
        // path.
        EXPECT_EQ(Prefs::GetInt("music", 1), 1);
        Prefs::SetInt("music", 0);
        EXPECT_EQ(Prefs::GetInt("music", 1), 0);
        EXPECT_GE(warnings, 1);
        Log::Unsubscribe(id);
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder / "inside")) << "the folder keeps what it held";
    EXPECT_FALSE(std::filesystem::exists(folder.string() + ".part"));
    // Still the single character written above.
    EXPECT_EQ(std::filesystem::file_size(dir / "plain"), 1u);
}

TEST(EventTest, HandlersMayUnsubscribeWhileRaised) {
    Event<int> e;
    std::vector<int> seen;
    // Declared before the first handler, which captures it by reference, and filled in only after
    // that handler exists.
    Subscription second;
    Subscription first = e.Subscribe([&](int v) {
        seen.push_back(v);
        second.Reset();
    });
    second = e.Subscribe([&](int v) { seen.push_back(-v); });
    e.Invoke(1);
    e.Invoke(2);
    // There is no -1: the second handler was removed during the first Invoke before its turn came,
    // and must be skipped in that same call. The second Invoke resets an already empty
    // subscription, which must do no harm.
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(e.Count(), 1u);
}
