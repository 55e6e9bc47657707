#pragma once
// The settings registry: the settings a grown-up may change behind the gate, registered from the
// product information at start-up. Each setting's value lives in the stored preferences under its
// name (toggles as 0 or 1); the registry knows its kind and its default.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "src/service/ProductInfo.h"

namespace florimo {

enum class SettingType : int { Unknown = 0, Toggle = 1, String = 2, ToggleAlert = 3 };

struct Setting {
    std::string Name;
    SettingType Type = SettingType::Unknown;
    bool DefaultBool = false;  // the two toggles
    std::string DefaultText;   // String
};

class Settings : public engine::Component {
public:
    // A later registration under the same name replaces the earlier one, in its place.
    void Register(Setting setting);
    // From a description: type 2 a toggle-with-alert, 1 a text with the default text, 0 a toggle whose
    // default is true when the trimmed default text is "true" in any case. Unknown kinds are skipped.
    void Register(const SettingDescription& description);
    void Clear() { settings.clear(); }

    // In registration order.
    [[nodiscard]] const std::vector<Setting>& All() const { return settings; }
    [[nodiscard]] const Setting* Find(const std::string& name) const;
    [[nodiscard]] bool Empty() const { return settings.empty(); }

    // The JSON array the host's settings screen takes: {"Name", "Type" (integer), "DefaultValue"}.
    [[nodiscard]] std::string SettingsText() const;

    // A toggle's value: the stored preference when there is one, else its default.
    [[nodiscard]] bool ToggleValue(const std::string& name) const;
    static void SetToggleValue(const std::string& name, bool on);

private:
    std::vector<Setting> settings;
};

}  // namespace florimo
