/*
 * Turns the settings text into a list of switches and draws them as a centred window over a dimmed
 * screen. Open rebuilds the list, and from then on each switch is read from and written to the
 * stored preferences, so the panel keeps no copy of the values. Press either writes at once or
 * parks the name in pendingAlert; while that is set, Draw shows a question instead of the
 * switches, and ConfirmAlert settles it.
 */
#include "src/service/SettingsPanel.h"

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/platform/Screen.h"
#include "engine/platform/sdl/ImGuiHost.h"
#include "src/service/Settings.h"

namespace florimo {

void SettingsPanel::Open(const std::string& settingsText) {
    toggles.clear();
    pendingAlert.clear();
    // With exceptions turned off, malformed text yields a discarded value, which is not an array
    // and so takes the warning branch below. The panel still opens then, with no switches.
    const nlohmann::json list = nlohmann::json::parse(settingsText, nullptr, false);
    if (!list.is_array()) {
        engine::Log::Warning("Settings panel: the settings text is not a JSON array");
    } else {
        for (const auto& e : list) {
            if (!e.is_object() || !e.contains("Name") || !e["Name"].is_string()) continue;
            const int type = e.value("Type", 0);
            if (type != static_cast<int>(SettingType::Toggle) && type != static_cast<int>(SettingType::ToggleAlert)) continue;
            const auto d = e.find("DefaultValue");
            toggles.push_back({e["Name"].get<std::string>(), type == static_cast<int>(SettingType::ToggleAlert),
                               d != e.end() && d->is_boolean() && d->get<bool>()});
        }
    }
    open = true;
}

// Only names in the list are looked up in the preferences; any other name reads as off, whatever
// is stored under it.
bool SettingsPanel::Value(const std::string& name) const {
    for (const Toggle& t : toggles)
        if (t.name == name) return engine::Prefs::GetInt(name, t.defaultValue ? 1 : 0) != 0;
    return false;
}

void SettingsPanel::Press(const std::string& name) {
    for (const Toggle& t : toggles) {
        if (t.name != name) continue;
        // The stored value decides the direction, not the checkbox. Switching off never asks, even
        // for an alert toggle.
        if (Value(name)) {
            Settings::SetToggleValue(name, false);
        } else if (t.alert) {
            pendingAlert = name;
        } else {
            Settings::SetToggleValue(name, true);
        }
        return;
    }
}

void SettingsPanel::ConfirmAlert(bool yes) {
    if (!pendingAlert.empty() && yes) Settings::SetToggleValue(pendingAlert, true);
    // Cleared on either answer, which brings the switches back; after a no, nothing has been
    // written.
    pendingAlert.clear();
}

std::string SettingsPanel::Label(const std::string& name) {
    if (name == "music") return "Music and nature sounds";
    if (name == "save_to_photo") return "Save photographs to the Pictures folder";
    if (name == "parents_enabled") return "Show the parents' corner";
    if (name == "cross_promotion_enabled") return "Show our other games (goes online)";
    return name;
}

void SettingsPanel::Draw(engine::ImGuiHost& host, const std::string& fontPath) {
    if (!open) return;
    const float W = static_cast<float>(engine::Screen::width), H = static_cast<float>(engine::Screen::height);
    // Sizes are designed for a height of 800: at 1200 the scale is 1.5 and the title font 45,
    // while at 400 the ratio 0.5 is raised to 0.75.
    const float scale = std::clamp(H / 800.0f, 0.75f, 2.0f);
    ImFont* title = host.Font(fontPath, 30 * scale);
    ImFont* body = host.Font(fontPath, 22 * scale);
    ImDrawList* back = ImGui::GetBackgroundDrawList();
    back->AddRectFilled(ImVec2(0, 0), ImVec2(W, H), IM_COL32(0, 0, 0, 128));

    ImGui::SetNextWindowPos(ImVec2(W / 2, H / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    // The width is capped at nine tenths of the screen; the zero height lets the window fit its
    // content.
    ImGui::SetNextWindowSize(ImVec2(std::min(W * 0.9f, 640 * scale), 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 18 * scale);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(28 * scale, 22 * scale));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(10 * scale, 8 * scale));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(12 * scale, 14 * scale));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 8 * scale);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(255, 253, 246, 255));
    ImGui::PushStyleColor(ImGuiCol_Border, IM_COL32(110, 190, 90, 255));
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(40, 48, 40, 255));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(225, 235, 220, 255));
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, IM_COL32(205, 228, 196, 255));
    ImGui::PushStyleColor(ImGuiCol_CheckMark, IM_COL32(5, 160, 5, 255));
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(110, 190, 90, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(90, 175, 70, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(70, 150, 50, 255));
    ImGui::Begin("##grownups-settings", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize);
    if (title) ImGui::PushFont(title);
    ImGui::TextUnformatted("Settings for grown-ups");
    if (title) ImGui::PopFont();
    ImGui::Separator();
    if (body) ImGui::PushFont(body);
    if (pendingAlert.empty()) {
        for (const Toggle& t : toggles) {
            // The checkbox flips only this local copy. The next frame reads the value again, so an
            // alert toggle stays unticked until it is confirmed.
            bool v = Value(t.name);
            // The part after "##" is not displayed but counts towards the widget's identity, so
            // two settings with the same label remain separate.
            if (ImGui::Checkbox((Label(t.name) + "##" + t.name).c_str(), &v)) Press(t.name);
        }
        ImGui::Spacing();
        // Closing only clears state; the rest of the frame still runs, so the pushes and Begin get
        // their matching pops and End.
        if (ImGui::Button("Done", ImVec2(-1, 0))) Close();
    } else {
        ImGui::PushTextWrapPos(0);
        ImGui::TextUnformatted(
            "This lets the game ask our server which of our other games to show on the home screen. "
            "The request carries no name, no device identifier and no list of your apps. Switch it on?");
        ImGui::PopTextWrapPos();
        // Two equal buttons share the row with one gap: a content width of 584 and a spacing of 12
        // give 286 each.
        const float half = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2;
        if (ImGui::Button("Yes, switch on", ImVec2(half, 0))) ConfirmAlert(true);
        ImGui::SameLine();
        if (ImGui::Button("No", ImVec2(half, 0))) ConfirmAlert(false);
    }
    if (body) ImGui::PopFont();
    ImGui::End();
    // The counts must match the nine colours and five style variables pushed above; change them
    // together.
    ImGui::PopStyleColor(9);
    ImGui::PopStyleVar(5);
}

}  // namespace florimo
