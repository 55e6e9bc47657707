#pragma once
// The seam between the shell's controller and the cross-promotion pieces (the sibling-app service and
// the promotion tile's loader). The controller owns when they load and clear; they own how.
//
// An implementation is installed once at start-up with Controller::InstallCrossPromotion, which is
// called with the controller's "Service" and "Promo" child objects when the controller's tree is
// made, so the implementation can add its components there. Without one, cross-promotion is off: the
// promotion tile never shows and nothing goes over the network.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace florimo {

// The promotion tile as the service described it.
struct PromoTile {
    std::string ImageUrl;
    std::string PageUrl;
    // The record's fields for the impression event, keys already by the service's naming rule
    // ("campaign_id", ...).
    nlohmann::json Properties = nlohmann::json::object();
};

class CrossPromotion {
public:
    virtual ~CrossPromotion() = default;

    // --- The service (the app list and the tile's record) ---
    // Stops a running load and forgets all data.
    virtual void ClearService() = 0;
    // Starts a load when none ran since the last clear; ignored otherwise.
    virtual void LoadService() = 0;
    // Real seconds since start-up at which the last load completed; 0 when none did.
    [[nodiscard]] virtual float ServiceTimestamp() const = 0;

    // --- The tile (its image and page, once the service completed) ---
    virtual void ClearPromo() = 0;
    virtual void LoadPromo() = 0;
    [[nodiscard]] virtual bool PromoCompleted() const = 0;
    // The tile's record; null while there is none.
    [[nodiscard]] virtual const PromoTile* Tile() const = 0;
    // A tester pointed this run at a server of their own: on for the run, whatever the preference.
    [[nodiscard]] virtual bool SwitchedOnForThisRun() const { return false; }

    // Set by the controller; called on the main thread when a load ends.
    std::function<void()> OnServiceComplete;
    std::function<void()> OnServiceError;
    std::function<void()> OnPromoComplete;
    std::function<void()> OnPromoError;
};

}  // namespace florimo
