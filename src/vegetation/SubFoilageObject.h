#pragma once
// The ground cover's assets: one SubFoilageObject per kind of plant, stone or plate, and the
// SubFoilageHabitat that says which kinds, plates, rare objects and foods grow in a habitat. Read-only
// at run time; placed plants and habitats keep shared pointers to the objects.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "src/vegetation/HabitatSO.h"
#include "src/vegetation/NatureObject.h"
#include "src/vegetation/SubFoilageFood.h"

namespace florimo {

// One kind of ground cover. SharedMesh, SharedLODMesh and Radius (footprint at scale 1) come from the
// nature object; the low-detail mesh may be absent.
struct SubFoilageObject : NatureObject {
    SubFoilageObject() { Category = NatureObjectCategory::SubFoilage; }

    bool VisibleInOverView = false;  // drawn in the overview too (otherwise only in the zoom view)
    bool TreeHugger = false;         // placed near trees
    bool DontAllowPlates = false;    // never placed on a plate
    bool RotateWithGround = false;   // tilted to the ground normal
    bool Solid = false;              // blocks animals
    bool TakesNoSpace = false;
    bool WaterFoilage = false;       // grows in water
    engine::Vector2 WaterDepth{0, 100};  // water plants: (least, most) depth below the water level
    bool BottomFoilage = false;      // a water plant on the bottom rather than floating
    engine::Vector2 ScaleRange{1, 1};    // (min, max) of the random scale

    // The low-detail mesh when asked for and present, else the full one.
    [[nodiscard]] const std::shared_ptr<engine::Mesh>& GetMesh(bool useLOD) const {
        return useLOD && SharedLODMesh ? SharedLODMesh : SharedMesh;
    }
};

// What grows in one habitat (the thresholds of HabitatSO decide where it applies).
struct SubFoilageHabitat : HabitatSO {
    int MaxSubFoilagePerBioSphere = 10;
    float FoodMinSpawnDelay = 0;  // seconds between wild food spawns of one area
    std::vector<std::shared_ptr<const FoodTemplate>> Foods;
    float PlateChance = 0;
    std::vector<std::shared_ptr<const SubFoilageObject>> Plates;
    float RareObjectChance = 0;
    std::vector<std::shared_ptr<const SubFoilageObject>> RereObjects;
    std::vector<std::shared_ptr<const SubFoilageObject>> Objects;  // the ordinary kinds
    float TreeHugeDistance = 2;

    // A uniformly random element of the list; null when it is empty.
    [[nodiscard]] std::shared_ptr<const SubFoilageObject> GetRandomObject() const;
    [[nodiscard]] std::shared_ptr<const SubFoilageObject> GetRandomPlate() const;
    [[nodiscard]] std::shared_ptr<const FoodTemplate> GetRandomFood() const;
    [[nodiscard]] std::shared_ptr<const SubFoilageObject> GetRandomRareObject() const;
};

}  // namespace florimo
