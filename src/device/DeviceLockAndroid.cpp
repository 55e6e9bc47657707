/*
 * Answers yes-or-no questions about the device by comparing the current facts with thresholds or
 * with lists of name fragments. The threshold and model tests read the facts anew on each call.
 * The two GPU tests instead classify the device name once and keep the answer in static members
 * shared by their instances, so it outlives a change of facts until ResetCache is called. The
 * matching rules are static functions that take the name or numbers as arguments and touch neither
 * the facts nor the caches.
 */
#include "src/device/DeviceLockAndroid.h"

#include <initializer_list>

#include "src/device/DeviceFacts.h"

namespace florimo {
namespace {

bool Has(std::string_view name, std::string_view part) { return name.find(part) != std::string_view::npos; }

bool HasAny(std::string_view name, std::initializer_list<std::string_view> parts) {
    for (auto p : parts)
        if (Has(name, p)) return true;
    return false;
}

}  // namespace

bool DeviceLockAndroidCores::Evaluate() const {
    return DeviceFacts::Current().processorCount >= minimumCoresRequired;
}

bool DeviceLockAndroidMemory::Evaluate() const {
    const auto& f = DeviceFacts::Current();
    // On the "mid" profile the sum is 1536 + 256 = 1792 MB, so a minimum of 1792 passes and 2048
    // fails.
    return f.systemMemorySize + f.graphicsMemorySize >= minimumRamRequired;
}

bool DeviceLockAndroidTexture::Evaluate() const {
    return DeviceFacts::Current().maxTextureSize >= minimumTextureSizeSupport;
}

bool DeviceLockAndroidSmallScreen::IsSmall(int screenHeightPixels, float dpi) {
    if (dpi <= 0) return false;  // unknown density: assume a normal screen
    // Pixels divided by dots per inch gives inches: 800 at 213 dpi is about 3.76, not small, while
    // 480 at 240 dpi is 2.0, small.
    return static_cast<float>(screenHeightPixels) / dpi < 2.55f;
}

bool DeviceLockAndroidSmallScreen::Evaluate() const {
    const auto& f = DeviceFacts::Current();
    return IsSmall(f.screenHeight, f.screenDpi);
}

DeviceLockAndroidFastGPU::Family DeviceLockAndroidFastGPU::Classify(std::string_view n) {
    // Both the family word and one of the numbers must occur somewhere in the name: "Adreno (TM)
    // 330" matches here, while "Adreno (TM) 205" falls through every row to None.
    if (Has(n, "Adreno") && HasAny(n, {"225", "230", "320", "330", "420"})) return Family::Adreno;
    if (Has(n, "SGX") && HasAny(n, {"544", "554"})) return Family::PowerVRSGX;
    if (Has(n, "G6") && HasAny(n, {"6100", "6200", "6230", "6400", "6430", "6630"})) return Family::PowerVRG6;
    if (Has(n, "Tegra") && HasAny(n, {"3", "4"})) return Family::Tegra;
    return Family::None;
}

void DeviceLockAndroidFastGPU::ResetCache() {
    graphicsDeviceName.clear();
    isFastAdreno = isFastPowerVRSGX = isFastPowerVRG6 = IsFastTegra = false;
    alreadyEvaluated.reset();
}

bool DeviceLockAndroidFastGPU::Evaluate() const {
    if (!alreadyEvaluated) {
        graphicsDeviceName = DeviceFacts::Current().graphicsDeviceName;
        const Family family = Classify(graphicsDeviceName);
        isFastAdreno = family == Family::Adreno;
        isFastPowerVRSGX = family == Family::PowerVRSGX;
        isFastPowerVRG6 = family == Family::PowerVRG6;
        IsFastTegra = family == Family::Tegra;
        // Family::None stores false, which still counts as a value, so a GPU off the list is not
        // classified again on the next call.
        alreadyEvaluated = family != Family::None;
    }
    return *alreadyEvaluated;
}

bool DeviceLockAndroidSlowGPU::IsSlow(std::string_view n) {
    if (Has(n, "Adreno") && HasAny(n, {"130", "200", "203", "205", "220"})) return true;
    if (Has(n, "SGX") && HasAny(n, {"520", "530", "531", "535", "540", "545", "543"})) return true;
    if (Has(n, "Mali") && HasAny(n, {"55", "200", "300"})) return true;
    if (Has(n, "G6100")) return true;
    if (Has(n, "Tegra 2")) return true;
    // Software rasterizers: every pixel costs processor time, as on the weakest tablets.
    return HasAny(n, {"llvmpipe", "softpipe", "SwiftShader"});
}

void DeviceLockAndroidSlowGPU::ResetCache() {
    graphicsDeviceName.clear();
    evaluated.reset();
}

bool DeviceLockAndroidSlowGPU::Evaluate() const {
    if (!evaluated) {
        graphicsDeviceName = DeviceFacts::Current().graphicsDeviceName;
        // The answer is inverted, so a name on neither list passes here yet fails the fast test;
        // "Mali-400 MP" is one.
        evaluated = !IsSlow(graphicsDeviceName);
    }
    return *evaluated;
}

bool DeviceLockKindleHack::Matches(std::string_view model) {
    return model == "Amazon KFTT" || model == "Amazon KFOT";
}

bool DeviceLockKindleHack::Evaluate() const { return Matches(DeviceFacts::Current().deviceModel); }

}  // namespace florimo
