// The promotion tile's picture: fetched from the local server, checked, decoded, cached within its bound.
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Png.h"
#include "src/service/Promo.h"
#include "tests/support/LocalWebServer.h"

using namespace florimo;
using test_support::LocalWebServer;
using test_support::Misbehaviour;
namespace fs = std::filesystem;

namespace {

// The process id in the name keeps test processes that run side by side from emptying each other's
// cache.
fs::path PromoTestFolder() {
    static const fs::path folder = fs::temp_directory_path() / ("florimo-promo-test-" + std::to_string(getpid()));
    return folder;
}

// Copies by range and not as a C string, so zero bytes in a picture do not end the text early.
std::string PromoBytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Four bytes a pixel, with alpha 255 throughout, so the picture is opaque. The sizes are widened
// before they are multiplied, which keeps the product out of int.
std::vector<uint8_t> SolidPng(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = r, rgba[i + 1] = g, rgba[i + 2] = b, rgba[i + 3] = 255;
    return engine::Png::Encode(w, h, rgba);
}

// JPEG has no alpha, so this uses three bytes a pixel. Even at quality 95 the format loses a
// little, so a decoded colour is near the given one but not always equal to it.
std::vector<uint8_t> SolidJpeg(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = r, rgb[i + 1] = g, rgb[i + 2] = b;
    std::vector<uint8_t> out;
    // The encoder hands over its output in pieces, so each call appends to what is there. The
    // lambda captures nothing, as it has to convert to a plain function pointer; the target vector
    // travels through the context argument.
    stbi_write_jpg_to_func([](void* ctx, void* data, int size) {
        auto* o = static_cast<std::vector<uint8_t>*>(ctx);
        o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    }, &out, w, h, 3, rgb.data(), 95);
    return out;
}

class PromoTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        // Leftovers of an earlier test would answer a load from the cache and hide the download
        // under test.
        fs::remove_all(cacheDir);
        // Takes the place of the default cache, which lies in the user's own cache folder, and
        // bounds it to 1 MiB.
        promo.Cache = PromoImageCache(cacheDir.string(), 1024 * 1024);
        promo.TotalTimeoutSeconds = 2;
        // The fixture folder plays the data folder shipped with the game, so a picture may be
        // loaded from a file below it.
        promo.StreamingAssetsPath = FLORIMO_SERVICE_FIXTURES;
        completes = promo.OnComplete.Subscribe([this](Promo&) { ++completed; });
        errors = promo.OnError.Subscribe([this](Promo&) { ++failed; });
    }
    void TearDown() override { fs::remove_all(cacheDir); }

    // Steps real frames until the condition holds or the time is up. The short sleep leaves time
    // for the transfer; a time-out is not reported, so callers check the state.
    void RunUntil(const std::function<bool()>& done, double maxSeconds = 8) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
        while (!done() && std::chrono::steady_clock::now() < end) {
            runtime.Step(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ServicePromoData Record(const std::string& imagePath) const {
        return {server.BaseUrl() + imagePath, server.BaseUrl() + "/pages/tidepool.html", "c", "n", "p"};
    }
    // Stops at whichever end comes first. A test that loads again calls Clear before it, which
    // sets State back to Unknown; an end left from the load before would otherwise satisfy the
    // wait at once.
    void LoadToTheEnd(const ServicePromoData& record, ServiceMode mode = ServiceMode::Local) {
        promo.Load(record, mode);
        RunUntil([this] { return promo.State == ServiceState::Complete || promo.State == ServiceState::Error; });
    }

    // The order of the members counts: promo refers to an object inside runtime, so runtime comes
    // first, and the subscriptions come last, so they are destroyed while the promo still exists.
    LocalWebServer server{FLORIMO_SERVICE_FIXTURES};
    const fs::path cacheDir = PromoTestFolder() / "cache";
    engine::Runtime runtime;
    Promo& promo = runtime.ActiveScene().CreateGameObject("Promo").AddComponent<Promo>();
    int completed = 0, failed = 0;
    engine::Subscription completes, errors;
};

}  // namespace

TEST_F(PromoTest, TheFixturesTileIsFetchedDecodedAndCached) {
    LoadToTheEnd(Record("/tiles/tidepool.png"));
    ASSERT_EQ(promo.State, ServiceState::Complete) << promo.Error;
    EXPECT_EQ(completed, 1);
    ASSERT_TRUE(promo.Image);
    EXPECT_EQ(promo.Image->Width(), 256);
    EXPECT_EQ(promo.Image->Height(), 256);
    EXPECT_FALSE(promo.ImageFromCache);
    // The sun's middle, 46 rows from the picture's top (textures count rows from the bottom).
    const auto sun = promo.Image->GetPixel32(200, 255 - 46);
    // The row read is 255 - 46 = 209 from the bottom. PNG is lossless, so the colour must match
    // exactly.
    EXPECT_EQ(sun, (engine::Color32{255, 214, 90, 255}));
    // The rounded corner is see-through.
    EXPECT_EQ(promo.Image->GetPixel32(0, 0).a, 0);
    EXPECT_GT(promo.Cache.SizeOnDisk(), 0u);

    // The next start finds it in the cache and asks the server nothing, even when the server is down.
    server.Misbehave("/tiles/tidepool.png", Misbehaviour::Reply(500, ""));
    // Taken after the first download, so any further request raises the count and fails the check
    // below.
    const size_t asked = server.RequestCount("/tiles/tidepool.png");
    // Clear drops the picture from memory but leaves the cache on disk, which is what the second
    // load relies on.
    promo.Clear();
    EXPECT_FALSE(promo.Image);
    LoadToTheEnd(Record("/tiles/tidepool.png"));
    ASSERT_EQ(promo.State, ServiceState::Complete) << promo.Error;
    EXPECT_TRUE(promo.ImageFromCache);
    EXPECT_EQ(server.RequestCount("/tiles/tidepool.png"), asked);
}

TEST_F(PromoTest, AJpegTileDecodesToo) {
    server.Misbehave("/t.jpg", Misbehaviour::Body(PromoBytes(SolidJpeg(64, 32, 20, 200, 60))));
    LoadToTheEnd(Record("/t.jpg"));
    ASSERT_EQ(promo.State, ServiceState::Complete) << promo.Error;
    EXPECT_EQ(promo.Image->Width(), 64);
    EXPECT_EQ(promo.Image->Height(), 32);
    const auto c = promo.Image->GetPixel32(10, 10);
    // The margin of 6 in each channel allows for the loss of JPEG compression.
    EXPECT_NEAR(c.r, 20, 6);
    EXPECT_NEAR(c.g, 200, 6);
    EXPECT_NEAR(c.b, 60, 6);
}

TEST_F(PromoTest, EveryUnusablePictureEndsInErrorAndIsNotCached) {
    auto png = SolidPng(8, 8, 1, 2, 3);
    struct Case {
        const char* name;
        Misbehaviour reply;
        const char* holds;
    };
    // Each reply fails for one reason. 2000 x 4 is just 8000 pixels, fewer than the 65536 of the
    // accepted fixture, so it is the long side that is refused and not the area. The broken PNG
    // keeps 40 bytes: 8 of signature, 25 of header chunk and 7 of the next chunk, so its size can
    // be read but its pixels cannot. The 404 carries a good picture, so the status alone has to
    // stop it.
    const Case cases[] = {
        {"a GIF", Misbehaviour::Body("GIF89a\x01\x00\x01\x00\x80\x00\x00"), "not a PNG or JPEG"},
        {"a web page", Misbehaviour::Body("<html>a tile</html>"), "not a PNG or JPEG"},
        {"a broken PNG", Misbehaviour::Body(PromoBytes(png).substr(0, 40)), "broken picture"},
        {"too many pixels", Misbehaviour::Body(PromoBytes(SolidPng(2000, 4, 9, 9, 9))), "2000 x 4 pixels"},
        {"too many bytes", Misbehaviour::Body(std::string(3 * 1024 * 1024, 'x')), "larger than"},
        {"not found", Misbehaviour::Reply(404, PromoBytes(png)), "HTTP status 404"},
        {"truncated", Misbehaviour::Truncated(PromoBytes(png)), "could not be downloaded"},
        {"hang", Misbehaviour::Hang(), "could not be downloaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A short time-out ends the hang; the others get time to be sent on a busy machine, so they end by
        // their own fault and not by the clock.
        promo.TotalTimeoutSeconds = c.reply.kind == Misbehaviour::Kind::Hang ? 0.5f : 5.0f;
        // Sets State back from the Error of the case before; the wait would otherwise end before
        // the new load does.
        promo.Clear();
        server.Misbehave("/bad", c.reply);
        const int failedBefore = failed;
        LoadToTheEnd(Record("/bad"));
        ASSERT_EQ(promo.State, ServiceState::Error);
        EXPECT_NE(promo.Error.find(c.holds), std::string::npos) << promo.Error;
        // Exactly one error is reported for a load, however it failed.
        EXPECT_EQ(failed, failedBefore + 1);
        EXPECT_FALSE(promo.Image);
        // Checked after every case, as a bad picture kept in the cache would come back at each
        // later start.
        EXPECT_EQ(promo.Cache.SizeOnDisk(), 0u);
    }
    EXPECT_EQ(completed, 0);
}

TEST_F(PromoTest, OnlySafeAddressesAreUsed) {
    struct Case {
        const char* name;
        std::string image, page;
        ServiceMode mode;
        bool ok;
    };
    const std::string base = server.BaseUrl();
    const std::string data = FLORIMO_SERVICE_FIXTURES;
    // The table varies the picture, the page and the mode. Local mode allows plain HTTP but no
    // script or file page. The path with ".." begins with the data folder as text and still leads
    // out of it, so comparing the beginnings of paths would not be enough.
    const Case cases[] = {
        {"the local server", base + "/tiles/tidepool.png", base + "/pages/tidepool.html", ServiceMode::Local, true},
        {"a shipped file", data + "/tiles/tidepool.png", "https://pages.test/tidepool", ServiceMode::Release, true},
        {"plain HTTP outside Local", base + "/tiles/tidepool.png", "https://pages.test/", ServiceMode::Release, false},
        {"a plain HTTP page outside Local", data + "/tiles/tidepool.png", "http://pages.test/", ServiceMode::Debug, false},
        {"a script page", base + "/tiles/tidepool.png", "javascript:alert(1)", ServiceMode::Local, false},
        {"a file page", base + "/tiles/tidepool.png", "file:///etc/passwd", ServiceMode::Local, false},
        {"a page with a space", base + "/tiles/tidepool.png", "https://pages.test/a b", ServiceMode::Local, false},
        {"a page with a quote", base + "/tiles/tidepool.png", "https://pages.test/\"&x", ServiceMode::Local, false},
        {"a file outside the data", data + "/../PromoTest.cpp", "https://pages.test/", ServiceMode::Release, false},
        {"a system file", "/etc/hostname", "https://pages.test/", ServiceMode::Release, false},
    };
    // The cache is not emptied between the cases. The first one stores the server's picture, so
    // the later cases with the same picture show that a stored picture does not get round the
    // address check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        promo.Clear();
        LoadToTheEnd({c.image, c.page, "", "", ""}, c.mode);
        EXPECT_EQ(promo.State, c.ok ? ServiceState::Complete : ServiceState::Error) << promo.Error;
    }
}

TEST_F(PromoTest, ClearDuringTheDownloadDropsTheLatePicture) {
    server.Misbehave("/slow.png", Misbehaviour::Drip(PromoBytes(SolidPng(4, 4, 7, 7, 7)), 10));
    promo.Load(Record("/slow.png"), ServiceMode::Local);
    // Waits until the server has the request, so Clear meets a transfer in progress and not one
    // still to begin.
    RunUntil([&] { return server.RequestCount("/slow.png") == 1; });
    promo.Clear();
    // The server notices an abandoned reply only when the client has closed the connection, so
    // this shows that the transfer was really stopped.
    RunUntil([&] { return server.AbandonedReplies() > 0; });
    // More frames run after that, in which a late result would still be delivered.
    RunUntil([] { return false; }, 0.3);
    EXPECT_EQ(promo.State, ServiceState::Unknown);
    EXPECT_FALSE(promo.Image);
    // A load that was cleared ends in neither event, so a listener must not count on hearing from
    // it.
    EXPECT_EQ(completed + failed, 0);
    EXPECT_EQ(promo.Cache.SizeOnDisk(), 0u);
}

TEST(PromoImageCacheTest, StaysWithinItsBoundDroppingTheLeastRecentlyUsed) {
    const fs::path dir = PromoTestFolder() / "bounded";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "notes.txt") << std::string(5000, 'n');  // not the cache's: never counted or removed
    // The bound is 1000 bytes and each picture has 300, so three fit with 900 and the fourth has
    // to push one out.
    const PromoImageCache cache(dir.string(), 1000);
    const std::vector<uint8_t> picture(300, 7);
    auto url = [](int i) { return "https://tiles.test/" + std::to_string(i) + ".png"; };
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(cache.Store(url(i), picture));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // distinct times of use
    }
    EXPECT_EQ(cache.SizeOnDisk(), 900u);
    // Find is more than a lookup: it also renews the picture's time of use. Without that, picture
    // 0 would be the oldest and the next to go.
    ASSERT_TRUE(cache.Find(url(0)));  // used again: now the most recent
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(cache.Store(url(3), picture));  // 1200 > 1000: the least recently used (1) goes
    EXPECT_LE(cache.SizeOnDisk(), 1000u);
    EXPECT_TRUE(cache.Find(url(0)));
    EXPECT_FALSE(cache.Find(url(1)));
    EXPECT_TRUE(cache.Find(url(2)));
    EXPECT_TRUE(cache.Find(url(3)));
    // Each of these 26 stores goes into a full cache, so the bound has to hold over a long run and
    // not just at the first removal.
    for (int i = 4; i < 30; ++i) cache.Store(url(i), picture);
    EXPECT_LE(cache.SizeOnDisk(), 1000u);
    // One byte more than the whole bound: the picture is refused, as no removal could make room
    // for it.
    EXPECT_FALSE(cache.Store("https://tiles.test/huge.png", std::vector<uint8_t>(1001, 1)));
    EXPECT_FALSE(cache.Find("https://tiles.test/huge.png"));
    // At 5000 bytes the foreign file alone is five times the bound, so counting it would have
    // failed the size checks above.
    EXPECT_TRUE(fs::exists(dir / "notes.txt"));
    fs::remove_all(dir);
}

TEST(PromoImageCacheTest, LivesInTheXdgCacheFolder) {
    const char* old = std::getenv("XDG_CACHE_HOME");
    // A copy, because setenv may invalidate what old points to. Afterwards old is only tested for
    // null, to tell an unset variable from an empty one.
    const std::string saved = old ? old : "";
    setenv("XDG_CACHE_HOME", "/somewhere/cache", 1);
    // Only the path is worked out, so the folder need not exist.
    EXPECT_EQ(PromoImageCache::DefaultFolder(), "/somewhere/cache/florimo/promo");
    if (old)
        setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");
}
