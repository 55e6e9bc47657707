#pragma once
// Device tests: small read-only data assets, each answering whether the device has one property.
// DeviceLockFilter combines them. Every test reads DeviceFacts::Current().
#include <optional>
#include <string>
#include <string_view>

namespace florimo {

class DeviceLockAndroid {
public:
    virtual ~DeviceLockAndroid() = default;
    // True: the device has the tested property.
    [[nodiscard]] virtual bool Evaluate() const = 0;
};

class DeviceLockAndroidCores final : public DeviceLockAndroid {
public:
    int minimumCoresRequired = 1;
    [[nodiscard]] bool Evaluate() const override;
};

// System plus graphics memory, megabytes.
class DeviceLockAndroidMemory final : public DeviceLockAndroid {
public:
    int minimumRamRequired = 128;
    [[nodiscard]] bool Evaluate() const override;
};

class DeviceLockAndroidTexture final : public DeviceLockAndroid {
public:
    int minimumTextureSizeSupport = 1024;
    [[nodiscard]] bool Evaluate() const override;
};

// True for a screen under 2.55 inches tall.
class DeviceLockAndroidSmallScreen final : public DeviceLockAndroid {
public:
    [[nodiscard]] bool Evaluate() const override;
    [[nodiscard]] static bool IsSmall(int screenHeightPixels, float dpi);
};

// True when the graphics processor is on the fast list. The class result is computed once per run
// from the device name and shared by every asset of the class.
class DeviceLockAndroidFastGPU final : public DeviceLockAndroid {
public:
    enum class Family { None, Adreno, PowerVRSGX, PowerVRG6, Tegra };

    [[nodiscard]] bool Evaluate() const override;
    // The fast family a device name belongs to (substring tests, case-sensitive).
    [[nodiscard]] static Family Classify(std::string_view graphicsDeviceName);
    // Forgets the cached class result (a new device profile or a test).
    static void ResetCache();

    // Cached class state, valid once evaluated.
    static inline std::string graphicsDeviceName;
    static inline bool isFastAdreno = false;
    static inline bool isFastPowerVRSGX = false;
    static inline bool isFastPowerVRG6 = false;
    static inline bool IsFastTegra = false;
    static inline std::optional<bool> alreadyEvaluated;
};

// True when the graphics processor is NOT on the slow list; cached like the fast test.
class DeviceLockAndroidSlowGPU final : public DeviceLockAndroid {
public:
    [[nodiscard]] bool Evaluate() const override;
    [[nodiscard]] static bool IsSlow(std::string_view graphicsDeviceName);
    static void ResetCache();

    static inline std::string graphicsDeviceName;
    static inline std::optional<bool> evaluated;
};

// True for two old tablet models that need special treatment.
class DeviceLockKindleHack final : public DeviceLockAndroid {
public:
    [[nodiscard]] bool Evaluate() const override;
    [[nodiscard]] static bool Matches(std::string_view deviceModel);
};

class DeviceLockAndroidPanasonic final : public DeviceLockAndroid {
public:
    [[nodiscard]] bool Evaluate() const override { return true; }
};

// Tests of other platforms' properties; never true on this one.
class GenericLockFilter {
public:
    virtual ~GenericLockFilter() = default;
    [[nodiscard]] virtual bool Evaluate() const = 0;
};
class IsNotchiOSDeviceFilter final : public GenericLockFilter {
public:
    [[nodiscard]] bool Evaluate() const override { return false; }
};
class IsUsingMetalDeviceFilter final : public GenericLockFilter {
public:
    [[nodiscard]] bool Evaluate() const override { return false; }
};

}  // namespace florimo
