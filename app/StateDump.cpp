/*
 * Walks the running game's controllers, reached mostly through their Instance() calls, and copies
 * what they hold into one JSON object. WorldState fills that object section by section, and a
 * section whose controller is null gets no key. Small helpers turn enums into fixed names, and
 * InterfaceState reads the shown bars, the buttons and the tool from the gui. The BioGrid and
 * NatureController pointers are fetched once and serve two sections each. No result is kept
 * between calls, so each snapshot is read afresh.
 */
#include "app/StateDump.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "src/cameras/CameraController.h"
#include "src/cameras/ScreenShotCameraController.h"
#include "src/cameras/VeskCamera.h"
#include "src/food/FoodGameObject.h"
#include "src/food/FoodInventoryController.h"
#include "src/gui/GuiController.h"
#include "src/gui/ZoomBars.h"
#include "src/cameras/ZoomViewCameraController.h"
#include "src/ecosystem/AnimalController.h"
#include "src/gui/Button.h"
#include "src/gui/GuiController.h"
#include "src/gui/MagnifyingGlass.h"
#include "src/gui/OverViewToolBar.h"
#include "src/gui/ToolBar.h"
#include "src/tools/NatureTool.h"
#include "src/tools/ToolController.h"
#include "src/tools/TreeTool.h"
#include "src/world/NatureLib.h"
#include "src/ecosystem/AnimalObjectInstance.h"
#include "src/ecosystem/AnimalPopulation.h"
#include "src/ecosystem/BioGrid.h"
#include "src/ecosystem/BioSphere.h"
#include "src/light_sound/LightController.h"
#include "src/vegetation/SubFoilageController.h"
#include "src/vegetation/SubFoilageInstance.h"
#include "src/vegetation/TreeBrush.h"
#include "src/vegetation/TreeObjectInstance.h"
#include "src/world/NatureController.h"
#include "src/world/NatureSegment.h"

namespace florimo::app {
using nlohmann::json;

namespace {

// TreeCategory::None leaves the switch by its break and shares the final return with values
// outside the enum, so the result is never null.
const char* TreeName(TreeCategory c) {
    switch (c) {
        case TreeCategory::Pine: return "Pine";
        case TreeCategory::Birch: return "Birch";
        case TreeCategory::Spruce: return "Spruce";
        case TreeCategory::Alder: return "Alder";
        case TreeCategory::Oak: return "Oak";
        case TreeCategory::None: break;
    }
    return "None";
}

// The table is indexed by the enum's number, so its order must follow FoodCategory. The range
// check comes first, and a value outside it reads "Unknown".
const char* FoodName(FoodCategory c) {
    static const char* const names[] = {"Mushroom", "Acorn", "BlueBerry", "RedBerry", "Fish"};
    const int i = static_cast<int>(c);
    return i >= 0 && i < FoodCategoryCount ? names[i] : "Unknown";
}

const char* DayTimeName(DayTime t) {
    switch (t) {
        case DayTime::Day: return "Day";
        case DayTime::Dusk: return "Dusk";
        case DayTime::Dawn: return "Dawn";
        case DayTime::Night: return "Night";
    }
    return "Day";
}

const char* ViewName(CameraController::View v) {
    switch (v) {
        case CameraController::View::Home: return "Home";
        case CameraController::View::FlyingDown: return "FlyingDown";
        case CameraController::View::Overview: return "Overview";
        case CameraController::View::Zoom: return "Zoom";
        case CameraController::View::FlyingHome: return "FlyingHome";
    }
    return "Home";
}

json Vec(const engine::Vector3& v) { return json::array({v.x, v.y, v.z}); }

// Finds the sphere by address in the grid's list and returns its position there. A null grid, a
// null sphere or one not in the list gives -1, so a number is only meaningful against the same
// list.
int SphereIndex(const BioGrid* grid, const BioSphere* sphere) {
    if (!grid || !sphere) return -1;
    const auto& all = grid->Spheres();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].get() == sphere) return static_cast<int>(i);
    return -1;
}

// Depth first, a parent before its children. An inactive object ends the descent, so nothing below
// it is listed; a disabled button is left out itself, but its children are still visited.
void CollectButtons(const engine::Transform& t, json& into) {
    const engine::GameObject& go = t.gameObject();
    if (!go.ActiveInHierarchy()) return;
    if (const Button* b = go.GetComponent<Button>(); b && b->IsEnabled()) into.push_back(go.Name());
    for (const engine::Transform* child : t.Children()) CollectButtons(*child, into);
}

json InterfaceState(const GuiController& gui) {
    json bars = json::array();
    if (const ToolBar* bar = gui.overViewToolBar.Get(); bar && !bar->Hidden()) bars.push_back("OverWorldToolBar");
    if (const TreeBar* bar = gui.treeBar.Get(); bar && !bar->Hidden()) bars.push_back("TreeBar");
    if (const ToolBar* bar = gui.zoomInToolBar.Get(); bar && !bar->Hidden()) bars.push_back("ZoomInToolBar");
    json buttons = json::array();
    CollectButtons(gui.transform(), buttons);
    json out = {{"homeScreen", gui.HomeScreen()}, {"bars", std::move(bars)}, {"buttons", std::move(buttons)}};
    const ToolController* tc = ToolController::Instance();
    const NatureTool* tool = tc ? tc->CurrentTool() : nullptr;
    out["tool"] = tool ? tool->gameObject().Name() : "";
    // With no tool the pointer is null, and dynamic_cast of null is null, so this one test covers
    // both "no tool" and "a tool that is no TreeTool"; either way treeKind is the empty string.
    const auto* tree = dynamic_cast<const TreeTool*>(tool);
    out["treeKind"] = tree ? TreeName(tree->SelectedBrush()) : "";
    const MagnifyingGlass* glass = gui.magnifyingGlass.Get();
    out["magnifierOut"] = glass && glass->Enabled();
    return out;
}

}  // namespace

// As in FoodName, the order must follow AnimalCategory: 0 is "Bird", 6 is "Wolf".
const char* SpeciesName(AnimalCategory c) {
    static const char* const names[] = {"Bird", "Hare", "Bear", "Fox", "Deer", "Beaver", "Wolf"};
    const int i = static_cast<int>(c);
    return i >= 0 && i < AnimalCategoryCount ? names[i] : "Unknown";
}

json WorldState() {
    json state = json::object();
    const NatureController* nc = NatureController::Instance();
    if (nc) {
        state["map"] = {{"size", nc->Size}, {"segments", nc->Segments}, {"waterLevel", nc->WaterLevel},
                        {"mountainLevel", nc->MountainLevel}};
        // Made an array explicitly, so a map without trees writes [] where a default json value
        // would write null.
        json trees = json::array();
        for (const NatureSegment* segment : nc->SegmentControllers())
            for (const TreeObjectInstance* tree : segment->Trees()) {
                if (!tree || tree->Destroyed()) continue;
                const TreeCategory kind = tree->OriginTreeBrush ? tree->OriginTreeBrush->BrushId : TreeCategory::None;
                // Growth is written as a fraction of the tree's own maximum, capped at 1: 3 of 4
                // gives 0.75, 5 of 4 gives 1. A maximum of zero or less gives 0, which avoids the
                // division.
                trees.push_back({{"kind", TreeName(kind)}, {"position", Vec(tree->Positions)}, {"growth", tree->MaxGrowth > 0 ? std::min(1.0f, tree->Growth / tree->MaxGrowth) : 0.0f},
                                 {"cutDown", tree->IsCutDown()}});
            }
        state["trees"] = std::move(trees);
    }

    // Fetched before the animals because their homeArea is an index into this grid; without a grid
    // each homeArea is -1 and the populations are left out.
    const BioGrid* grid = BioGrid::Instance();
    if (AnimalController* animals = AnimalController::Instance()) {
        json list = json::array();
        animals->ForeachAnimal([&](AnimalObjectInstance& a) {
            // An instance without its game object still gets an entry, with species "Unknown" and
            // no position or state, so readers must not expect those keys in each entry.
            const EcosystemAnimal* animal = a.animalGameObject.Get();
            json entry = {{"species", animal ? SpeciesName(animal->AnimalCategory) : "Unknown"},
                          {"homeArea", SphereIndex(grid, a.BioSphere)}};
            if (animal) {
                entry["position"] = Vec(animal->MovementPosition());
                entry["state"] = animal->StateName();
                // A ground animal lives mostly in its inner states, under the top-level NONE.
                if (const char* inner = animal->InnerStateName(); *inner) entry["innerState"] = inner;
            }
            list.push_back(std::move(entry));
        });
        state["animals"] = std::move(list);
    }
    if (grid) {
        json populations = json::array();
        for (const auto& p : grid->Populations) {
            // Name and cap come from the master population, so an entry without one can't be
            // described and is skipped.
            if (!p || !p->MasterPopulation) continue;
            populations.push_back({{"name", p->MasterPopulation->Name},
                                   {"size", p->Animals.size()},
                                   {"cap", p->MasterPopulation->MaxPopulation},
                                   {"credit", p->TreeCount},
                                   {"creditNeeded", p->CreditNeeded()}});
        }
        state["populations"] = std::move(populations);
    }

    if (const SubFoilageController* sfc = SubFoilageController::Instance()) {
        // A kind enters the map when its first plant is counted, so a missing key means zero. The
        // same holds for the food counts below.
        std::map<std::string, int> plants;
        sfc->ForeachInstance([&](const SubFoilageInstance& plant) {
            ++plants[plant.MasterObject ? plant.MasterObject->Name : std::string("unnamed")];
        });
        state["groundCover"] = plants;
        std::map<std::string, int> food;
        for (const IFoodItem* item : sfc->FoodGameObjects())
            if (item) ++food[FoodName(item->Kind())];
        state["food"] = food;
        int flying = 0;
        json thrown = json::array();
        // Indexed by the number of the FoodState, so a change in that enum's order must be made
        // here too.
        static const char* const states[] = {"Grow", "Droped", "Droping", "Draging", "Absorbing"};
        for (const IFoodItem* item : sfc->FoodGameObjects())
            if (const auto* f = dynamic_cast<const FoodGameObject*>(item)) {
                const FoodState st = f->State();
                // The comparison adds 0 or 1. Items in Grow, Droping and Droped give one in flight
                // but two thrown entries, since thrown takes each state except Grow.
                flying += st == FoodState::Draging || st == FoodState::Droping || st == FoodState::Absorbing;
                if (st != FoodState::Grow)
                    thrown.push_back({{"kind", FoodName(f->FoodCategory)}, {"state", states[static_cast<int>(st)]},
                                      {"eaten", f->EatFlag()}});
            }
        state["foodInFlight"] = flying;
        state["thrownFood"] = std::move(thrown);
    }
    if (const FoodInventoryController* inventory = FoodInventoryController::Instance()) {
        std::map<std::string, int> boxes;
        // Each category gets a key here, even with a count of zero, unlike the food map above.
        for (int i = 0; i < FoodCategoryCount; ++i) boxes[FoodName(static_cast<FoodCategory>(i))] = inventory->Count(static_cast<FoodCategory>(i));
        state["foodBoxes"] = boxes;
    }
    if (const GuiController* gui = GuiController::Instance())
        if (const ZoomInToolBar* zoomBar = gui->zoomInToolBar.Get())
            if (const FoodBar* bar = zoomBar->foodBar.Get()) {
                const auto* box = dynamic_cast<const FoodButton*>(bar->selectedToolButton());
                state["foodBar"] = {{"selected", box ? FoodName(box->FoodCategory) : ""}, {"shown", !bar->Hidden}};
            }
    if (const ScreenShotCameraController* photo = ScreenShotCameraController::Instance()) {
        const Vesk::Camera::Controller* roll = Vesk::Camera::Controller::Existing();
        state["photos"] = {{"taken", photo->PhotosTaken()},
                           {"saved", roll ? roll->SavedCount() : 0},
                           {"notSaved", roll ? roll->UnsavedCount() : 0}};
    }

    if (const CameraController* cc = CameraController::Instance()) {
        json view = {{"view", ViewName(cc->CurrentView())}, {"switching", cc->CurrentlySwitching()}};
        // In the zoom view the camera may follow a bone of an animal; the animal is the object above it.
        const ZoomViewCameraController* zoom = cc->zoomviewCamera.Get();
        // The target is asked for only in the zoom view, so a target still set in another view is
        // not reported as followed.
        const engine::Transform* target = zoom && cc->CurrentView() == CameraController::View::Zoom ? zoom->GetTarget() : nullptr;
        const EcosystemAnimal* followed = target ? target->gameObject().GetComponentInParent<EcosystemAnimal>() : nullptr;
        // Three outcomes: the species when an animal is found at or above the target, "Unknown"
        // for a target without one, and an empty string for no target.
        view["following"] = followed ? SpeciesName(followed->AnimalCategory) : target ? "Unknown" : "";
        state["camera"] = std::move(view);
    }

    if (nc) {
        // The ground's heights on a grid of 81 x 81 points over the map.
        constexpr int n = 81;
        // Starting at the infinities lets the first sample replace both.
        float lowest = INFINITY, highest = -INFINITY;
        double sum = 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                // Dividing by n - 1 puts samples on both edges: i = 0 gives 0, 40 gives half of
                // Size, 80 gives Size.
                const float h = NatureLib::GetDepth(nc->Size * static_cast<float>(i) / (n - 1), nc->Size * static_cast<float>(j) / (n - 1));
                lowest = std::min(lowest, h);
                highest = std::max(highest, h);
                // A NaN height fails the comparisons in min and max and leaves them unchanged, but
                // it turns the sum, and so the mean, into NaN, which the JSON library writes as
                // null.
                sum += h;
            }
        state["ground"] = {{"lowest", lowest}, {"highest", highest}, {"mean", sum / (n * n)}};
    }

    if (const GuiController* gui = GuiController::Instance()) state["interface"] = InterfaceState(*gui);

    if (const LightController* lc = LightController::Instance()) {
        state["timeOfDay"] = {{"dayTime", DayTimeName(lc->DayTime())}, {"normalizedDayTime", lc->NormalizedDayTime}};
    }
    // The json type keeps its keys sorted by name, so the order in which the sections were filled
    // doesn't show in the output.
    return state;
}

}  // namespace florimo::app
