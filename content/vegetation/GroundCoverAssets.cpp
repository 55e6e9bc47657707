/*
 * Turns JSON into ground-cover kinds and habitats and hands them out by name. Reading takes two
 * passes: the objects list fills a map from kind name to its variants, then the habitats list
 * resolves its names against that map, so kinds must come first. Small wrappers reduce a field
 * check to true or false, and the caller drops the whole entry on false. The loader does this
 * once, keeps the result in a static and registers the same objects in Resources.
 */
#include "content/vegetation/GroundCoverAssets.h"

#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "content/core/ContentDir.h"
#include "content/core/JsonValues.h"
#include "content/core/LowPoly.h"
#include "content/food/FoodAssets.h"
#include "content/vegetation/GroundCoverModels.h"
#include "content/vegetation/HabitatValues.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture2D.h"

namespace florimo::content {
using nlohmann::json;
using values::Limits;
using values::Place;
using values::Usable;

namespace {

// At this cap a single kind builds 32 meshes.
constexpr double kMaxGroundCoverVariants = 16;

// Logs and nothing more: the skipping that the message announces is the caller's own continue or
// return.
void Fault(const std::string& what) { engine::Log::Error(what + "; skipped"); }

// A bad field skips its whole kind or habitat.
bool Number(const json& e, const char* key, float& v, const std::string& at, float least) {
    return Usable(values::Number(e, key, v, Place(at, "skipped"), Limits::AtLeast(least)));
}
bool Flag(const json& e, const char* key, bool& v, const std::string& at) {
    return Usable(values::Flag(e, key, v, Place(at, "skipped")));
}
bool Pair(const json& e, const char* key, engine::Vector2& v, const std::string& at, float least) {
    return Usable(values::Range(e, key, v, Place(at, "skipped"), Limits::AtLeast(least)));
}

// An FNV-1a hash of the name plus 7919 per variant, with unsigned overflow wrapping round. The
// same name and variant give the same seed on each run, so plants keep their shapes, while
// renaming a kind reshapes it. The cast to unsigned char keeps bytes above 127 from being
// sign-extended.
unsigned SeedOf(const std::string& name, int variant) {
    unsigned h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h + 7919u * static_cast<unsigned>(variant);
}

// The kinds of one entry (one per variant), or none when the entry is bad.
std::vector<std::shared_ptr<const SubFoilageObject>> ReadKind(const json& e, const std::string& where) {
    // The comma operator logs the fault and still yields an empty list in one return.
    if (!e.is_object() || !e.contains("Name") || !e["Name"].is_string()) return Fault(where + ": a kind without a Name"), std::vector<std::shared_ptr<const SubFoilageObject>>{};
    const std::string name = e["Name"].get<std::string>();
    const std::string at = where + " (" + name + ")";
    // The kind's own name is the shape used unless Mesh puts another in its place.
    std::string recipe = name;
    if (!Usable(values::Text(e, "Mesh", recipe, Place(at, "skipped")))) return {};
    SubFoilageObject base;
    base.Name = name;
    // The && chain stops at the first unusable field, so later ones are not read. ScaleRange has a
    // lower limit of 0.01 where WaterDepth allows 0, which keeps a plant from being scaled to
    // nothing.
    bool ok = Number(e, "Radius", base.Radius, at, 0) && Flag(e, "VisibleInOverView", base.VisibleInOverView, at) &&
              Flag(e, "TreeHugger", base.TreeHugger, at) && Flag(e, "DontAllowPlates", base.DontAllowPlates, at) &&
              Flag(e, "RotateWithGround", base.RotateWithGround, at) && Flag(e, "Solid", base.Solid, at) &&
              Flag(e, "TakesNoSpace", base.TakesNoSpace, at) && Flag(e, "WaterFoilage", base.WaterFoilage, at) &&
              Pair(e, "WaterDepth", base.WaterDepth, at, 0) && Flag(e, "BottomFoilage", base.BottomFoilage, at) &&
              Pair(e, "ScaleRange", base.ScaleRange, at, 0.01f);
    // Each variant is two meshes built at start-up; the assets use two or three.
    int variants = 1;
    ok = ok && Usable(values::Number(e, "Variants", variants, Place(at, "skipped"), Limits{1, kMaxGroundCoverVariants}));
    if (!ok) return {};
    std::vector<std::shared_ptr<const SubFoilageObject>> out;
    // Variants count from 1: a kind "Fern" with Variants 2 becomes "Fern_1" and "Fern_2", each a
    // copy of base with its own meshes.
    for (int v = 1; v <= variants; ++v) {
        auto o = std::make_shared<SubFoilageObject>(base);
        o->Name = name + "_" + std::to_string(v);
        o->SharedMesh = MakeGroundCoverMesh(recipe, false, SeedOf(name, v));
        o->SharedLODMesh = MakeGroundCoverMesh(recipe, true, SeedOf(name, v));
        // An unknown recipe shows up on the first variant, before anything was added. The
        // low-detail mesh needs no test of its own, since the lookup by name turns out the same
        // for both.
        if (!o->SharedMesh) {
            Fault(at + ": no shape named \"" + recipe + "\"");
            return {};
        }
        out.push_back(std::move(o));
    }
    return out;
}

}  // namespace

// Searches in list order: the first match wins, and null means there is no such habitat.
std::shared_ptr<const SubFoilageHabitat> GroundCover::Habitat(const std::string& name) const {
    for (const auto& h : habitats)
        if (h->Name == name) return h;
    return nullptr;
}

// Names here carry the variant number: Object("Fern") finds nothing where Object("Fern_1") does.
std::shared_ptr<const SubFoilageObject> GroundCover::Object(const std::string& name) const {
    for (const auto& o : objects)
        if (o->Name == name) return o;
    return nullptr;
}

GroundCover ReadGroundCover(const json& doc, const std::string& where) {
    GroundCover cover;
    if (!doc.is_object()) return cover;
    // Keyed by the name without its variant number, so a habitat that says "Fern" gets all of its
    // variants.
    std::map<std::string, std::vector<std::shared_ptr<const SubFoilageObject>>> byKind;
    if (auto list = doc.find("objects"); list != doc.end() && list->is_array()) {
        for (const json& e : *list) {
            auto kinds = ReadKind(e, where);
            // ReadKind has already logged the reason. A non-empty result also proves that Name is
            // a string, which the get below relies on.
            if (kinds.empty()) continue;
            const std::string name = e["Name"].get<std::string>();
            // The first usable entry keeps the name. A bad entry never reaches the map, so a later
            // one may still take its name.
            if (byKind.count(name)) {
                Fault(where + ": a second kind named \"" + name + "\"");
                continue;
            }
            // This copy has to come before the move below, which gives the contents of kinds away.
            cover.objects.insert(cover.objects.end(), kinds.begin(), kinds.end());
            byKind[name] = std::move(kinds);
        }
    } else {
        // Reading goes on after this: habitats are still built, but each kind they name is then
        // reported as unknown.
        engine::Log::Error(where + ": no \"objects\" list; there is no ground cover");
    }

    auto list = doc.find("habitats");
    if (list == doc.end() || !list->is_array()) return cover;
    for (const json& e : *list) {
        if (!e.is_object() || !e.contains("Name") || !e["Name"].is_string()) {
            Fault(where + ": a habitat without a Name");
            continue;
        }
        auto h = std::make_shared<SubFoilageHabitat>();
        h->Name = e["Name"].get<std::string>();
        const std::string at = where + " (" + h->Name + ")";
        ReadHabitat(*h, e, at);
        // One unusable value drops the habitat: the || chain ends at the first failure and
        // continue moves on to the next entry.
        if (!Usable(values::Number(e, "MaxSubFoilagePerBioSphere", h->MaxSubFoilagePerBioSphere, Place(at, "skipped"),
                                   Limits::AtLeast(0))) ||
            !Number(e, "FoodMinSpawnDelay", h->FoodMinSpawnDelay, at, 0) ||
            !Number(e, "PlateChance", h->PlateChance, at, 0) || !Number(e, "RareObjectChance", h->RareObjectChance, at, 0) ||
            !Number(e, "TreeHugeDistance", h->TreeHugeDistance, at, 0))
            continue;
        // Lists of kind names; a name that is not there is logged and left out.
        auto kinds = [&](const char* key, std::vector<std::shared_ptr<const SubFoilageObject>>& into) {
            // A missing key leaves the list empty, and a value that is not an array counts as an
            // empty one. An entry that is no string goes to end() too and so shares the fault
            // path, where dump() prints it because get<std::string>() would throw.
            auto it = e.find(key);
            if (it == e.end()) return;
            for (const json& n : it->is_array() ? *it : json::array()) {
                auto found = n.is_string() ? byKind.find(n.get<std::string>()) : byKind.end();
                if (found == byKind.end()) {
                    Fault(at + ": " + key + " names \"" + (n.is_string() ? n.get<std::string>() : n.dump()) + "\", which is not a kind");
                    continue;
                }
                // A kind with 3 variants adds 3 entries, and a kind listed twice adds them twice.
                into.insert(into.end(), found->second.begin(), found->second.end());
            }
        };
        kinds("Objects", h->Objects);
        kinds("Plates", h->Plates);
        kinds("RereObjects", h->RereObjects);
        if (auto it = e.find("Foods"); it != e.end())
            for (const json& n : it->is_array() ? *it : json::array()) {
                // An unknown food costs its own place in the list, not the whole habitat.
                auto food = n.is_string() ? FindFoodTemplate(n.get<std::string>()) : nullptr;
                if (!food) {
                    Fault(at + ": Foods names \"" + (n.is_string() ? n.get<std::string>() : n.dump()) + "\", which is not a food");
                    continue;
                }
                h->Foods.push_back(food);
            }
        cover.habitats.push_back(std::move(h));
    }
    return cover;
}

const GroundCover& LoadGroundCover() {
    // The first call initialises the static and later calls return the same object, so references
    // into it stay valid. The texture names are registered only where Resources has none yet,
    // which leaves an earlier texture in place.
    static const GroundCover cover = [] {
        // The plants sample the same colour texture as the trees.
        for (const char* size : {"_2048", "_4096"})
            if (!engine::Resources::Exists(std::string("Textures/Nature/subFoliageTexture01") + size))
                engine::Resources::Register<engine::Texture2D>(std::string("Textures/Nature/subFoliageTexture01") + size,
                                                               TreePalette::Texture());
        GroundCover c = ReadGroundCover(ReadContentObject("vegetation/groundcover.json", "there is no ground cover"),
                                        "vegetation/groundcover.json");
        // The cast drops const from objects that ReadKind created as non-const, so writing through
        // the result is well defined.
        for (const auto& o : c.objects)
            engine::Resources::Register<SubFoilageObject>("Vegetation/SubFoilage/" + o->Name, std::const_pointer_cast<SubFoilageObject>(o));
        for (const auto& h : c.habitats)
            engine::Resources::Register<SubFoilageHabitat>("Vegetation/SubFoilageHabitats/" + h->Name,
                                                           std::const_pointer_cast<SubFoilageHabitat>(h));
        return c;
    }();
    return cover;
}

}  // namespace florimo::content
