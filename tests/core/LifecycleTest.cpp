/*
 * Pins down the order in which components receive their callbacks as objects are created, switched
 * on and off, destroyed and replaced along with their scene. Probe components write each callback
 * into one shared list, the tests move time with Step or RunFrames, and the list is compared with
 * the expected sequence. Clearing the list between steps separates what one frame did from what
 * came before. Because the list is global, the fixture empties it ahead of each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {
std::vector<std::string> calls;

// Logs each callback as its tag, a dot and the callback's name, so probes with different tags can
// be told apart in the one list.
class Probe : public Component {
public:
    explicit Probe(std::string t = "p") : tag(std::move(t)) {}
    std::string tag;
    void Awake() override { calls.push_back(tag + ".Awake"); }
    void OnEnable() override { calls.push_back(tag + ".OnEnable"); }
    void Start() override { calls.push_back(tag + ".Start"); }
    void Update() override { calls.push_back(tag + ".Update"); }
    void LateUpdate() override { calls.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(tag + ".OnDestroy"); }
};

// Creates a new probe object during its first Update, and optionally destroys it at once.
class Spawner : public Component {
public:
    // Read only inside Update, so a test may still set it after AddComponent, up to the first
    // Step.
    bool destroySpawned = false;
    bool done = false;
    void Update() override {
        // Limits the spawning to one object, so a second Step shows that object's own callbacks
        // without another newcomer's mixed in.
        if (done) return;
        done = true;
        auto& go = gameObject().scene().CreateGameObject("spawned");
        go.AddComponent<Probe>("s");
        // Runs in the same Update that created the object, so its whole life falls within one
        // frame.
        if (destroySpawned) Destroy(&go);
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        Log::SetEcho(false);
    }
    // The test framework makes a new fixture for each test, so each starts with its own runtime
    // and scene.
    Runtime runtime;
    // Asks for the active scene at each call, because loading another scene replaces it and a
    // stored reference would go stale.
    Scene& scene() { return runtime.ActiveScene(); }
};
}  // namespace

TEST_F(LifecycleTest, OrderOverTheLifeOfAComponent) {
    auto& go = scene().CreateGameObject("a");
    go.AddComponent<Probe>();
    // Awake and OnEnable run inside AddComponent, before any frame; Start waits for the first
    // Step.
    EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    runtime.Step(0.016f);
    EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"}));
    calls.clear();
    Destroy(&go);
    runtime.Step(0.016f);
    // Still updated in the frame it was destroyed in; removed at its end.
    EXPECT_EQ(calls, (std::vector<std::string>{"p.Update", "p.LateUpdate", "p.OnDisable", "p.OnDestroy"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringAFrameStartsNextFrame) {
    scene().CreateGameObject("spawner").AddComponent<Spawner>();
    runtime.Step(0.016f);
    // The newcomer wakes at once inside the running Update, but that frame does not start or
    // update it.
    EXPECT_EQ(calls, (std::vector<std::string>{"s.Awake", "s.OnEnable"}));
    calls.clear();
    runtime.Step(0.016f);
    EXPECT_EQ(calls, (std::vector<std::string>{"s.Start", "s.Update", "s.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedAndDestroyedInOneFrameNeverStarts) {
    scene().CreateGameObject("spawner").AddComponent<Spawner>().destroySpawned = true;
    runtime.Step(0.016f);
    // OnDisable and OnDestroy still arrive, although Start never ran. Clean-up code in them must
    // not count on Start.
    EXPECT_EQ(calls, (std::vector<std::string>{"s.Awake", "s.OnEnable", "s.OnDisable", "s.OnDestroy"}));
    EXPECT_EQ(scene().Find("spawned"), nullptr);
}

TEST_F(LifecycleTest, InactiveObjectWaitsForAwakeAndParentsDisableChildren) {
    auto& parent = scene().CreateGameObject("parent");
    auto& child = scene().CreateGameObject("child", &parent.transform());
    // Switched off before the probe is added. On an active object AddComponent would call Awake
    // straight away.
    parent.SetActive(false);
    child.AddComponent<Probe>();
    EXPECT_TRUE(calls.empty());
    parent.SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    calls.clear();
    // The child is disabled through its parent, but its own flag stays set, so switching the
    // parent on again is enough to bring it back.
    parent.SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"p.OnDisable"}));
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
}

TEST_F(LifecycleTest, DisabledComponentIsAwokenButNotUpdated) {
    auto& go = scene().CreateGameObject("a");
    // Callbacks are held back until EndBuild. Without this, AddComponent would call OnEnable
    // before SetEnabled(false) could take effect, and the list would contain it.
    scene().BeginBuild();
    auto& p = go.AddComponent<Probe>();
    p.SetEnabled(false);
    scene().EndBuild();
    runtime.Step(0.016f);
    EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake"}));
    calls.clear();
    // Awake does not run a second time. Start was not used up while the component was off, so it
    // comes now, before the first Update.
    p.SetEnabled(true);
    runtime.Step(0.016f);
    EXPECT_EQ(calls, (std::vector<std::string>{"p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"}));
}

TEST_F(LifecycleTest, PrefabAwakesAfterItsWholeTreeExists) {
    struct NeedsSibling : Component {
        bool sawSibling = false;
        // Looks for the probe at the moment of waking, so the flag records whether the rest of the
        // tree existed by then.
        void Awake() override { sawSibling = GetComponentInChildren<Probe>() != nullptr; }
    };
    Prefab prefab("thing", [](Scene& s) -> GameObject& {
        auto& root = s.CreateGameObject("thing");
        root.AddComponent<NeedsSibling>();
        // Added after NeedsSibling on purpose: if Awake ran during the building, the search would
        // find nothing.
        s.CreateGameObject("part", &root.transform()).AddComponent<Probe>();
        return root;
    });
    auto& go = scene().Instantiate(prefab, {1, 2, 3});
    EXPECT_TRUE(go.GetComponent<NeedsSibling>()->sawSibling);
    EXPECT_EQ(go.transform().Position(), Vector3(1, 2, 3));
}

TEST_F(LifecycleTest, DestroyIsDeferredAndTakesChildren) {
    auto& parent = scene().CreateGameObject("parent");
    auto& child = scene().CreateGameObject("child", &parent.transform());
    Ref<GameObject> parentRef(&parent), childRef(&child);
    Destroy(&parent);
    EXPECT_TRUE(parentRef);  // usable until the end of the frame
    EXPECT_EQ(scene().Find("child"), &child);
    runtime.Step(0.016f);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(scene().ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyWithDelayWaitsScaledSeconds) {
    auto& go = scene().CreateGameObject("a");
    Ref<GameObject> ref(&go);
    Destroy(&go, 0.5f);
    runtime.RunFrames(20, 0.02f);  // 0.4 s
    EXPECT_TRUE(ref);
    // Makes 26 frames in all, or 0.52 s, which is past the delay of 0.5 s.
    runtime.RunFrames(6, 0.02f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyedComponentLeavesItsObject) {
    auto& go = scene().CreateGameObject("a");
    auto& p = go.AddComponent<Probe>();
    runtime.Step(0.016f);
    calls.clear();
    // Destroys the component alone. It still gets its updates in this frame, and its object lives
    // on without it.
    Destroy(&p);
    runtime.Step(0.016f);
    EXPECT_EQ(calls, (std::vector<std::string>{"p.Update", "p.LateUpdate", "p.OnDisable", "p.OnDestroy"}));
    EXPECT_EQ(go.GetComponent<Probe>(), nullptr);
    EXPECT_TRUE(go.IsAlive());
}

TEST_F(LifecycleTest, ApplicationPauseReachesActiveComponents) {
    struct Pausable : Component {
        std::vector<bool> seen;
        void OnApplicationPause(bool paused) override { seen.push_back(paused); }
    };
    auto& p = scene().CreateGameObject("a").AddComponent<Pausable>();
    runtime.Step(0.016f);
    runtime.SetApplicationPaused(true);
    // Repeats the state already set, which must not be delivered again; hence two entries for
    // three calls.
    runtime.SetApplicationPaused(true);
    runtime.SetApplicationPaused(false);
    EXPECT_EQ(p.seen, (std::vector<bool>{true, false}));
}

TEST_F(LifecycleTest, ScenesLoadByNameAlsoInTheBackground) {
    runtime.Scenes().RegisterScene("Main", [](Scene& s) { s.CreateGameObject("world").AddComponent<Probe>(); });
    scene().CreateGameObject("loader").AddComponent<Probe>("l");
    runtime.Step(0.016f);
    calls.clear();
    auto op = runtime.Scenes().LoadSceneAsync("Main");
    ASSERT_TRUE(op);
    // Holds the finished load back: progress stops at 0.9 and the old scene stays active until
    // this is set to true.
    op->allowSceneActivation = false;
    runtime.RunFrames(3);
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(runtime.ActiveScene().Find("world"), nullptr);
    op->allowSceneActivation = true;
    // The switch happens within a step, not at the moment the flag is set.
    runtime.Step(0.016f);
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(runtime.ActiveScene().Name(), "Main");
    EXPECT_NE(runtime.ActiveScene().Find("world"), nullptr);
    EXPECT_EQ(runtime.ActiveScene().Find("loader"), nullptr);
    // Only its presence is checked, since replacing the scene also logs other callbacks around it.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "l.OnDestroy"), calls.end());
    // An unregistered name gives null in place of an operation, so callers have to check before
    // using the result.
    EXPECT_EQ(runtime.Scenes().LoadSceneAsync("Nowhere"), nullptr);
}
