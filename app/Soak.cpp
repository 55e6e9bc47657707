#include "app/Soak.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "src/ecosystem/AnimalController.h"
#include "src/ecosystem/AnimalObjectInstance.h"
#include "src/ecosystem/AnimalPopulation.h"
#include "src/ecosystem/BioGrid.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"

namespace florimo::app {

namespace {
// Memory may wander this much after the tenth minute (allocator pages, caches that settle).
constexpr long kGrowthSlackKb = 24 * 1024;
constexpr int kStartUpFrames = 10;
}  // namespace

long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

std::vector<std::string> SoakMonitor::CheckWorld() {
    std::vector<std::string> found;
    const NatureController* nc = NatureController::Instance();
    const float size = nc ? nc->Size : 100;
    if (AnimalController* animals = AnimalController::Instance()) {
        const int cap = animals->MaxGlobalAnimalPopulation + 1;  // spawning stops once more than that many live
        if (animals->AnimalCount() > cap)
            found.push_back(std::to_string(animals->AnimalCount()) + " animals, above the cap of " + std::to_string(cap));
        animals->ForeachAnimal([&](AnimalObjectInstance& a) {
            const EcosystemAnimal* animal = a.animalGameObject.Get();
            if (!animal) return;
            const engine::Vector3 p = animal->MovementPosition();
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
                found.push_back("an animal's position is not finite");
                return;
            }
            if (p.x < 0 || p.z < 0 || p.x > size || p.z > size)
                found.push_back("an animal stands off the map at (" + std::to_string(p.x) + ", " + std::to_string(p.z) + ")");
            if (NatureLib::TestCollisionMasked(p.x, p.z, 0.01f, CollisionMask::TreeStem))
                found.push_back("an animal stands inside a tree stem at (" + std::to_string(p.x) + ", " + std::to_string(p.z) + ")");
        });
    }
    if (const BioGrid* grid = BioGrid::Instance())
        for (const auto& p : grid->Populations)
            if (p && p->MasterPopulation && static_cast<int>(p->Animals.size()) > p->MasterPopulation->MaxPopulation)
                found.push_back(p->MasterPopulation->Name + ": " + std::to_string(p->Animals.size()) + " animals, above its cap of " +
                                std::to_string(p->MasterPopulation->MaxPopulation));
    for (float x = 0; x <= size; x += size / 20)
        for (float z = 0; z <= size; z += size / 20)
            if (!std::isfinite(NatureLib::GetDepth(x, z))) {
                found.push_back("the ground height is not finite at (" + std::to_string(x) + ", " + std::to_string(z) + ")");
                return found;
            }
    return found;
}

void SoakMonitor::Minute() {
    ++checkedMinutes;
    for (const std::string& f : CheckWorld()) faults.push_back("minute " + std::to_string(checkedMinutes) + ": " + f);
    lastRss = ResidentKilobytes();
    peakRss = std::max(peakRss, lastRss);
    if (checkedMinutes == 10) rssAtTen = lastRss;
    if (rssAtTen > 0 && lastRss > rssAtTen + kGrowthSlackKb)
        faults.push_back("minute " + std::to_string(checkedMinutes) + ": memory grew from " + std::to_string(rssAtTen / 1024) +
                         " MB at the tenth minute to " + std::to_string(lastRss / 1024) + " MB");
    char line[160];
    std::snprintf(line, sizeof line, "soak: minute %d, %d animals, %ld MB", checkedMinutes,
                  AnimalController::Instance() ? AnimalController::Instance()->AnimalCount() : 0, lastRss / 1024);
    engine::Log::Message(line);
}

bool SoakMonitor::Frame(double stepMilliseconds) {
    // The first frames load the scene and make its assets: they are start-up, not the simulation.
    if (++frames > kStartUpFrames) stepMs.push_back(stepMilliseconds);
    while (engine::Time::time >= 60.0f * static_cast<float>(checkedMinutes + 1)) Minute();
    return engine::Time::time >= minutes * 60.0f;
}

std::string SoakMonitor::Summary() const {
    std::vector<double> sorted = stepMs;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) { return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * sorted.size()))]; };
    char line[256];
    std::snprintf(line, sizeof line, "soak: %d simulated minutes, %zu frames, step median %.3f ms, p99 %.3f ms, worst %.3f ms, peak %ld MB, %zu faults",
                  checkedMinutes, stepMs.size(), at(0.5), at(0.99), sorted.empty() ? 0.0 : sorted.back(), peakRss / 1024, faults.size());
    std::string out = line;
    for (const std::string& f : faults) out += "\nsoak fault: " + f;
    return out;
}

}  // namespace florimo::app
