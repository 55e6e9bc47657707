#pragma once
// The grown-ups' settings panel of the desktop host: one switch per registered toggle, kept in the
// stored preferences under the setting's name (0 or 1). A toggle-with-alert asks before it is switched
// on. Drawn with the interface host while open; its logic works without one.
#include <string>
#include <vector>

namespace engine {
class ImGuiHost;
}

namespace florimo {

class SettingsPanel {
public:
    struct Toggle {
        std::string name;
        bool alert = false;  // asks before switching on
        bool defaultValue = false;
    };

    // Opens with the settings text the shell sends (a JSON array of {"Name", "Type", "DefaultValue"});
    // entries that are not toggles, or cannot be read, are left out.
    void Open(const std::string& settingsText);
    void Close() { open = false; pendingAlert.clear(); }
    [[nodiscard]] bool IsOpen() const { return open; }
    [[nodiscard]] const std::vector<Toggle>& Toggles() const { return toggles; }

    [[nodiscard]] bool Value(const std::string& name) const;
    // A switch by the grown-up: off at once; on at once, or after the alert is confirmed.
    void Press(const std::string& name);
    [[nodiscard]] const std::string& PendingAlert() const { return pendingAlert; }
    void ConfirmAlert(bool yes);

    // The label shown for a setting.
    [[nodiscard]] static std::string Label(const std::string& name);

    // Draws the panel (inside an interface frame); the host's fonts are asked for on the way.
    void Draw(engine::ImGuiHost& host, const std::string& fontPath);

private:
    std::vector<Toggle> toggles;
    std::string pendingAlert;
    bool open = false;
};

}  // namespace florimo
