/*
 * Joins the service and the promotion loader to the interface the controller drives. Calls from
 * the controller go down to the two components, and their completion and error events come back as
 * its callbacks. The link keeps its own copy of the finished tile and times each load for the log.
 * InstallServiceAndPromo builds the pieces on the controller's child objects and must set both
 * pointers before Wire.
 */
#include "src/service/CrossPromotionLink.h"

#include <cctype>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/HostBridge.h"
#include "src/service/Controller.h"
#include "src/service/Facade.h"
#include "src/service/Promo.h"
#include "src/service/Service.h"

namespace florimo {
namespace {

class CrossPromotionLink final : public engine::Component, public CrossPromotion {
public:
    Service* service = nullptr;
    Promo* promo = nullptr;

    void Wire() {
        // The callbacks are looked up when an event fires, not here, because the controller
        // assigns them in OnApplicationStart, long after the link was wired.
        serviceDone = service->OnComplete.Subscribe(*this, [this](Service&) {
            if (OnServiceComplete) OnServiceComplete();
        });
        serviceFailed = service->OnError.Subscribe(*this, [this](Service& s) {
            engine::Log::Warning("Cross-promotion: no tile this time: " + s.Error);
            // Ends the timing, so that a failed load's start is not charged to a later tile.
            loadStarted = -1;
            if (OnServiceError) OnServiceError();
        });
        promoDone = promo->OnComplete.Subscribe(*this, [this](Promo&) {
            // The tile is stored before the callback, since the controller's PromoOn reads Tile()
            // straight away and shows nothing when it is null.
            Remember();
            LogReady();
            if (OnPromoComplete) OnPromoComplete();
        });
        promoFailed = promo->OnError.Subscribe(*this, [this](Promo&) {
            tile.reset();
            if (OnPromoError) OnPromoError();
        });
    }

    void ClearService() override { service->Clear(); }
    void LoadService() override {
        // Stamped only when the service is in its cleared state; a call during or after a load
        // must not move the start of the load being timed.
        if (service->State == ServiceState::Unknown) loadStarted = engine::Time::realtimeSinceStartup;
        service->Load();
    }
    [[nodiscard]] float ServiceTimestamp() const override { return service->Timestamp; }
    void ClearPromo() override {
        promo->Clear();
        // The copy goes together with the loader's data, so Tile() cannot hand out a record that
        // was cleared. Pointers obtained from Tile() earlier end here.
        tile.reset();
    }
    // Every call ends in one of the promotion's two callbacks, so the controller always learns whether
    // the tile can show; a tile loaded earlier is loaded again for the service's current record.
    void LoadPromo() override {
        if (promo->State != ServiceState::Unknown) ClearPromo();
        if (!service->PromoData) {
            if (OnPromoError) OnPromoError();
            return;
        }
        promo->Load(*service->PromoData, service->Mode());
    }
    [[nodiscard]] bool PromoCompleted() const override { return promo->IsComplete(); }
    [[nodiscard]] const PromoTile* Tile() const override { return tile ? &*tile : nullptr; }
    [[nodiscard]] bool SwitchedOnForThisRun() const override { return !Service::ServerForThisRun().empty(); }

private:
    // How long the tile took, for a tester watching the log.
    void LogReady() {
        // Negative means that no load is being timed. A second tile from the same service load is
        // therefore not logged, as the first one reset the value.
        if (loadStarted < 0) return;
        const float now = engine::Time::realtimeSinceStartup;
        char line[200];
        std::snprintf(line, sizeof(line),
                      "Cross-promotion: the tile is ready %.0f ms after the load began (picture %.0f ms%s), %.2f s "
                      "after start-up",
                      (now - loadStarted) * 1000, promo->LoadSeconds * 1000, promo->ImageFromCache ? ", from the cache" : "",
                      now);
        engine::Log::Message(line);
        loadStarted = -1;
    }
    void Remember() {
        // Without a record the stored tile stays as it is.
        if (!promo->Record) return;
        const ServicePromoData& r = *promo->Record;
        PromoTile t;
        t.ImageUrl = r.ImageUrl;
        t.PageUrl = r.PageUrl;
        // These fields are what the controller attaches to the impression event. ToJsonName makes
        // the keys, so they follow the same naming rule as the service.
        t.Properties = {{ToJsonName("ImageUrl"), r.ImageUrl},         {ToJsonName("PageUrl"), r.PageUrl},
                        {ToJsonName("CampaignId"), r.CampaignId},     {ToJsonName("CampaignName"), r.CampaignName},
                        {ToJsonName("PromoId"), r.PromoId}};
        tile = std::move(t);
    }

    std::optional<PromoTile> tile;
    float loadStarted = -1;  // real time the service's load began, until its tile is ready
    engine::Subscription serviceDone, serviceFailed, promoDone, promoFailed;
};

// The game's identity, versions and language as the host reports them; the rest as on the desktop. Only
// the language's own letters go out ("fr" of "fr-FR"): never the region.
ServiceDeviceFacts LinkDeviceFacts() {
    ServiceDeviceFacts f = DesktopDeviceFacts();
    const engine::HostBridge* host = Facade::Host();
    if (!host) return f;
    f.BundleId = host->BundleId();
    f.BundleVersion = host->AppVersionName();
    f.BundleVersionCode = std::to_string(host->AppVersionCode());
    std::string language;
    // Takes at most three letters and stops at the first character that is none: "DE_at" gives
    // "de". A single letter is too short to be a code and leaves the desktop's language in place.
    for (const char c : host->Language()) {
        if (!std::isalpha(static_cast<unsigned char>(c)) || language.size() == 3) break;
        language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (language.size() >= 2) f.Language = language;
    return f;
}

}  // namespace

CrossPromotion* InstallServiceAndPromo(engine::GameObject& serviceObject, engine::GameObject& promoObject) {
    Service& s = serviceObject.AddComponent<Service>();
    Promo& p = promoObject.AddComponent<Promo>();
    // The mode is asked for when needed, not passed as a value, because the controller installs
    // this before it has looked up its product record. Existing is used so that the question never
    // creates a controller.
    s.ModeSource = [] {
        const Controller* c = Controller::Existing();
        const ProductInfo* info = c ? c->Product() : nullptr;
        if (!info) return ServiceMode::Unknown;
        return static_cast<ServiceMode>(static_cast<int>(info->CrossPromoAPI));  // the same four names in order
    };
    s.FactsSource = LinkDeviceFacts;
    auto& link = serviceObject.AddComponent<CrossPromotionLink>();
    link.service = &s;
    link.promo = &p;
    link.Wire();
    return &link;
}

}  // namespace florimo
