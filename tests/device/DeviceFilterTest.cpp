// Device tests, filters and the graphics-processor classes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "src/device/DeviceFacts.h"
#include "src/device/DeviceLockFilter.h"

using namespace florimo;

namespace {

// Installs facts for one test and restores the previous ones and the GPU caches afterwards.
class DeviceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The answers are kept in static members, so an earlier test could otherwise decide the
        // result of this one.
        ResetCaches();
        engine::Log::SetEcho(false);
    }
    void TearDown() override {
        DeviceFacts::UseMachine();
        ResetCaches();
        engine::Log::SetEcho(true);
    }
    static void ResetCaches() {
        DeviceLockAndroidFastGPU::ResetCache();
        DeviceLockAndroidSlowGPU::ResetCache();
    }
    static void WithGpu(const std::string& name) {
        // Starts from the current facts and changes only the name. The caches are cleared after
        // the new facts are in place, so the next Evaluate works from them.
        DeviceFacts f = DeviceFacts::Current();
        f.graphicsDeviceName = name;
        DeviceFacts::SetCurrent(f);
        ResetCaches();
    }
};

class AlwaysTrue final : public DeviceLockAndroid {
public:
    [[nodiscard]] bool Evaluate() const override { return true; }
};
// Always fails and counts how often it was asked, which shows where a filter stops evaluating. The
// counter is mutable because Evaluate is const.
class CountingFalse final : public DeviceLockAndroid {
public:
    [[nodiscard]] bool Evaluate() const override {
        ++calls;
        return false;
    }
    mutable int calls = 0;
};

}  // namespace

TEST_F(DeviceFixture, FilterPassesOnlyWithAllRequiredTestsAndAndroidPass) {
    DeviceLockFilter empty;
    empty.OnEnable();
    // With no required tests there is nothing to fail, so a default filter passes.
    EXPECT_TRUE(empty.Passed());

    DeviceLockFilter locked;
    locked.androidPass = false;
    locked.LockObjectsOptional = {std::make_shared<AlwaysTrue>()};
    locked.OnEnable();
    EXPECT_FALSE(locked.Passed()) << "optional tests never rescue a filter";

    // Required tests stop at the first failure; the optional ones run only after a failure.
    auto first = std::make_shared<CountingFalse>();
    auto second = std::make_shared<CountingFalse>();
    auto optional = std::make_shared<CountingFalse>();
    DeviceLockFilter f;
    f.LockObjects = {first, second};
    // The first required test fails, so the second is never asked. The filter then turns to the
    // optional ones, whose result does not change the outcome.
    f.LockObjectsOptional = {optional, std::make_shared<CountingFalse>()};
    f.OnEnable();
    EXPECT_FALSE(f.Passed());
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(second->calls, 0);
    EXPECT_EQ(optional->calls, 1);

    auto unused = std::make_shared<CountingFalse>();
    DeviceLockFilter ok;
    ok.LockObjects = {std::make_shared<AlwaysTrue>()};
    ok.LockObjectsOptional = {unused};
    ok.OnEnable();
    EXPECT_TRUE(ok.Passed());
    EXPECT_EQ(unused->calls, 0);
}

TEST_F(DeviceFixture, GraphicsProcessorClassesByName) {
    struct Case {
        const char* name;
        bool fast;
        // The expected result of the slow-processor lock, which is true when the device is not
        // slow. The two flags are independent: a name on neither list, such as the empty one,
        // gives false and true, and a name on both gives true and false.
        bool notSlow;
    };
    const Case cases[] = {
        {"Adreno (TM) 330", true, true},
        {"Adreno (TM) 205", false, false},
        {"Mali-400 MP", false, true},  // 400 carries none of 55, 200, 300
        {"Mali-T550", false, false},
        {"PowerVR SGX 544MP", true, true},
        {"PowerVR SGX 540", false, false},
        {"PowerVR Rogue G6100", true, false},  // on both lists
        {"PowerVR Rogue G6430", true, true},
        {"NVIDIA Tegra 3", true, true},
        {"NVIDIA Tegra 2", false, false},
        {"adreno 330", false, true},  // the tests are case-sensitive
        {"llvmpipe (LLVM 15.0.6, 256 bits)", false, false},  // software renderers are slow
        {"softpipe", false, false},
        {"Google SwiftShader", false, false},
        {"", false, true},
    };
    for (const auto& c : cases) {
        // Goes through WithGpu so the caches are cleared for each name; otherwise every row would
        // get the first row's answer.
        WithGpu(c.name);
        EXPECT_EQ(DeviceLockAndroidFastGPU().Evaluate(), c.fast) << c.name;
        EXPECT_EQ(DeviceLockAndroidSlowGPU().Evaluate(), c.notSlow) << c.name;
    }
    WithGpu("PowerVR SGX 554");
    (void)DeviceLockAndroidFastGPU().Evaluate();
    // These flags are static and filled in by Evaluate, so the call above has to come first even
    // though its result is dropped.
    EXPECT_TRUE(DeviceLockAndroidFastGPU::isFastPowerVRSGX);
    EXPECT_FALSE(DeviceLockAndroidFastGPU::isFastAdreno);
}

TEST_F(DeviceFixture, GraphicsClassIsComputedOncePerRun) {
    WithGpu("Adreno (TM) 330");
    EXPECT_TRUE(DeviceLockAndroidFastGPU().Evaluate());
    DeviceFacts f = DeviceFacts::Current();
    f.graphicsDeviceName = "Adreno (TM) 205";
    DeviceFacts::SetCurrent(f);  // no cache reset: the first answer stands
    EXPECT_TRUE(DeviceLockAndroidFastGPU().Evaluate());
    // The stored name is the one the answer was computed from, not the one now in the facts.
    EXPECT_EQ(DeviceLockAndroidFastGPU::graphicsDeviceName, "Adreno (TM) 330");
}

TEST_F(DeviceFixture, ScreenAndModelTests) {
    // The size is the pixel count divided by the density: 1280 / 320 = 4 and 400 / 160 = 2.5. A
    // density of 0 has to be caught before that division.
    EXPECT_FALSE(DeviceLockAndroidSmallScreen::IsSmall(1280, 320));  // 4 inches
    EXPECT_TRUE(DeviceLockAndroidSmallScreen::IsSmall(400, 160));    // 2.5 inches
    EXPECT_FALSE(DeviceLockAndroidSmallScreen::IsSmall(400, 0)) << "unknown density is not small";
    EXPECT_TRUE(DeviceLockKindleHack::Matches("Amazon KFTT"));
    EXPECT_TRUE(DeviceLockKindleHack::Matches("Amazon KFOT"));
    // The whole model string has to match, so a trailing blank or a change of case is enough to
    // fail.
    EXPECT_FALSE(DeviceLockKindleHack::Matches("Amazon KFTT "));
    EXPECT_FALSE(DeviceLockKindleHack::Matches("amazon kftt"));
}

TEST_F(DeviceFixture, ThresholdTestsAreInclusive) {
    DeviceFacts f;
    f.processorCount = 4;
    f.systemMemorySize = 1000;
    f.graphicsMemorySize = 24;
    f.maxTextureSize = 2048;
    DeviceFacts::SetCurrent(f);
    DeviceLockAndroidCores cores;
    cores.minimumCoresRequired = 4;
    // Four cores meet a minimum of four. Each test below repeats this pattern, with one value
    // exactly at the limit and one above it.
    EXPECT_TRUE(cores.Evaluate());
    cores.minimumCoresRequired = 5;
    EXPECT_FALSE(cores.Evaluate());
    DeviceLockAndroidMemory memory;
    // 1000 + 24 = 1024 just meets the limit, and 1025 misses it by one. System memory alone would
    // fail both.
    memory.minimumRamRequired = 1024;  // system plus graphics memory
    EXPECT_TRUE(memory.Evaluate());
    memory.minimumRamRequired = 1025;
    EXPECT_FALSE(memory.Evaluate());
    DeviceLockAndroidTexture texture;
    texture.minimumTextureSizeSupport = 2048;
    EXPECT_TRUE(texture.Evaluate());
    texture.minimumTextureSizeSupport = 4096;
    EXPECT_FALSE(texture.Evaluate());
}

TEST_F(DeviceFixture, FilterAssetsFromJson) {
    // The result depends on the facts, so a fixed profile is installed: it must offer at least
    // four cores and a processor that is not slow.
    DeviceFacts::SetCurrent(*DeviceFacts::Profile("mid"));
    auto j = nlohmann::json::parse(R"({"LockObjects": [{"type": "Cores", "minimumCoresRequired": 4},
                                                       {"type": "SlowGPU"}]})");
    auto f = DeviceLockFilter::FromJson("HighResWater", j);
    ASSERT_EQ(f->LockObjects.size(), 2u);
    f->OnEnable();
    EXPECT_TRUE(f->Passed());

    // Malformed assets fail safely (the cheaper path) instead of throwing.
    for (const char* text : {R"({"LockObjects": [{"type": "Warp"}]})", R"({"androidPass": "yes"})",
                             R"({"LockObjects": [{"type": "Cores", "minimumCoresRequired": "four"}]})",
                             R"({"LockObjects": 3})", R"([1, 2])"}) {
        auto bad = DeviceLockFilter::FromJson("Bad", nlohmann::json::parse(text));
        bad->OnEnable();
        EXPECT_FALSE(bad->Passed()) << text;
    }
    // The cast gives the null its pointer type for the call. A missing filter counts as failed.
    EXPECT_FALSE(Passes(static_cast<const DeviceLockFilter*>(nullptr)));
}

TEST_F(DeviceFixture, ProfilesAreOrderedTiers) {
    const auto low = DeviceFacts::Profile("low"), mid = DeviceFacts::Profile("mid"), high = DeviceFacts::Profile("high");
    // An unknown name gives an empty result, so all three are checked before they are dereferenced
    // below.
    ASSERT_TRUE(low && mid && high);
    EXPECT_FALSE(DeviceFacts::Profile("ultra"));
    EXPECT_LT(low->processorCount, mid->processorCount);
    EXPECT_LT(mid->systemMemorySize, high->systemMemorySize);
    EXPECT_LT(low->maxTextureSize, high->maxTextureSize);
}

TEST_F(DeviceFixture, MachineFactsComeFromTheEngine) {
    // Asks for the real machine explicitly, so the lower bounds below are tested on detected
    // values and not on a profile. Only bounds are possible, since the values differ from machine
    // to machine.
    DeviceFacts::UseMachine();
    const DeviceFacts& f = DeviceFacts::Current();
    EXPECT_GE(f.processorCount, 1);
    EXPECT_GT(f.systemMemorySize, 0);
    EXPECT_GT(f.screenWidth, 0);
    DeviceFacts::SetCurrent(*DeviceFacts::Profile("low"));
    EXPECT_EQ(DeviceFacts::Current().graphicsDeviceName, "Adreno (TM) 205");
}
