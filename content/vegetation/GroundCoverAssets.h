#pragma once
// The ground-cover kinds and habitats, read from content JSON ("vegetation/groundcover.json"). A kind
// names one of the generated shapes and its values; "Variants": n makes n differently seeded copies,
// which a habitat naming the kind uses all of. Habitats list kinds, plates, rare objects and food
// templates by name. Bad content (an unknown shape, a negative radius, a habitat naming something
// missing) is logged once and skipped; a missing or malformed file gives no ground cover.
// Registered in Resources as "Vegetation/SubFoilage/<Name>_<n>" and "Vegetation/SubFoilageHabitats/<Name>".
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "src/vegetation/SubFoilageObject.h"

namespace florimo::content {

struct GroundCover {
    std::vector<std::shared_ptr<const SubFoilageObject>> objects;
    std::vector<std::shared_ptr<const SubFoilageHabitat>> habitats;
    [[nodiscard]] std::shared_ptr<const SubFoilageHabitat> Habitat(const std::string& name) const;
    [[nodiscard]] std::shared_ptr<const SubFoilageObject> Object(const std::string& name) const;
};

// From a parsed document; foods are looked up among the food templates by name.
[[nodiscard]] GroundCover ReadGroundCover(const nlohmann::json& doc, const std::string& where);
// From the content file, registered on the first call; also registers the plant texture.
[[nodiscard]] const GroundCover& LoadGroundCover();

}  // namespace florimo::content
