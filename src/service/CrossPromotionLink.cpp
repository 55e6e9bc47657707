#include "src/service/CrossPromotionLink.h"

#include "engine/core/GameObject.h"
#include "src/service/Controller.h"
#include "src/service/Promo.h"
#include "src/service/Service.h"

namespace florimo {
namespace {

class CrossPromotionLink final : public engine::Component, public CrossPromotion {
public:
    Service* service = nullptr;
    Promo* promo = nullptr;

    void Wire() {
        serviceDone = service->OnComplete.Subscribe(*this, [this](Service&) {
            if (OnServiceComplete) OnServiceComplete();
        });
        serviceFailed = service->OnError.Subscribe(*this, [this](Service&) {
            if (OnServiceError) OnServiceError();
        });
        promoDone = promo->OnComplete.Subscribe(*this, [this](Promo&) {
            Remember();
            if (OnPromoComplete) OnPromoComplete();
        });
        promoFailed = promo->OnError.Subscribe(*this, [this](Promo&) {
            tile.reset();
            if (OnPromoError) OnPromoError();
        });
    }

    void ClearService() override { service->Clear(); }
    void LoadService() override { service->Load(); }
    [[nodiscard]] float ServiceTimestamp() const override { return service->Timestamp; }
    void ClearPromo() override {
        promo->Clear();
        tile.reset();
    }
    void LoadPromo() override {
        if (service->PromoData) promo->Load(*service->PromoData, service->Mode());
    }
    [[nodiscard]] bool PromoCompleted() const override { return promo->IsComplete(); }
    [[nodiscard]] const PromoTile* Tile() const override { return tile ? &*tile : nullptr; }
    [[nodiscard]] bool SwitchedOnForThisRun() const override { return !Service::ServerForThisRun().empty(); }

private:
    void Remember() {
        if (!promo->Record) return;
        const ServicePromoData& r = *promo->Record;
        PromoTile t;
        t.ImageUrl = r.ImageUrl;
        t.PageUrl = r.PageUrl;
        t.Properties = {{ToJsonName("ImageUrl"), r.ImageUrl},         {ToJsonName("PageUrl"), r.PageUrl},
                        {ToJsonName("CampaignId"), r.CampaignId},     {ToJsonName("CampaignName"), r.CampaignName},
                        {ToJsonName("PromoId"), r.PromoId}};
        tile = std::move(t);
    }

    std::optional<PromoTile> tile;
    engine::Subscription serviceDone, serviceFailed, promoDone, promoFailed;
};

}  // namespace

CrossPromotion* InstallServiceAndPromo(engine::GameObject& serviceObject, engine::GameObject& promoObject) {
    Service& s = serviceObject.AddComponent<Service>();
    Promo& p = promoObject.AddComponent<Promo>();
    s.ModeSource = [] {
        const Controller* c = Controller::Existing();
        const ProductInfo* info = c ? c->Product() : nullptr;
        if (!info) return ServiceMode::Unknown;
        return static_cast<ServiceMode>(static_cast<int>(info->CrossPromoAPI));  // the same four names in order
    };
    auto& link = serviceObject.AddComponent<CrossPromotionLink>();
    link.service = &s;
    link.promo = &p;
    link.Wire();
    return &link;
}

}  // namespace florimo
