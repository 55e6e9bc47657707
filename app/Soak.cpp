#include "app/Soak.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's heap counter; not every compiler ships a header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "app/StateDump.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "src/animals/AnimalGameObject.h"
#include "src/animals/TerrestrialBehaviour.h"
#include "src/ecosystem/AnimalController.h"
#include "src/ecosystem/AnimalObjectInstance.h"
#include "src/ecosystem/AnimalPopulation.h"
#include "src/ecosystem/BioGrid.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"
#include "src/world/NatureSegment.h"
#include "src/vegetation/SubFoilageController.h"
#include "src/vegetation/TreeObjectInstance.h"

namespace florimo::app {

namespace {
constexpr int kStartUpFrames = 10;
// Memory is judged from this minute on: by then the scene, its sounds and the first species are built.
constexpr int kFirstJudgedMinute = 10;
constexpr double kSmallestBinMs = 0.001;
const double kBinRatio = std::log(1.01);
// An eater claims food within this many units of it (the food search's radius), and a push may move it
// a little farther.
constexpr float kFoodSearchRadius = 10, kFoodSlack = 1;

// The ground animal's behaviour, or null for a bird.
const TerrestrialBehaviour* GroundBehaviour(const EcosystemAnimal* animal) {
    const auto* a = dynamic_cast<const AnimalGameObject*>(animal);
    return a ? dynamic_cast<const TerrestrialBehaviour*>(a->animalBehaviour) : nullptr;
}

std::string StateWord(const EcosystemAnimal& animal, const TerrestrialBehaviour& b) {
    if (b.Swiming()) return "SWIM";
    const std::string top = animal.StateName(), inner = animal.InnerStateName();
    // An idle that timed out sets off under MOVE with its inner state still IDLE: that is a move.
    if (top == "MOVE" && inner == "IDLE") return top;
    return top == "NONE" || top == "MOVE" ? inner : top;
}
}  // namespace

// The limits, from the rules of each state (the margins cover a check period and the clips' fades):
//   IDLE      ends after 4 s (the idle's maxIdleTime) with a look around or a walk: 10 s;
//   LOOK      ends with the look clip, at most maxTimeInState 15 s: 20 s;
//   EAT       1.8 s of surprise, an approach given up after 3 s without coming nearer, 10 s at the food
//             without facing it, a reaction clip of a few seconds: 60 s;
//   EMIGRATE  is given up after 20 s: 30 s;
//   DIE       runs to the nearest edge, at most 71 units, at a run of 1.6 units/s or more: 60 s;
//   SLEEP     lasts the species' sleeping times, at most the 90 s day (foxes, wolves), with the walk to
//             a tree and the clips: 150 s;
//   NONE      lasts a frame or two between states: 10 s.
// WALK and RUN end at their target or on being stuck, but a flight lasts while the predator is near
// and a chase until the predator tires, and SWIM lasts while the animal is in the water (a beaver
// lives there): no limit, only the longest stays are reported.
float StateStays::Limit(const std::string& state) {
    static const std::map<std::string, float> limits{{"IDLE", 10}, {"LOOK", 20}, {"EAT", 60},  {"EMIGRATE", 30},
                                                     {"DIE", 60},  {"SLEEP", 150}, {"NONE", 10}};
    const auto it = limits.find(state);
    return it == limits.end() ? 0.0f : it->second;
}

void StateStays::Observe(int animal, const std::string& species, const std::string& state, float now,
                         std::vector<std::string>& faults) {
    Stay& stay = stays[animal];
    if (stay.state != state) stay = {state, now, false, true};
    stay.seen = true;
    const float lasted = now - stay.since;
    float& most = longest[state];
    most = std::max(most, lasted);
    const float limit = Limit(state);
    if (limit > 0 && lasted > limit && !stay.reported) {
        stay.reported = true;
        char line[200];
        std::snprintf(line, sizeof line, "a %s has stayed in %s for %.0f s, longer than the %.0f s it can last", species.c_str(),
                      state.c_str(), lasted, limit);
        faults.emplace_back(line);
    }
}

void StateStays::EndFrame() {
    for (auto it = stays.begin(); it != stays.end();) {
        if (!it->second.seen) {
            it = stays.erase(it);
        } else {
            it->second.seen = false;
            ++it;
        }
    }
}

std::string StateStays::Longest(float) const {
    std::string out;
    for (const auto& [state, seconds] : longest) {
        char part[64];
        std::snprintf(part, sizeof part, "%s%s %.1f s", out.empty() ? "" : ", ", state.c_str(), seconds);
        out += part;
    }
    return out.empty() ? "none" : out;
}

// Reads the status file key by key until the resident-size line, whose number is already in
// kilobytes. Where the file does not exist the loop never runs and the result is 0.
long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        // Drops the rest of the line, so that the next word read is again a key and not a value.
        status.ignore(4096, '\n');
    }
    return 0;
}

WorldCounts CountWorld(const engine::Scene* scene) {
    WorldCounts c;
    if (AnimalController* animals = AnimalController::Instance()) c.animals = animals->AnimalCount();
    // Null and destroyed trees add 0, so the memory allowance grows only with trees that still
    // stand in the world's books.
    if (const NatureController* nc = NatureController::Instance())
        for (const NatureSegment* segment : nc->SegmentControllers())
            for (const TreeObjectInstance* tree : segment->Trees()) c.trees += tree && !tree->Destroyed();
    if (const SubFoilageController* sfc = SubFoilageController::Instance()) {
        c.plants = static_cast<long>(sfc->InstanceCount());
        c.food = static_cast<long>(sfc->FoodGameObjects().size());
    }
    if (scene) c.objects = static_cast<long>(scene->ObjectCount());
    c.heapKb = HeapKilobytes();
    return c;
}

long HeapKilobytes() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#elif defined(__GLIBC__)
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long>((m.uordblks + m.hblkhd) / 1024);
#else  // the browser's allocator: 32-bit fields are wide enough for a 32-bit heap
    const struct mallinfo m = mallinfo();
    return static_cast<long>((static_cast<unsigned long>(m.uordblks) + static_cast<unsigned long>(m.hblkhd)) / 1024);
#endif
}

std::optional<std::string> MemoryJudge::Judge(int minute, const WorldCounts& now) {
    if (!started) {
        started = true;
        base = most = now;
        return std::nullopt;
    }
    // The maxima must rise before AllowedKb reads them, or a minute that brought many new trees
    // would be judged by the old allowance. They never fall again.
    most.animals = std::max(most.animals, now.animals);
    most.trees = std::max(most.trees, now.trees);
    most.plants = std::max(most.plants, now.plants);
    most.food = std::max(most.food, now.food);
    if (now.heapKb <= AllowedKb()) return std::nullopt;
    char line[256];
    // The megabytes are cut to whole numbers, so a heap just over its limit may print the same
    // figure as the limit; the test itself compares kilobytes.
    std::snprintf(line, sizeof line,
                  "minute %d: the heap grew from %ld MB to %ld MB, more than the world's growth allows (%ld MB: "
                  "%+ld trees, %+ld animals, %+ld plants, %+ld food at most since)",
                  minute, base.heapKb / 1024, now.heapKb / 1024, AllowedKb() / 1024, most.trees - base.trees,
                  most.animals - base.animals, most.plants - base.plants, most.food - base.food);
    return std::string(line);
}

// Starts from the baseline heap: 10 more trees and 2 more animals allow 8192 + 960 + 4096 = 13248
// kB on top of it. The maxima start equal to the baseline and only rise, so no term is negative.
long MemoryJudge::AllowedKb() const {
    if (!started) return 0;
    return base.heapKb + kSlackKb + (most.trees - base.trees) * kTreeKb + (most.animals - base.animals) * kAnimalKb +
           (most.plants - base.plants) * kPlantKb + (most.food - base.food) * kFoodKb;
}

// The bin is the logarithm of the time over the smallest bin, in steps of one percent: 1 ms gives
// log(1000) / log(1.01) = 694.2, so bin 694. Times of 1 µs or less go to bin 0, which also keeps
// log away from zero. The upper clamp comes before the cast, so a huge time lands in the last bin
// and not outside the array.
void StepTimes::Add(double milliseconds) {
    const double bin = milliseconds > kSmallestBinMs ? std::log(milliseconds / kSmallestBinMs) / kBinRatio : 0;
    ++bins[static_cast<size_t>(std::min(bin, static_cast<double>(kBins - 1)))];
    ++count;
    worst = std::max(worst, milliseconds);
}

double StepTimes::Quantile(double q) const {
    if (count == 0) return 0;
    const long rank = std::min(count - 1, static_cast<long>(q * static_cast<double>(count)));
    long below = 0;
    for (int i = 0; i < kBins; ++i) {
        below += bins[static_cast<size_t>(i)];
        // The middle of its bin; the last bin holds everything above the range.
        if (below > rank) return i == kBins - 1 ? worst : std::min(worst, kSmallestBinMs * std::exp((i + 0.5) * kBinRatio));
    }
    return worst;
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
            if (const TerrestrialBehaviour* b = GroundBehaviour(animal))
                if (const engine::Component* food = b->foodTarget.Get()) {
                    const engine::Vector3 f = food->transform().Position();
                    const float d = std::hypot(f.x - p.x, f.z - p.z);
                    if (d > kFoodSearchRadius + kFoodSlack) {
                        char line[160];
                        std::snprintf(line, sizeof line, "a %s (%s) is %.1f units from its food, farther than it searches",
                                      SpeciesName(animal->AnimalCategory), b->terrestrialState() == TerrestrialState::EAT ? "EAT" : animal->StateName(), d);
                        found.push_back(line);
                    }
                }
            if (p.x < 0 || p.z < 0 || p.x > size || p.z > size)
                found.push_back("an animal stands off the map at (" + std::to_string(p.x) + ", " + std::to_string(p.z) + ")");
            // Birds fly over trees and perch in them, close to the trunk: only the animals on the ground
            // must keep out of the stems.
            if (animal->AnimalCategory != AnimalCategory::Bird &&
                NatureLib::TestCollisionMasked(p.x, p.z, 0.01f, CollisionMask::TreeStem)) {
                char line[200];
                std::snprintf(line, sizeof line, "a %s (%s, %.2f m above the ground) stands inside a tree stem at (%.2f, %.2f)",
                              SpeciesName(animal->AnimalCategory), animal->StateName(), p.y - NatureLib::GetDepth(p.x, p.z), p.x, p.z);
                found.push_back(line);
            }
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

// The counter goes up first, since the fault texts, the start of the memory check and the log line
// all use the number of the minute just ended. A fault that lasts is recorded again every minute.
void SoakMonitor::Minute(const engine::Scene* scene) {
    ++checkedMinutes;
    for (const std::string& f : CheckWorld()) faults.push_back("minute " + std::to_string(checkedMinutes) + ": " + f);
    const long rss = ResidentKilobytes();
    peakRss = std::max(peakRss, rss);
    const WorldCounts w = CountWorld(scene);
    // Minute 10 only sets the baseline, so minute 11 is the first that can bring a memory fault.
    // Until the baseline is set the log line shows an allowance of 0.
    if (checkedMinutes >= kFirstJudgedMinute)
        if (auto fault = memory.Judge(checkedMinutes, w)) faults.push_back(std::move(*fault));
    char line[224];
    std::snprintf(line, sizeof line,
                  "soak: minute %d, %ld animals, %ld trees, %ld plants, %ld food, %ld objects, heap %ld MB (may take %ld), resident %ld MB",
                  checkedMinutes, w.animals, w.trees, w.plants, w.food, w.objects, w.heapKb / 1024, memory.AllowedKb() / 1024,
                  rss / 1024);
    engine::Log::Message(line);
}

void SoakMonitor::ObserveStates() {
    AnimalController* animals = AnimalController::Instance();
    if (!animals) return;
    const float now = engine::Time::time;
    std::vector<std::string> found;
    animals->ForeachAnimal([&](AnimalObjectInstance& a) {
        const EcosystemAnimal* animal = a.animalGameObject.Get();
        const TerrestrialBehaviour* b = GroundBehaviour(animal);
        if (!b) return;
        states.Observe(animal->GetInstanceID(), SpeciesName(animal->AnimalCategory), StateWord(*animal, *b), now, found);
    });
    states.EndFrame();
    for (const std::string& f : found) faults.push_back("minute " + std::to_string(checkedMinutes + 1) + ": " + f);
}

bool SoakMonitor::Frame(double stepMilliseconds, const engine::Scene* scene) {
    // The first frames load the scene and make its assets: they are start-up, not the simulation.
    if (++frames > kStartUpFrames) steps.Add(stepMilliseconds);
    ObserveStates();
    while (engine::Time::time >= 60.0f * static_cast<float>(checkedMinutes + 1)) Minute(scene);
    const bool done = engine::Time::time >= minutes * 60.0f;
    // A soak that ends between two minutes is checked once more at its end, so that every simulated
    // second was looked at (a soak shorter than a minute is checked only there).
    if (done && !endChecked && static_cast<float>(checkedMinutes) < minutes) {
        endChecked = true;
        for (const std::string& f : CheckWorld()) faults.push_back("end: " + f);
    }
    return done;
}

std::string SoakMonitor::Summary() const {
    char line[256];
    std::snprintf(line, sizeof line, "soak: %g simulated minutes, %d checks, %ld frames, step median %.3f ms, p99 %.3f ms, worst %.3f ms, peak %ld MB, %zu faults",
                  static_cast<double>(minutes), checkedMinutes + (endChecked ? 1 : 0), steps.Count(), steps.Quantile(0.5), steps.Quantile(0.99), steps.Worst(), peakRss / 1024,
                  faults.size());
    std::string out = line;
    out += "\nsoak: longest stay per state: " + states.Longest(engine::Time::time);
    for (const std::string& f : faults) out += "\nsoak fault: " + f;
    return out;
}

}  // namespace florimo::app
