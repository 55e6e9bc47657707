/*
 * Builds the "GroundCover" object of a scene and, on request, a component that scatters plants and
 * food over the map. BuildGroundCover loads the templates first, then fills the controller and the
 * food inventory from the food settings. The spawner goes on the same object, found again by its
 * name, and takes its counts from the content file. Once running, it works through one budget of
 * tries, plants first and food after them, and switches itself off when the budget is spent.
 */
#include "content/vegetation/GroundCoverScene.h"

#include <nlohmann/json.hpp>

#include "content/core/ContentDir.h"
#include "content/food/FoodAssets.h"
#include "content/vegetation/GroundCoverAssets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "src/food/FoodInventoryController.h"
#include "src/foundation/SimplyTween.h"
#include "src/foundation/Vectors.h"
#include "src/vegetation/SubFoilageController.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"

namespace florimo::content {
using engine::Random;
using engine::Vector2;

namespace {

// Covers the map once, a few dozen tries a frame so the plants pop up across the first seconds. Each
// try picks the habitat the ground suggests (deep or shallow water, shore, mountain, near trees, open
// meadow) and plants one of its kinds, plate groups included. A stand-in for the habitat areas, which
// decide where things grow once they are in the scene.
class GroundCoverSpawner final : public engine::Component {
public:
    // With these defaults 2400 + 60 tries at 80 a frame take 31 frames, the last one partly used.
    int Attempts = 2400;
    int PerFrame = 80;
    int FoodAttempts = 60;

    void Update() override {
        SubFoilageController* sfc = SubFoilageController::Instance();
        NatureController* nc = NatureController::Instance();
        // Waiting here uses up no tries, so a late controller costs no plants.
        if (!sfc || !nc || engine::Time::frameCount < 3) return;
        const GroundCover& cover = LoadGroundCover();
        // A try counts even when nothing grows from it. That bounds the work on a map where many
        // points are refused.
        for (int i = 0; i < PerFrame && done < Attempts + FoodAttempts; ++i, ++done) {
            const Vector2 p(Random::Range(1.0f, nc->Size - 1), Random::Range(1.0f, nc->Size - 1));
            const SubFoilageHabitat* h = Choose(cover, *nc, p);
            if (!h) continue;
            // The end of the budget goes to food: with the defaults, tries 2400 to 2459.
            if (done >= Attempts) {
                if (auto food = h->GetRandomFood()) sfc->SpawnFood(*food, p, nullptr, h);
                continue;
            }
            Plant(*sfc, *h, p);
        }
        if (done >= Attempts + FoodAttempts) SetEnabled(false);
    }

private:
    static const SubFoilageHabitat* Choose(const GroundCover& cover, const NatureController& nc, const Vector2& p) {
        // GetDepth gives the ground's height, so this is positive under water. With water at 5,
        // ground at 4 gives 1 (lake) and ground at 6 gives -1 (shore).
        const float depth = nc.WaterLevel - NatureLib::GetDepth(p);
        const char* name = "Meadow";
        // The order matters: both water bands are tested before mountain and trees, so a tree
        // close to the shore does not turn the beach into forest floor. In the mountain test the
        // water level cancels out, which leaves the plain ground height.
        if (depth > 0.8f)
            name = "Lake";
        else if (depth > -1.2f)
            name = "Shore";
        else if (-depth + nc.WaterLevel > nc.MountainLevel - 1.0f)
            name = "Mountain";
        else if (NatureLib::TestCollisionMasked(p, 2.5f, CollisionMask::Tree))
            name = Random::Value() < 0.25f ? "OakGrove" : "ForestFloor";
        return cover.Habitat(name).get();
    }

    // One try ends as a rare object, a plate with companions or a single plant. The rolls follow
    // one another: with a rare chance of 0.1 and a plate chance of 0.5, a habitat that has both
    // gets plates in 0.9 * 0.5 = 45% of its tries.
    static void Plant(SubFoilageController& sfc, const SubFoilageHabitat& h, const Vector2& p) {
        // The pick is dereferenced at once, so the test for an empty list has to come first.
        if (!h.RereObjects.empty() && Random::Value() < h.RareObjectChance) {
            auto o = h.GetRandomRareObject();
            sfc.SpawnSubFoilage(&h, o, p, Random::Range(o->ScaleRange.x, o->ScaleRange.y), true);
            return;
        }
        if (!h.Plates.empty() && Random::Value() < h.PlateChance) {
            auto plate = h.GetRandomPlate();
            const float s = Random::Range(plate->ScaleRange.x, plate->ScaleRange.y);
            // If the plate finds no place, the try ends here, or its companions would stand around
            // nothing.
            if (!sfc.SpawnSubFoilage(&h, plate, p, s, false)) return;
            const int companions = Random::Range(3, 7);
            for (int i = 0; i < companions; ++i) {
                auto c = h.GetRandomObject();
                // A skipped companion is not drawn again, so a group can be smaller than the
                // number drawn.
                if (!c || c->DontAllowPlates) continue;
                const float t = Random::Range(c->ScaleRange.x, c->ScaleRange.y);
                // The companion's own radius is taken off the reach to keep its rim on the plate.
                // A plate of radius 2 at scale 1.5 and a plant of radius 0.5 at scale 1 leave 3 -
                // 0.5 = 2.5.
                sfc.SpawnSubFoilage(&h, c, p + Vec2::RandomRangeDonut(s * plate->Radius - t * c->Radius, 0), t, true);
            }
            return;
        }
        if (auto o = h.GetRandomObject()) sfc.SpawnSubFoilage(&h, o, p, Random::Range(o->ScaleRange.x, o->ScaleRange.y), true);
    }

    // Tries used so far, plants and food together; it carries over from frame to frame.
    int done = 0;
};

// The spawner's section of the content file, with values of the right types only.
nlohmann::json SpawnerSettings() {
    const nlohmann::json values = ReadContentObject("vegetation/groundcover.json", "there is no ground cover");
    nlohmann::json out = nlohmann::json::object();
    // Without the section the result is an empty object, and the callers' value() calls fall back
    // to their defaults.
    if (!values.contains("ScriptedSpawner") || !values["ScriptedSpawner"].is_object()) return out;
    for (const auto& [key, v] : values["ScriptedSpawner"].items()) {
        // "Enabled" must be a boolean and the rest whole numbers; keys that begin with "_" pass
        // with any type. The check matters because value() throws when, say, a string is read as
        // an int. A PerFrame of 80.5 is logged and dropped, and the default stays.
        if (key == "Enabled" ? v.is_boolean() : key.starts_with("_") || v.is_number_integer())
            out[key] = v;
        else
            engine::Log::Error("vegetation/groundcover.json: ScriptedSpawner's " + key + " has the wrong type; ignored");
    }
    return out;
}

}  // namespace

void AddGroundCoverSpawner(engine::Scene& scene) {
    engine::GameObject* go = scene.Find("GroundCover");
    // Reuses the object BuildGroundCover made, so that must run first if both are wanted on one
    // object.
    if (!go) go = &scene.CreateGameObject("GroundCover");
    auto& s = go->AddComponent<GroundCoverSpawner>();
    const nlohmann::json values = SpawnerSettings();
    // The member's own default is the fallback, so a missing key changes nothing.
    s.Attempts = values.value("Attempts", s.Attempts);
    s.PerFrame = values.value("PerFrame", s.PerFrame);
    s.FoodAttempts = values.value("FoodAttempts", s.FoodAttempts);
}

// Both calls are made for what they load; the returned references are dropped.
void RegisterGroundCoverContent() {
    (void)FoodTemplates();
    (void)LoadGroundCover();
}

SubFoilageController& BuildGroundCover(engine::Scene& scene, bool withSpawner) {
    RegisterGroundCoverContent();
    engine::GameObject& go = scene.CreateGameObject("GroundCover");
    // One tween service is enough. The second test finds one that is in this scene but has not
    // become the instance yet.
    if (!SimplyTween::Instance() && !scene.FindObjectOfType<SimplyTween>()) go.AddComponent<SimplyTween>();
    auto& sfc = go.AddComponent<SubFoilageController>();
    const FoodSettings food = LoadFoodSettings();
    sfc.FoodPrefabs = FoodTemplates();
    sfc.MaxFeedableFood = food.MaxFeedableFood;
    sfc.EateCurve = food.EateCurve;
    go.AddComponent<FoodInventoryController>().StartFoodCount = food.StartFoodCount;

    // A missing "Enabled" counts as off.
    if (withSpawner && SpawnerSettings().value("Enabled", false)) AddGroundCoverSpawner(scene);
    return sfc;
}

}  // namespace florimo::content
