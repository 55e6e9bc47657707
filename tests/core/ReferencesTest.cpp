// Checked references and event subscriptions across the end of their targets and owners.
#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "src/foundation/SingleBehaviour.h"

using namespace engine;

namespace {
// Not derived from Component, so a Ref to it has to follow the target's lifetime through an
// unrelated base type.
struct IPerch {
    virtual ~IPerch() = default;
    virtual int Seats() const = 0;
};
struct Branch : Component, IPerch {
    int Seats() const override { return 2; }
};

class ReferencesTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEcho(false); }
    Runtime runtime;
    Scene& scene() { return runtime.ActiveScene(); }
};
}  // namespace

TEST_F(ReferencesTest, RefsReadEmptyOnceTheirTargetIsGone) {
    // One way for the target to end. The function is a plain pointer, so its lambdas get what they
    // need as arguments, and objectGoes tells whether the child object ends together with its
    // component.
    struct Case {
        const char* name;
        void (*end)(Runtime&, GameObject& parent, Branch& branch);
        bool objectGoes;
    };
    for (Case c : {Case{"component destroyed", [](Runtime& r, GameObject&, Branch& b) { Destroy(&b); r.Step(0.02f); }, false},
                   Case{"parent destroyed", [](Runtime& r, GameObject& p, Branch&) { Destroy(&p); r.Step(0.02f); }, true},
                   Case{"destroyed at once",
                        [](Runtime&, GameObject& p, Branch&) { p.scene().DestroyImmediate(&p); }, true},
                   Case{"scene replaced",
                        [](Runtime& r, GameObject&, Branch&) {
                            r.Scenes().RegisterScene("Other", [](Scene&) {});
                            r.Scenes().LoadScene("Other");
                            r.Step(0.02f);
                        },
                        true}}) {
        SCOPED_TRACE(c.name);
        auto& parent = runtime.ActiveScene().CreateGameObject("tree");
        auto& child = runtime.ActiveScene().CreateGameObject("bough", &parent.transform());
        auto& branch = child.AddComponent<Branch>();
        Ref<Branch> ref(&branch);
        // Made from another Ref, not from the object, and must still empty together with it.
        Ref<Component> base = ref;
        Ref<IPerch> perch(&branch);  // through an interface
        Ref<GameObject> object(&child);
        ASSERT_EQ(perch->Seats(), 2);
        c.end(runtime, parent, branch);
        EXPECT_FALSE(ref);
        EXPECT_EQ(ref.Get(), nullptr);
        EXPECT_FALSE(base);
        EXPECT_FALSE(perch);
        // Destroying only the component leaves the object's reference valid; in the other cases
        // both end.
        EXPECT_EQ(static_cast<bool>(object), !c.objectGoes);
        // Clears away the tree that survived, so the next case starts without it.
        if (!c.objectGoes) runtime.ActiveScene().DestroyImmediate(&parent);
    }
}

// A raw pointer copied out of a Ref would dangle again, so there is no silent way to get one.
static_assert(!std::is_convertible_v<Ref<Branch>, Branch*>);
static_assert(!std::is_convertible_v<Ref<IPerch>, IPerch*>);

using ReferencesDeathTest = ReferencesTest;

// Reaching through a dead or empty reference stops the program and says which kind of reference it was.
TEST_F(ReferencesDeathTest, ReachingThroughAnEmptyRefStopsWithItsType) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto& go = scene().CreateGameObject("bough");
    Ref<Branch> dead(&go.AddComponent<Branch>());
    Ref<IPerch> perch(dead.Get());
    scene().DestroyImmediate(&go);
    EXPECT_DEATH((void)dead->Seats(), "Ref<.*Branch> dereferenced after its target was destroyed");
    EXPECT_DEATH((void)perch->Seats(), "Ref<.*IPerch> dereferenced after its target was destroyed");
    EXPECT_DEATH((void)(*dead).Seats(), "Ref<.*Branch> dereferenced after its target was destroyed");
    Ref<Branch> never;
    EXPECT_DEATH((void)never->Seats(), "Ref<.*Branch> dereferenced while empty");
    EXPECT_EQ(dead.Get(), nullptr) << "Get stays quiet";
}

TEST_F(ReferencesTest, AHandlerEndsWithItsOwnerAndTokensOutliveTheirEvent) {
    Event<int> fed;
    std::vector<int> heard;
    auto& bird = scene().CreateGameObject("bird").AddComponent<Branch>();
    struct Listener : Component {
        Subscription token;
    };
    auto& listener = scene().CreateGameObject("listener").AddComponent<Listener>();
    // The token lives inside the listener itself, so owner and token end together.
    listener.token = fed.Subscribe(listener, [&heard](int v) { heard.push_back(v); });
    Subscription plain = fed.Subscribe([&heard](int v) { heard.push_back(-v); });
    // Here the test keeps the token, so the handler can end only because its owner does, not
    // because the token was dropped.
    Subscription owned = fed.Subscribe(bird, [&heard](int v) { heard.push_back(100 + v); });
    fed.Invoke(1);
    Destroy(&bird);
    Destroy(&listener.gameObject());
    fed.Invoke(2);  // destroyed, but only at the end of the frame
    runtime.Step(0.02f);
    fed.Invoke(3);
    // The first two calls reach all three handlers in the order they subscribed. After the step
    // both owners are gone, and the call with 3 reaches only the handler without an owner.
    EXPECT_EQ(heard, (std::vector<int>{1, -1, 101, 2, -2, 102, -3}));
    EXPECT_EQ(fed.Count(), 1u);

    // A handler that destroys its owner at once is not called again, even from the same Invoke.
    auto& once = scene().CreateGameObject("once").AddComponent<Branch>();
    Subscription first = fed.Subscribe(once, [&](int) { scene().DestroyImmediate(&once.gameObject()); });
    Subscription second = fed.Subscribe(once, [&heard](int v) { heard.push_back(1000 + v); });
    // The plain handler subscribed earliest and adds -4. Then the first handler destroys the
    // owner, and the second is skipped, so 1004 is never added.
    fed.Invoke(4);
    EXPECT_EQ(heard.back(), -4);

    // Held by pointer so that the event can be destroyed while its token is still in use.
    auto event = std::make_unique<Event<>>();
    Subscription orphan = event->Subscribe([] {});
    EXPECT_TRUE(orphan.Active());
    event.reset();
    EXPECT_FALSE(orphan.Active());
    orphan.Reset();  // harmless
}

namespace {
// Passing its own type to the base gives this type an instance list of its own, which the test
// walks and counts.
struct Flock : florimo::MultiBehaviour<Flock> {
    std::function<void(Flock&)> onVisit;
};
}  // namespace

TEST_F(ReferencesTest, MultiBehaviourMayChangeWhileWalked) {
    std::vector<Flock*> birds;
    for (int i = 0; i < 4; ++i) birds.push_back(&scene().CreateGameObject("b").AddComponent<Flock>());
    std::vector<Flock*> visited;
    // The first disables the third, destroys the second at once and brings a new one.
    birds[0]->onVisit = [&](Flock&) {
        birds[2]->SetEnabled(false);
        scene().DestroyImmediate(&birds[1]->gameObject());
        scene().CreateGameObject("late").AddComponent<Flock>();
    };
    // The walk must check each entry again before visiting it: the second is destroyed and the
    // third disabled by the time their turns come. The late one joins the list but is not visited
    // in this walk.
    Flock::ForEach([&](Flock& f) {
        visited.push_back(&f);
        if (f.onVisit) f.onVisit(f);
    });
    EXPECT_EQ(visited, (std::vector<Flock*>{birds[0], birds[3]}));
    // Four at the start, less one destroyed and one disabled, plus the late one, gives three.
    EXPECT_EQ(Flock::InstanceCount(), 3u);  // 0, 3 and the late one
    for (Flock* f : Flock::Instances()) f->SetEnabled(false);  // the copy survives the list changing
    EXPECT_EQ(Flock::InstanceCount(), 0u);
}
