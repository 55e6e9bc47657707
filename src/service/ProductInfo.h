#pragma once
// The product information: one record per application package, read from a data asset. It switches
// the shell's parts on and off and holds the settings a grown-up may change.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace florimo {

enum class AnalyticsMode : int { Unknown = 0, Debug = 1, Release = 2 };
enum class CrossPromoAPIMode : int { Unknown = 0, Local = 1, Debug = 2, Release = 3 };

enum class SettingDescriptionType : int { Toggle = 0, String = 1, ToggleAlert = 2, Unknown = 3 };

struct SettingDescription {
    std::string Key;
    SettingDescriptionType Type = SettingDescriptionType::Toggle;
    std::string DefaultValue;
};

struct ProductInfo {
    std::string BundleId;
    bool TrackingEnabled = false;
    AnalyticsMode MixpanelMode = AnalyticsMode::Unknown;
    bool ParentsEnabled = false;
    std::string ParentsUrl;
    bool PromoEnabled = false;
    CrossPromoAPIMode CrossPromoAPI = CrossPromoAPIMode::Unknown;
    int MinSdkVersion = 0;
    bool SettingsEnabled = false;
    std::vector<SettingDescription> Settings;
};

// The asset: every package's record. Registered in Resources under "ProductInfo".
struct ProductCatalogue {
    std::vector<ProductInfo> Products;

    // The record of the package, or null.
    [[nodiscard]] const ProductInfo* Find(const std::string& bundleId) const;

    // Reads {"products": [ {...}, ... ]}. A record that cannot be read is logged and skipped; a table
    // that is not such an object gives an empty catalogue and an error in `error`.
    [[nodiscard]] static ProductCatalogue FromJson(const nlohmann::json& json, std::string& error);
};

}  // namespace florimo
