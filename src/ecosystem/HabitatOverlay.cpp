/*
 * Draws a diagnostic picture of the habitat grid over the running world with ImGui. While the
 * component is enabled, DiagnosticsGui holds a callback to Draw, which projects each sphere to the
 * screen, circles it in its ground colours and adds dots for the populations it suits. Label
 * supplies the text both for large circles and for the tooltip of the hovered one. A legend window
 * built from the same population order explains the dot colours. The code only reads the grid and
 * its spheres.
 */
#include "src/ecosystem/HabitatOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <imgui.h>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "src/device/DiagnosticsGui.h"
#include "src/ecosystem/AnimalController.h"
#include "src/ecosystem/BioGrid.h"
#include "src/world/NatureLib.h"

namespace florimo {
using namespace engine;

namespace {
// Rounds to whole percent, so 0.126 gives "13". Tree shares above 1 print as more than 100.
std::string Percent(float share) { return std::to_string(static_cast<int>(std::lround(share * 100))); }

ImU32 Rgba(float r, float g, float b, float a) { return ImGui::ColorConvertFloat4ToU32(ImVec4(r, g, b, a)); }

// Water blue, lowland green, mountain white, mixed by the shares.
ImU32 GroundTint(const BioSphere& s, float alpha) {
    // Measured ground shares add up to 1, which keeps each channel within 0 to 1. Half water and
    // half lowland gives 0.35, 0.70 and 0.675; a sphere without ground samples has all shares 0
    // and comes out black.
    const float r = 0.25f * s.waterP + 0.45f * s.midP + 0.95f * s.mountainP;
    const float g = 0.55f * s.waterP + 0.85f * s.midP + 0.95f * s.mountainP;
    const float b = 1.00f * s.waterP + 0.35f * s.midP + 1.00f * s.mountainP;
    return Rgba(r, g, b, alpha);
}
}  // namespace

// The callback captures this, so it must be taken out again through drawId before the component
// goes away.
void HabitatOverlay::OnEnable() { drawId = DiagnosticsGui::Add([this] { Draw(); }); }

void HabitatOverlay::OnDisable() { DiagnosticsGui::Remove(drawId); }

// The two share lines always come first, and Draw relies on that when it prints only the first
// two. The line about animals is added just for animal spheres.
std::vector<std::string> HabitatOverlay::Label(const BioSphere& s, const BioGrid& grid) {
    std::vector<std::string> lines;
    lines.push_back("water " + Percent(s.waterP) + " low " + Percent(s.midP) + " mount " + Percent(s.mountainP));
    lines.push_back("trees " + Percent(s.treeP) + " (birch " + Percent(s.birchP) + " pine " + Percent(s.pineP) +
                    " spruce " + Percent(s.spruceP) + " alder " + Percent(s.alderP) + " oak " + Percent(s.oakP) + ")");
    std::string suits;
    for (const auto& record : grid.Populations) {
        const auto& homes = record->AvailableBioSpheres;
        if (std::find(homes.begin(), homes.end(), &s) == homes.end()) continue;
        suits += (suits.empty() ? "" : " ") + record->MasterPopulation->Name;
    }
    if (s.AnimalSphere) lines.push_back(suits.empty() ? "suits no animal" : "suits " + suits);
    return lines;
}

// One colour per population, in the grid's order (the window's legend shows which is which).
ImU32 PopulationColor(size_t index, float alpha) {
    static const float palette[][3] = {{0.95f, 0.85f, 0.55f}, {0.80f, 0.50f, 0.25f}, {1.00f, 0.45f, 0.15f},
                                       {0.45f, 0.30f, 0.20f}, {0.55f, 0.55f, 0.60f}, {0.30f, 0.75f, 0.95f},
                                       {0.95f, 0.35f, 0.60f}, {0.60f, 0.95f, 0.40f}};
    // Wraps around after eight colours, so a ninth population shares the first one's colour.
    const float* c = palette[index % (sizeof palette / sizeof palette[0])];
    return Rgba(c[0], c[1], c[2], alpha);
}

void HabitatOverlay::Draw() {
    const BioGrid* grid = BioGrid::Instance();
    const Camera* cam = Camera::main();
    // Needs a grid, a main camera and a live ImGui context; without any one of them nothing is
    // drawn, not even the legend.
    if (!grid || !cam || !ImGui::GetCurrentContext()) return;
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    const float height = static_cast<float>(Screen::height);
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const BioSphere* hovered = nullptr;
    float hoveredDistance = 1e9f;
    for (const auto& sphere : grid->Spheres()) {
        const BioSphere& s = *sphere;
        const float y = NatureLib::GetDepth(s.Position);
        const Vector3 c = cam->WorldToScreenPoint(Vector3(s.Position.x, y, s.Position.y));
        if (c.z <= 0) continue;  // behind the camera
        // Projects a rim point at the same height, and its screen distance from the centre serves
        // as the radius. The drawn circle therefore approximates the ground circle when the camera
        // looks at a slant.
        const Vector3 e = cam->WorldToScreenPoint(Vector3(s.Position.x + s.Radius, y, s.Position.y));
        const float r = std::hypot(e.x - c.x, e.y - c.y);
        // The camera's screen y grows upwards and ImGui's downwards, so y is flipped: at a height
        // of 1080, 200 becomes 880.
        const ImVec2 centre(c.x, height - c.y);
        list->AddCircle(centre, r, GroundTint(s, s.AnimalSphere ? 0.8f : 0.35f), 32, s.AnimalSphere ? 1.5f : 1.0f);
        const float d = std::hypot(mouse.x - centre.x, mouse.y - centre.y);
        // Where circles overlap, the one whose centre is nearest the mouse wins. Border spheres
        // take part only when LabelBorderSpheres is set.
        if (d < r && d < hoveredDistance && (s.AnimalSphere || LabelBorderSpheres)) {
            hovered = &s;
            hoveredDistance = d;
        }
        if (!s.AnimalSphere) continue;
        // A dot per population the area suits, in a row at its centre.
        std::vector<size_t> suited;
        for (size_t i = 0; i < grid->Populations.size(); ++i) {
            const auto& homes = grid->Populations[i]->AvailableBioSpheres;
            if (std::find(homes.begin(), homes.end(), &s) != homes.end()) suited.push_back(i);
        }
        // Dots follow the circle's size within limits: a radius of 30 gives 3.6, while 10 is
        // raised to 2.5 and 100 is held at 6.
        const float dot = std::clamp(r * 0.12f, 2.5f, 6.0f);
        // Dots are 2.5 dot radii apart, so the row starts half its length left of the centre:
        // three dots sit at -2.5, 0 and +2.5 radii. The cast to float comes before the subtraction
        // because an empty list would wrap around in size_t.
        float x = centre.x - (static_cast<float>(suited.size()) - 1) * dot * 1.25f;
        for (size_t i : suited) {
            list->AddCircleFilled(ImVec2(x, centre.y), dot, PopulationColor(i, 0.95f));
            x += dot * 2.5f;
        }
        // Close up there is room for the shares themselves.
        if (r < 70) continue;
        const std::vector<std::string> lines = Label(s, *grid);
        float ty = centre.y + dot * 1.5f;
        for (size_t i = 0; i < 2 && i < lines.size(); ++i) {  // the shares; the dots say what it suits
            const ImVec2 size = ImGui::CalcTextSize(lines[i].c_str());
            const ImVec2 at(centre.x - size.x * 0.5f, ty);
            // A dark box, two pixels wider on each side, goes under the text so that it stays
            // readable on bright ground.
            list->AddRectFilled(ImVec2(at.x - 2, at.y), ImVec2(at.x + size.x + 2, at.y + size.y), Rgba(0, 0, 0, 0.45f));
            list->AddText(at, Rgba(1, 1, 1, 0.95f), lines[i].c_str());
            ty += ImGui::GetTextLineHeight();
        }
    }
    // Done after the loop because the nearest sphere is known only once all have been compared.
    if (hovered) {
        ImGui::BeginTooltip();
        for (const std::string& line : Label(*hovered, *grid)) ImGui::TextUnformatted(line.c_str());
        ImGui::EndTooltip();
    }
    // The legend: each population's colour, living animals, growth credit and homes.
    ImGui::SetNextWindowPos(ImVec2(10, 40), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.6f);
    if (ImGui::Begin("Habitats", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoFocusOnAppearing)) {
        const AnimalController* ac = AnimalController::Instance();
        ImGui::Text("animals %d   (point at an area for its shares)", ac ? ac->AnimalCount() : 0);
        for (size_t i = 0; i < grid->Populations.size(); ++i) {
            const AnimalPopulationInstance& record = *grid->Populations[i];
            const AnimalPopulation& p = *record.MasterPopulation;
            const ImVec2 at = ImGui::GetCursorScreenPos();
            const float line = ImGui::GetTextLineHeight();
            // The dot is painted straight into the draw list, which does not move the layout
            // cursor; the Dummy below reserves its square so that the text starts beside it.
            ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2(at.x + line * 0.5f, at.y + line * 0.5f), line * 0.35f,
                                                        PopulationColor(i, 1));
            ImGui::Dummy(ImVec2(line, line));
            ImGui::SameLine();
            const int needed = record.CreditNeeded() + 1;
            ImGui::Text("%-7s %2zu/%-2d  credit %3d/%-3d  homes %3zu", p.Name.c_str(), record.Animals.size(),
                        p.MaxPopulation, record.TreeCount, needed, record.AvailableBioSpheres.size());
        }
    }
    // ImGui requires End after Begin even when Begin returns false, so this stays outside the if.
    ImGui::End();
}

}  // namespace florimo
