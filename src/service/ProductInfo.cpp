/*
 * Turns the product table's JSON into records, one at a time, so that a bad record costs itself
 * and not the whole table. FromJson checks the outer shape and calls ProductFromJson for each
 * entry; that function and ProductEnumByName report bad data by throwing, and FromJson catches it,
 * logs it and goes on. Find then searches the finished list.
 */
#include "src/service/ProductInfo.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace florimo {
namespace {
// The names must stand in the order of the enum's values, since the position found is the value:
// "Debug" at position 1 gives AnalyticsMode::Debug. A missing key or a number out of range gives
// value 0, which for a setting's type is Toggle, not Unknown. An unknown name throws and so costs
// the record.
template <class E>
E ProductEnumByName(const nlohmann::json& j, const char* key, std::initializer_list<const char*> names) {
    const auto it = j.find(key);
    if (it == j.end()) return E(0);
    if (it->is_number_integer()) {
        const int v = it->get<int>();
        return v >= 0 && v < static_cast<int>(names.size()) ? E(v) : E(0);
    }
    if (!it->is_string()) throw std::runtime_error(std::string("\"") + key + "\" is neither a name nor a number");
    int i = 0;
    for (const char* n : names) {
        if (it->get<std::string>() == n) return E(i);
        ++i;
    }
    throw std::runtime_error(std::string("\"") + key + "\" has no value \"" + it->get<std::string>() + "\"");
}

// BundleId is required. The other plain fields take their default when the key is missing, but a
// value of the wrong type, such as text for a flag, throws.
ProductInfo ProductFromJson(const nlohmann::json& j) {
    if (!j.is_object()) throw std::runtime_error("a record is not an object");
    ProductInfo p;
    p.BundleId = j.at("BundleId").get<std::string>();
    p.TrackingEnabled = j.value("TrackingEnabled", false);
    p.MixpanelMode = ProductEnumByName<AnalyticsMode>(j, "MixpanelMode", {"Unknown", "Debug", "Release"});
    p.ParentsEnabled = j.value("ParentsEnabled", false);
    p.ParentsUrl = j.value("ParentsUrl", std::string());
    p.PromoEnabled = j.value("PromoEnabled", false);
    p.CrossPromoAPI = ProductEnumByName<CrossPromoAPIMode>(j, "CrossPromoAPI", {"Unknown", "Local", "Debug", "Release"});
    p.MinSdkVersion = j.value("MinSdkVersion", 0);
    p.SettingsEnabled = j.value("SettingsEnabled", false);
    if (const auto s = j.find("Settings"); s != j.end()) {
        // get_ref throws when Settings is not an array, and one unreadable setting rejects the
        // whole record.
        for (const auto& d : s->get_ref<const nlohmann::json::array_t&>()) {
            SettingDescription desc;
            desc.Key = d.at("Key").get<std::string>();
            desc.Type = ProductEnumByName<SettingDescriptionType>(d, "Type", {"Toggle", "String", "ToggleAlert", "Unknown"});
            desc.DefaultValue = d.value("DefaultValue", std::string());
            p.Settings.push_back(std::move(desc));
        }
    }
    return p;
}
}  // namespace

// With duplicate packages the first record wins. The pointer leads into Products, so it is valid
// only while the catalogue lives and the list is unchanged.
const ProductInfo* ProductCatalogue::Find(const std::string& bundleId) const {
    for (const ProductInfo& p : Products)
        if (p.BundleId == bundleId) return &p;
    return nullptr;
}

ProductCatalogue ProductCatalogue::FromJson(const nlohmann::json& json, std::string& error) {
    ProductCatalogue c;
    error.clear();
    const auto products = json.is_object() ? json.find("products") : json.end();
    if (!json.is_object() || products == json.end() || !products->is_array()) {
        error = "the product information has no \"products\" list";
        return c;
    }
    int index = 0;
    for (const auto& record : *products) {
        try {
            // The record is added only after it was read completely, so no half-filled one gets
            // in.
            c.Products.push_back(ProductFromJson(record));
        } catch (const std::exception& e) {
            engine::Log::Warning("Product information: record " + std::to_string(index) + " skipped: " + e.what());
        }
        // Skipped records count too, so the number logged is the position in the table, starting
        // at 0.
        ++index;
    }
    return c;
}

}  // namespace florimo
