// Fuzz target: any bytes as a content JSON file, handed to every reader of the game's data assets
// (species, food, ground cover, tree brushes and forests, populations). A document that parses but
// holds nonsense must be logged and skipped, never crash.
#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "content/animals/templates/AnimalTemplates.h"
#include "content/ecosystem/EcosystemScene.h"
#include "content/food/FoodAssets.h"
#include "content/vegetation/GroundCoverAssets.h"
#include "content/vegetation/TreeAssets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Runtime.h"

using namespace florimo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetEcho(false);
    const nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded()) return 0;
    (void)content::ReadFoodTemplates(doc, "fuzz");
    (void)content::ReadFoodSettings(doc, "fuzz");
    (void)content::ReadGroundCover(doc, "fuzz");
    (void)content::ReadTreeBrushes(doc, "fuzz");
    (void)content::ReadForestSettings(doc, "fuzz");
    (void)content::ReadPopulations(doc, "fuzz");
    if (doc.is_object()) {
        engine::Runtime runtime;
        for (const AnimalCategory c : {AnimalCategory::Hare, AnimalCategory::Bird, AnimalCategory::Beaver})
            (void)runtime.ActiveScene().Instantiate(content::MakeAnimalTemplate(c, doc));
    }
    return 0;
}
