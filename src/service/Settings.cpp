/*
 * Keeps one entry per setting name, in registration order, and answers toggle reads from the
 * stored preferences. A description is first turned into a Setting and then takes the same path as
 * a ready-made one, so both obey the one-entry rule. The list supplies only kinds and defaults;
 * SetToggleValue writes to the preferences without consulting it.
 */
#include "src/service/Settings.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/core/Prefs.h"

namespace florimo {

void Settings::Register(Setting setting) {
    for (Setting& s : settings)
        if (s.Name == setting.Name) {
            s = std::move(setting);
            return;
        }
    settings.push_back(std::move(setting));
}

void Settings::Register(const SettingDescription& d) {
    Setting s;
    s.Name = d.Key;
    switch (d.Type) {
        case SettingDescriptionType::ToggleAlert:
        case SettingDescriptionType::Toggle: {
            s.Type = d.Type == SettingDescriptionType::Toggle ? SettingType::Toggle : SettingType::ToggleAlert;
            // Only the word itself means on: " True " is trimmed and lowered to "true", while "1",
            // "yes" or an empty text gives false.
            std::string t = d.DefaultValue;
            const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
            t.erase(t.begin(), std::find_if(t.begin(), t.end(), notSpace));
            t.erase(std::find_if(t.rbegin(), t.rend(), notSpace).base(), t.end());
            std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
            s.DefaultBool = t == "true";
            break;
        }
        case SettingDescriptionType::String:
            s.Type = SettingType::String;
            s.DefaultText = d.DefaultValue;
            break;
        default:
            // Leaving here skips the final Register, so an earlier setting of the same name stays
            // untouched.
            return;
    }
    Register(std::move(s));
}

// The result points into the vector, so a later Register or Clear can invalidate it.
const Setting* Settings::Find(const std::string& name) const {
    for (const Setting& s : settings)
        if (s.Name == name) return &s;
    return nullptr;
}

std::string Settings::SettingsText() const {
    nlohmann::json list = nlohmann::json::array();
    for (const Setting& s : settings) {
        nlohmann::json e;
        e["Name"] = s.Name;
        e["Type"] = static_cast<int>(s.Type);
        if (s.Type == SettingType::String)
            e["DefaultValue"] = s.DefaultText;
        else
            e["DefaultValue"] = s.DefaultBool;
        list.push_back(std::move(e));
    }
    return list.dump();
}

bool Settings::ToggleValue(const std::string& name) const {
    const Setting* s = Find(name);
    const int fallback = s && s->DefaultBool ? 1 : 0;
    return engine::Prefs::GetInt(name, fallback) != 0;
}

void Settings::SetToggleValue(const std::string& name, bool on) { engine::Prefs::SetInt(name, on ? 1 : 0); }

}  // namespace florimo
