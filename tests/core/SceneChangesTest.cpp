// Scene changes made from inside a pass (Update, LateUpdate, FixedUpdate, a sequence step, an event
// handler, OnDestroy) and exceptions thrown by component callbacks. The sanitized build turns any
// touch of freed memory here into a failure.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {
// Shared by all tests here and outside the fixture, so OnDestroy can append to it whatever is
// being torn down. Object names repeat from case to case, so a loop that counts calls has to clear
// it between cases.
std::vector<std::string> changeCalls;

// A component whose callbacks can be given behaviour by the test; it records OnDestroy.
class Hooked : public Component {
public:
    explicit Hooked(std::string t = "h") : tag(std::move(t)) {}
    std::string tag;
    // An empty function means the callback does nothing. The functions live inside the component,
    // so an action that freed its component at once would also free the closure that is still
    // running.
    std::function<void(Hooked&)> onStart, onFixedUpdate, onUpdate, onLateUpdate, onDestroy;
    int updates = 0, lateUpdates = 0;
    int touched = 0;  // written after an action, to catch an action that freed this component

    void Start() override {
        if (onStart) onStart(*this);
    }
    void FixedUpdate() override {
        if (onFixedUpdate) onFixedUpdate(*this);
    }
    void Update() override {
        // Counted before the hook runs, so a frame whose hook destroys this object still shows up
        // in the count.
        ++updates;
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override {
        ++lateUpdates;
        if (onLateUpdate) onLateUpdate(*this);
    }
    void OnDestroy() override {
        // Recorded before the hook, so the call is on record even if the hook destroys this same
        // object again.
        changeCalls.push_back(tag + ".OnDestroy");
        if (onDestroy) onDestroy(*this);
    }
};

// Matches the whole string, for example "victim.OnDestroy". Comparing with 1 shows both that the
// call was made and that it was not repeated.
int Count(const std::string& call) { return static_cast<int>(std::count(changeCalls.begin(), changeCalls.end(), call)); }

class SceneChangesTest : public ::testing::Test {
protected:
    void SetUp() override {
        changeCalls.clear();
        Log::SetEcho(false);
        // The handler holds this fixture by pointer and must be dropped in TearDown. Members are
        // destroyed in reverse order, so logged goes before runtime, and a handler still
        // subscribed then would write into a dead vector.
        logId = Log::Subscribe([this](const LogEntry& e) { logged.push_back(e); });
    }
    void TearDown() override { Log::Unsubscribe(logId); }

    Hooked& Make(const std::string& name, Transform* parent = nullptr) {
        // The name serves as both object name and tag, which lets a test look up
        // Count("a.OnDestroy") for the object it made as "a".
        return scene().CreateGameObject(name, parent).AddComponent<Hooked>(name);
    }
    // Asked for anew on each call because LoadScene replaces the active scene; a stored reference
    // would go stale.
    Scene& scene() { return runtime.ActiveScene(); }

    Runtime runtime;
    std::vector<LogEntry> logged;
    int logId = 0;
};
}  // namespace

// --- Changes from OnDestroy ---

TEST_F(SceneChangesTest, AddComponentFromOnDestroyLeavesTheFollowingSiblingIntact) {
    auto& go = scene().CreateGameObject("host");
    auto& first = go.AddComponent<Hooked>("first");
    go.AddComponent<Hooked>("second");
    go.AddComponent<Hooked>("third");  // with the transform, the component list is full: adding grows it
    Ref<GameObject> host(&go);
    // The two additions happen while the host's components are being torn down, with "second" and
    // "third" still to come. If the teardown kept an iterator or reference into the list, the
    // growth would leave it dangling.
    first.onDestroy = [](Hooked& h) {
        h.gameObject().AddComponent<Hooked>("late1");
        h.gameObject().AddComponent<Hooked>("late2");
    };
    runtime.Step(0.02f);
    // Destroy only marks the object: the teardown, with its OnDestroy calls, is checked after the
    // next Step.
    Destroy(&go);
    runtime.Step(0.02f);
    EXPECT_EQ(Count("second.OnDestroy"), 1);
    EXPECT_EQ(Count("third.OnDestroy"), 1);
    EXPECT_FALSE(host);
    EXPECT_EQ(scene().ObjectCount(), 0u);
}

TEST_F(SceneChangesTest, DestroyImmediateFromOnDestroy) {
    // A tears down an object of the same tree while it is being destroyed itself.
    struct Case {
        const char* name;
        bool victimIsSelf;  // A destroys its own object instead of its sibling
        bool byTeardown;    // the tree goes with its scene rather than by Destroy
    };
    for (Case c : {Case{"sibling, destroyed parent", false, false}, Case{"sibling, scene teardown", false, true},
                   Case{"own object, destroyed parent", true, false}}) {
        SCOPED_TRACE(c.name);
        changeCalls.clear();
        runtime.Scenes().RegisterScene("Next", [](Scene&) {});
        auto& parent = Make("parent");
        auto& a = Make("a", &parent.transform());
        // Made after "a", so it is the sibling whose turn is still to come when the hook of "a"
        // destroys it.
        auto& b = Make("b", &parent.transform());
        Ref<GameObject> bRef(&b.gameObject());
        GameObject* victim = c.victimIsSelf ? &a.gameObject() : &b.gameObject();
        // The victim is captured by value because the hook runs later, inside Step. In the sibling
        // cases "b" is torn down from within the teardown of its parent, which must then not visit
        // it again; in the last case "a" re-enters its own destruction.
        a.onDestroy = [victim](Hooked& h) { h.gameObject().scene().DestroyImmediate(victim); };
        runtime.Step(0.02f);
        if (c.byTeardown)
            runtime.Scenes().LoadScene("Next");
        else
            Destroy(&parent.gameObject());
        runtime.Step(0.02f);
        // A count of 2 would mean that the nested and the outer teardown both handled the object;
        // 0 would mean that each left it to the other.
        EXPECT_EQ(Count("a.OnDestroy"), 1);
        EXPECT_EQ(Count("b.OnDestroy"), 1);
        EXPECT_EQ(Count("parent.OnDestroy"), 1);
        EXPECT_FALSE(bRef);
        // The active scene is fetched again, since the teardown case has replaced it by "Next".
        // The case after that builds its tree in the new scene.
        EXPECT_EQ(runtime.ActiveScene().ObjectCount(), 0u);
    }
}

// --- Changes from the frame's passes, sequences and event handlers ---

namespace {
enum class Where { FixedUpdate, Update, LateUpdate, Sequence, Event };

// The action is taken by value so that the coroutine frame owns a copy that survives the wait.
// Only a raw pointer to the component is kept, and the write after the action touches it even when
// the action has just destroyed its object.
Sequence ActNextFrame(Hooked* self, std::function<void(Hooked&)> action) {
    co_await NextFrame{};
    action(*self);
    self->touched = 1;
}
}  // namespace

TEST_F(SceneChangesTest, CreatingAndDestroyingFromAnyPassKeepsTheOthersRunning) {
    struct Action {
        const char* name;
        std::function<void(Hooked& actor, GameObject& victim)> run;
        // What must hold after three frames: whether the actor and the victim are gone, and
        // whether an object named "born" exists.
        bool actorGone, victimGone, born;
    };
    const std::vector<Action> actions = {
        {"destroy own object at once",
         [](Hooked& a, GameObject&) { a.gameObject().scene().DestroyImmediate(&a.gameObject()); }, true, false, false},
        {"destroy a later object at once", [](Hooked& a, GameObject& v) { a.gameObject().scene().DestroyImmediate(&v); },
         false, true, false},
        {"create one object and destroy another at once",
         [](Hooked& a, GameObject& v) {
             Scene& s = a.gameObject().scene();
             // Eight additions in a row give the lists that the running pass walks good reason to
             // grow and move, and the removal that follows then changes them a second time.
             for (int i = 0; i < 8; ++i) s.CreateGameObject("born").AddComponent<Hooked>("born");
             s.DestroyImmediate(&v);
         },
         false, true, true},
        {"create objects and destroy another at the end of the frame",
         [](Hooked& a, GameObject& v) {
             Scene& s = a.gameObject().scene();
             for (int i = 0; i < 8; ++i) s.CreateGameObject("born").AddComponent<Hooked>("born");
             Destroy(&v);
         },
         false, true, true},
    };
    const std::vector<std::pair<Where, const char*>> places = {{Where::FixedUpdate, "FixedUpdate"},
                                                               {Where::Update, "Update"},
                                                               {Where::LateUpdate, "LateUpdate"},
                                                               {Where::Sequence, "a sequence step"},
                                                               {Where::Event, "an event handler"}};
    // Each of the five places is combined with each of the four actions, giving 20 cases, each
    // with its own objects and event.
    for (auto& [where, placeName] : places) {
        for (const Action& action : actions) {
            SCOPED_TRACE(std::string(action.name) + " from " + placeName);
            Event<> announce;
            auto& announcer = Make("announcer");
            // The hook refers to a local event of this loop body, so the announcer must be gone
            // before the body ends. The scene change at the bottom sees to that.
            announcer.onUpdate = [&announce](Hooked&) { announce.Invoke(); };
            // The bystanders k1, k2 and k3 are made before, between and after the actor and the
            // victim, so a pass that loses its place when either is removed shows up in their
            // counts.
            auto& k1 = Make("k1");
            auto& actor = Make("actor");
            auto& k2 = Make("k2");
            auto& victim = Make("victim");
            auto& k3 = Make("k3");
            Ref<Component> actorRef(&actor), k1Ref(&k1), k2Ref(&k2), k3Ref(&k3);
            Ref<GameObject> victimRef(&victim.gameObject());
            GameObject* victimObject = &victim.gameObject();
            bool done = false;
            // Runs the action a single time. The flag is set before the action, so neither later
            // frames nor a nested call can use the victim pointer again after the victim is gone.
            // The write to h afterwards demands that a component destroyed at once keeps its
            // memory until the running callback has returned.
            auto once = [&, run = action.run](Hooked& h) {
                if (done) return;
                done = true;
                run(h, *victimObject);
                h.touched = 1;
            };
            switch (where) {
                case Where::FixedUpdate: actor.onFixedUpdate = once; break;
                case Where::Update: actor.onUpdate = once; break;
                case Where::LateUpdate: actor.onLateUpdate = once; break;
                case Where::Sequence:
                    // Start runs in the first step and the sequence waits one frame, so the action
                    // happens in the second. The closure is copied into the sequence there, while
                    // the local original is still alive.
                    actor.onStart = [&](Hooked& h) { h.StartCoroutine(ActNextFrame(&h, once)); };
                    break;
                case Where::Event: break;
            }
            auto token = announce.Subscribe([&] {
                // The announcer raises the event in every frame. Once the actor has been destroyed
                // the plain reference to it is dead, so the Ref is tested before the reference is
                // used.
                if (where == Where::Event && actorRef) once(actor);
            });
            runtime.Step(0.025f);
            runtime.Step(0.025f);
            runtime.Step(0.025f);
            // Without this check a case whose action never ran could pass on the bystanders'
            // counts alone.
            EXPECT_TRUE(done);
            for (Hooked* k : {&k1, &k2, &k3}) {
                // Three steps must give exactly three calls: 2 means a bystander was skipped while
                // the list changed, 4 that it was visited twice.
                EXPECT_EQ(k->updates, 3) << k->tag;
                EXPECT_EQ(k->lateUpdates, 3) << k->tag;
            }
            EXPECT_EQ(static_cast<bool>(actorRef), !action.actorGone);
            EXPECT_EQ(static_cast<bool>(victimRef), !action.victimGone);
            GameObject* born = scene().Find("born");
            EXPECT_EQ(born != nullptr, action.born);
            if (born && where != Where::Sequence) {
                EXPECT_GE(born->GetComponent<Hooked>()->updates, 1);
            }
            EXPECT_EQ(Count("victim.OnDestroy"), action.victimGone ? 1 : 0);
            // A fresh scene for the next case, while this case's event still exists.
            runtime.Scenes().RegisterScene("Empty", [](Scene&) {});
            runtime.Scenes().LoadScene("Empty");
            runtime.Step(0.025f);
            // Cleared after the step, because unloading the scene records OnDestroy for the
            // survivors. The first action leaves the victim alive, so its unload adds a
            // "victim.OnDestroy" that would turn the next case's expected 1 into 2.
            changeCalls.clear();
        }
    }
}

TEST_F(SceneChangesTest, DestroyImmediateOfManyObjectsFromUpdate) {
    // The pass must neither skip nor repeat a component when the list under it shrinks.
    std::vector<Hooked*> all;
    for (int i = 0; i < 6; ++i) all.push_back(&Make("k" + std::to_string(i)));
    std::vector<GameObject*> victims;
    // The victims sit between two groups of six survivors. Removing them moves k6 to k11 to new
    // places while the Update of k2 is still on the stack.
    for (int i = 0; i < 4; ++i) victims.push_back(&Make("victim").gameObject());
    for (int i = 0; i < 6; ++i) all.push_back(&Make("k" + std::to_string(6 + i)));
    all[2]->onUpdate = [&](Hooked& h) {
        if (victims.empty()) return;
        for (GameObject* v : victims) h.gameObject().scene().DestroyImmediate(v);
        // Emptied so that the freed pointers cannot be used by a later Update.
        victims.clear();
    };
    runtime.Step(0.02f);
    for (Hooked* k : all) EXPECT_EQ(k->updates, 1) << k->tag;
    // 16 objects were made and 4 destroyed.
    EXPECT_EQ(scene().ObjectCount(), 12u);
}

// --- Exceptions from callbacks ---

namespace {
enum class Throws { Awake, OnEnable, Start, FixedUpdate, Update, LateUpdate, Sequence };

// Throws from the one callback chosen at construction and behaves normally in the others, so each
// case isolates a single entry point from the engine into user code.
class Thrower : public Component {
public:
    explicit Thrower(Throws w) : where(w) {}
    Throws where;
    int updates = 0;
    void Awake() override { Maybe(Throws::Awake); }
    void OnEnable() override { Maybe(Throws::OnEnable); }
    void Start() override {
        Maybe(Throws::Start);
        if (where == Throws::Sequence) StartCoroutine(Fails());
    }
    void FixedUpdate() override { Maybe(Throws::FixedUpdate); }
    void Update() override {
        // Counted before the throw, so the Update case ends with 1 rather than 0.
        ++updates;
        Maybe(Throws::Update);
    }
    void LateUpdate() override { Maybe(Throws::LateUpdate); }

private:
    void Maybe(Throws w) const {
        if (w == where) throw std::runtime_error("bad leaf");
    }
    // Static, so the coroutine frame holds no pointer to the component. The throw comes after a
    // wait and therefore reaches the code that resumes sequences, not the call to Start.
    static Sequence Fails() {
        co_await NextFrame{};
        throw std::runtime_error("bad leaf");
    }
};
}  // namespace

TEST_F(SceneChangesTest, AThrowingCallbackIsLoggedAndDisablesOnlyItsComponent) {
    struct Case {
        Throws where;
        const char* callback;
        int updatesBeforeDisabled;
    };
    // The last number follows from the order within a frame. Awake, OnEnable, Start and
    // FixedUpdate fail before the first Update, giving 0. LateUpdate fails after it, giving 1. The
    // sequence starts in frame 1 and fails in frame 2 once Update has run again, giving 2, and
    // frame 3 adds nothing.
    for (Case c : {Case{Throws::Awake, "Awake", 0}, Case{Throws::OnEnable, "OnEnable", 0}, Case{Throws::Start, "Start", 0},
                   Case{Throws::FixedUpdate, "FixedUpdate", 0}, Case{Throws::Update, "Update", 1},
                   Case{Throws::LateUpdate, "LateUpdate", 1}, Case{Throws::Sequence, "a timed sequence", 2}}) {
        SCOPED_TRACE(c.callback);
        logged.clear();
        auto& before = Make("before");
        auto& thrower = scene().CreateGameObject("oak sapling").AddComponent<Thrower>(c.where);
        // Shares the thrower's object, so its three updates prove that the component was disabled
        // and not the whole object.
        auto& sibling = thrower.gameObject().AddComponent<Hooked>("sibling");
        auto& after = Make("after");
        for (int i = 0; i < 3; ++i) runtime.Step(0.025f);

        // Exactly one entry over three frames also shows that the failed callback is not tried
        // again. It is an ASSERT because the next lines index the entry.
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].type, LogType::Exception);
        EXPECT_NE(logged[0].text.find("'oak sapling'"), std::string::npos) << logged[0].text;
        EXPECT_NE(logged[0].text.find(c.callback), std::string::npos) << logged[0].text;
        EXPECT_EQ(logged[0].exceptionText, "bad leaf");
        EXPECT_FALSE(thrower.Enabled());
        EXPECT_FALSE(thrower.IsActiveAndEnabled());
        EXPECT_EQ(thrower.updates, c.updatesBeforeDisabled);
        for (Hooked* h : {&before, &sibling, &after}) {
            EXPECT_EQ(h->updates, 3) << h->tag;
            EXPECT_EQ(h->lateUpdates, 3) << h->tag;
        }
        Destroy(&before.gameObject());
        Destroy(&thrower.gameObject());
        Destroy(&after.gameObject());
        runtime.Step(0.025f);
    }
}

TEST_F(SceneChangesTest, AThrowingOnDestroyStillRemovesTheObject) {
    struct Bad : Component {
        void OnDestroy() override { throw std::logic_error("stuck root"); }
    };
    auto& go = scene().CreateGameObject("stump");
    // Added before "other", so its exception is raised while the sibling's OnDestroy is still due.
    // The teardown has to catch it per component, or "other" would miss its call and the object
    // would stay.
    go.AddComponent<Bad>();
    go.AddComponent<Hooked>("other");
    Ref<GameObject> ref(&go);
    Destroy(&go);
    runtime.Step(0.02f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Count("other.OnDestroy"), 1);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].text.find("'stump'"), std::string::npos);
    EXPECT_EQ(logged[0].exceptionText, "stuck root");
}
