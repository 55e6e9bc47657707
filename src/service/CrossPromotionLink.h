#pragma once
// The cross-promotion service and the promotion tile's loader, joined to the controller: installed
// with Controller::InstallCrossPromotion = InstallServiceAndPromo.
#include "src/service/CrossPromotion.h"

namespace engine {
class GameObject;
}

namespace florimo {

// Adds `Service` to the service object and `Promo` to the promotion object, the service taking its mode
// from the product information, and returns the link the controller drives them through (a component
// of the service object).
CrossPromotion* InstallServiceAndPromo(engine::GameObject& service, engine::GameObject& promo);

}  // namespace florimo
