/*
 * Builds the JSON object that describes the start-up shell at one moment, reading the runtime, the
 * controller, the parental lock and the desktop host. It tolerates a missing controller, lock or
 * host, in which case some keys take a fallback and others are left out.
 */
#include "app/ShellState.h"

#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "src/service/Controller.h"
#include "src/service/DesktopHost.h"
#include "src/service/ParentalLock.h"
#include "src/service/SettingsPanel.h"
#include "src/service/Settings.h"

namespace florimo::app {

// Without a host the keys "tiles" and "settingsPanelOpen" are absent, not false, so a reader must
// test for them.
nlohmann::json ShellState(engine::Runtime& runtime, const DesktopHost* host) {
    nlohmann::json s = nlohmann::json::object();
    s["activeScene"] = runtime.ActiveScene().Name();
    const Controller* c = Controller::Existing();
    s["controllerState"] = ControllerStateName(c ? c->State : ControllerState::Unknown);
    s["gateUp"] = ParentalLock::visible;
    if (const ParentalLock* lock = ParentalLock::Current()) {
        const int d = lock->direction;
        // Codes other than 1, 2 and 4 are all written as "down".
        s["gate"] = {{"asks", d == 1 ? "right" : d == 2 ? "left" : d == 4 ? "up" : "down"}, {"round", lock->round}};
    }
    s["productInfo"] = c && c->Product() != nullptr;
    if (host) {
        s["tiles"] = {{"settings", host->TileShown(HomeTile::Settings)},
                      {"parents", host->TileShown(HomeTile::Parents)},
                      {"promotion", host->TileShown(HomeTile::Promo)}};
        s["settingsPanelOpen"] = host->Panel() && host->Panel()->IsOpen();
    }
    // The preferences in force: each registered toggle's value (stored, else its default).
    nlohmann::json prefs = nlohmann::json::object();
    if (c)
        for (const Setting& setting : c->GetSettings().All())
            if (setting.Type == SettingType::Toggle || setting.Type == SettingType::ToggleAlert)
                prefs[setting.Name] = c->GetSettings().ToggleValue(setting.Name);
    // Covers a run with no controller or no registered "music" toggle; an unset preference reads
    // as 1, so music counts as on.
    if (!prefs.contains("music")) prefs["music"] = engine::Prefs::GetInt("music", 1) != 0;
    s["preferences"] = std::move(prefs);
    return s;
}

}  // namespace florimo::app
