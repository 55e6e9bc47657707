// From launch to the main scene with the recording host: the movie by screen height, the ways out of
// the intro, and the loader's fades around the background load.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/service/ServiceContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/null/NullBackend.h"
#include "engine/core/Time.h"
#include "src/gui/IntroController.h"
#include "src/gui/LoaderController.h"
#include "tests/service/ShellWorld.h"

namespace servicetest {
namespace {

class StartupWorld : public ShellWorld {
public:
    explicit StartupWorld(const std::string& script = "") : ShellWorld(script) {
        LoaderController::WarmUp = nullptr;
        LoaderController::WarmedUp = nullptr;
        runtime.Scenes().RegisterScene("Intro", florimo::content::BuildIntroScene);
        runtime.Scenes().RegisterScene("Loader", florimo::content::BuildLoaderScene);
        // A main scene of three steps, with a marker.
        runtime.Scenes().RegisterScene("Main", std::vector<SceneManager::Builder>{
                                                   [](engine::Scene& s) { s.CreateGameObject("First"); },
                                                   [](engine::Scene& s) { s.CreateGameObject("Second"); },
                                                   [](engine::Scene& s) { s.CreateGameObject("MainMarker"); },
                                               });
        runtime.Scenes().LoadScene("Intro");
    }
    [[nodiscard]] std::string Scene() { return runtime.ActiveScene().Name(); }
    // Frames until the scene is active, at most `limit`; the count, or -1.
    int FramesUntil(const std::string& scene, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (Scene() == scene) return i;
            Frames(1);
        }
        return Scene() == scene ? limit : -1;
    }
};

TEST(StartupTest, TheMovieFollowsTheScreenHeight) {
    const std::pair<int, const char*> cases[] = {
        {599, "Florimo_Low.mp4"}, {600, "Florimo_Medium.mp4"}, {799, "Florimo_Medium.mp4"}, {800, "Florimo_High.mp4"}};
    for (const auto& [height, movie] : cases) {
        StartupWorld w;
        Screen::SetSize(1024, height);
        w.Frames(6);
        EXPECT_TRUE(w.host.Has(std::string("PlayIntroMovie ") + movie)) << height;
        EXPECT_EQ(w.host.Count("trackEvent App Started"), 1);
    }
}

TEST(StartupTest, EveryHostReachesTheLoader) {
    struct Case {
        const char* name;
        RecordingHost::Movie movie;
        std::string script;
        int within;  // frames of 1/60 s
    };
    const Case cases[] = {
        {"a movie that pauses and resumes", RecordingHost::Movie::PauseResume, "", 20},
        {"a movie that fails", RecordingHost::Movie::Fails, "", 20},
        {"a host that never answers", RecordingHost::Movie::Silent, "", static_cast<int>(IntroController::MovieTimeout * 60) + 20},
        {"a tap on a silent host", RecordingHost::Movie::Silent, "@8 tap 1 400 300", 20},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        StartupWorld w(k.script);
        w.host.movie = k.movie;
        EXPECT_GE(w.FramesUntil("Loader", k.within), 0);
    }
    // A silent host holds the intro until the time-out, not less.
    StartupWorld w;
    EXPECT_EQ(w.FramesUntil("Loader", static_cast<int>(IntroController::MovieTimeout * 60) - 30), -1);
}

TEST(StartupTest, APauseBeforeTheMovieWasAskedForDoesNotLeave) {
    StartupWorld w;
    w.Frames(2);  // the intro's first frame: the movie is asked for two frame ends later
    ASSERT_TRUE(w.host.calls.empty() || !w.host.HasPrefix("PlayIntroMovie"));
    w.runtime.SetApplicationPaused(true);
    w.runtime.SetApplicationPaused(false);
    w.Frames(1);
    EXPECT_EQ(w.Scene(), "Intro");
}

// The main scene replaces the loader only after the fade to white: 0.6 s in, the load, 1.2 s, 0.6 s out.
TEST(StartupTest, TheLoaderSwitchesOnlyAfterItsFadeToWhite) {
    StartupWorld w;
    w.host.movie = RecordingHost::Movie::PauseResume;
    ASSERT_GE(w.FramesUntil("Loader", 30), 0);
    auto* loader = w.runtime.ActiveScene().FindObjectOfType<LoaderController>();
    ASSERT_NE(loader, nullptr);
    const float start = Time::time;
    float lastAlpha = -1, minAlpha = 2;
    std::vector<std::pair<float, float>> alphaAt;
    while (w.Scene() == "Loader" && Time::time - start < 10) {
        auto* l = w.runtime.ActiveScene().FindObjectOfType<LoaderController>();
        lastAlpha = l->Alpha();
        minAlpha = std::min(minAlpha, lastAlpha);
        alphaAt.emplace_back(Time::time - start, lastAlpha);
        w.Frames(1);
    }
    ASSERT_EQ(w.Scene(), "Main");
    EXPECT_NE(w.runtime.ActiveScene().Find("MainMarker"), nullptr);
    EXPECT_FLOAT_EQ(lastAlpha, 1);
    EXPECT_FLOAT_EQ(minAlpha, 0);
    EXPECT_GE(Time::time - start, 0.6f + 1.2f + 0.6f);
    // The fade in follows a sine ease from white: a quarter of the way in the alpha is cos(pi/8).
    int sampled = 0;
    for (const auto& [t, a] : alphaAt) {
        if (t < 0.14f || t > 0.16f) continue;
        EXPECT_NEAR(a, std::cos(t / 0.6f * 1.5707963f), 0.03f) << t;
        ++sampled;
    }
    EXPECT_GT(sampled, 0);
}

// Once the main scene is built, the loader warms up the shaders of its renderers (a skinned one with
// its bones) and those made for its materials, each once, and fades out only after the last of them.
TEST(StartupTest, TheLoaderWarmsTheMainScenesShadersBeforeItFadesOut) {
    StartupWorld w;
    auto backendOwned = std::make_unique<engine::NullBackend>();
    engine::NullBackend& backend = *backendOwned;
    engine::RenderSystem renderer(w.runtime, std::move(backendOwned));
    const auto plain = std::make_shared<engine::Shader>("Test/Plain", "", "");
    const auto skinned = std::make_shared<engine::Shader>("Test/Skinned", "", "");
    engine::Resources::Register<engine::Shader>("Shaders/Test/Registered", std::make_shared<engine::Shader>("Test/Registered", "", ""));
    w.runtime.Scenes().RegisterScene("Main", std::vector<SceneManager::Builder>{
                                                 [plain](engine::Scene& s) {
                                                     s.CreateGameObject("Ground").AddComponent<engine::MeshRenderer>().SetSharedMaterial(
                                                         std::make_shared<engine::Material>(plain, "Ground"));
                                                     s.CreateGameObject("Rock").AddComponent<engine::MeshRenderer>().SetSharedMaterial(
                                                         std::make_shared<engine::Material>(plain, "Rock"));
                                                 },
                                                 [skinned](engine::Scene& s) {
                                                     s.CreateGameObject("Hare").AddComponent<engine::SkinnedMeshRenderer>().SetSharedMaterial(
                                                         std::make_shared<engine::Material>(skinned, "Hare"));
                                                 },
                                             });
    w.host.movie = RecordingHost::Movie::PauseResume;
    ASSERT_GE(w.FramesUntil("Loader", 30), 0);
    const auto warmed = [&](const std::string& name, unsigned features) {
        return std::count(backend.warmUps.begin(), backend.warmUps.end(), std::make_pair(name, features));
    };
    size_t warmedBeforeFadeOut = 0;
    bool fadingOut = false;
    float lastAlpha = 1;
    while (w.Scene() == "Loader" && Time::time < 20) {
        const float alpha = w.runtime.ActiveScene().FindObjectOfType<LoaderController>()->Alpha();
        if (!fadingOut && lastAlpha == 0 && alpha > 0) {
            fadingOut = true;
            warmedBeforeFadeOut = backend.warmUps.size();
        }
        lastAlpha = alpha;
        w.Frames(1);
    }
    ASSERT_EQ(w.Scene(), "Main");
    EXPECT_EQ(warmed("Test/Plain", 0), 1) << "two materials of one shader warm it once";
    EXPECT_EQ(warmed("Test/Skinned", engine::ShaderFeature::Skinned), 1);
    EXPECT_EQ(warmed("Test/Registered", 0), 1);
    EXPECT_TRUE(fadingOut);
    EXPECT_EQ(warmedBeforeFadeOut, backend.warmUps.size()) << "nothing is warmed once the fade to white began";
    engine::Resources::Remove("Shaders/Test/Registered");
}

}  // namespace
}  // namespace servicetest
