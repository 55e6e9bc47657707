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
std::string Percent(float share) { return std::to_string(static_cast<int>(std::lround(share * 100))); }

ImU32 Rgba(float r, float g, float b, float a) { return ImGui::ColorConvertFloat4ToU32(ImVec4(r, g, b, a)); }

// Water blue, lowland green, mountain white, mixed by the shares.
ImU32 GroundTint(const BioSphere& s, float alpha) {
    const float r = 0.25f * s.waterP + 0.45f * s.midP + 0.95f * s.mountainP;
    const float g = 0.55f * s.waterP + 0.85f * s.midP + 0.95f * s.mountainP;
    const float b = 1.00f * s.waterP + 0.35f * s.midP + 1.00f * s.mountainP;
    return Rgba(r, g, b, alpha);
}
}  // namespace

void HabitatOverlay::OnEnable() { drawId = DiagnosticsGui::Add([this] { Draw(); }); }

void HabitatOverlay::OnDisable() { DiagnosticsGui::Remove(drawId); }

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

void HabitatOverlay::Draw() {
    const BioGrid* grid = BioGrid::Instance();
    const Camera* cam = Camera::main();
    if (!grid || !cam || !ImGui::GetCurrentContext()) return;
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    const float height = static_cast<float>(Screen::height);
    for (const auto& sphere : grid->Spheres()) {
        const BioSphere& s = *sphere;
        const float y = NatureLib::GetDepth(s.Position);
        const Vector3 c = cam->WorldToScreenPoint(Vector3(s.Position.x, y, s.Position.y));
        if (c.z <= 0) continue;  // behind the camera
        const Vector3 e = cam->WorldToScreenPoint(Vector3(s.Position.x + s.Radius, y, s.Position.y));
        const float r = std::hypot(e.x - c.x, e.y - c.y);
        const ImVec2 centre(c.x, height - c.y);
        list->AddCircle(centre, r, GroundTint(s, s.AnimalSphere ? 0.9f : 0.4f), 32, s.AnimalSphere ? 2.0f : 1.0f);
        if (!s.AnimalSphere && !LabelBorderSpheres) continue;
        const std::vector<std::string> lines = Label(s, *grid);
        float ty = centre.y - static_cast<float>(lines.size()) * ImGui::GetTextLineHeight() * 0.5f;
        for (const std::string& line : lines) {
            const ImVec2 size = ImGui::CalcTextSize(line.c_str());
            const ImVec2 at(centre.x - size.x * 0.5f, ty);
            list->AddRectFilled(ImVec2(at.x - 2, at.y), ImVec2(at.x + size.x + 2, at.y + size.y), Rgba(0, 0, 0, 0.45f));
            list->AddText(at, Rgba(1, 1, 1, 0.95f), line.c_str());
            ty += ImGui::GetTextLineHeight();
        }
    }
    // The populations: living animals, credit and homes.
    ImGui::SetNextWindowPos(ImVec2(10, 40), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.6f);
    if (ImGui::Begin("Habitats", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoFocusOnAppearing)) {
        const AnimalController* ac = AnimalController::Instance();
        ImGui::Text("animals %d", ac ? ac->AnimalCount() : 0);
        for (const auto& record : grid->Populations) {
            const AnimalPopulation& p = *record->MasterPopulation;
            ImGui::Text("%-7s %2zu/%-2d credit %3d/%-3d homes %3zu", p.Name.c_str(), record->Animals.size(),
                        p.MaxPopulation, record->TreeCount,
                        p.TreeDelayBase + static_cast<int>(record->Animals.size()) * p.TreeDelayMultiplier + 1,
                        record->AvailableBioSpheres.size());
        }
    }
    ImGui::End();
}

}  // namespace florimo
