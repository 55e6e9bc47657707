#pragma once
// The soak's watchman (--soak MINUTES): at every simulated minute it checks that the living world is
// sound — no more animals than the global cap, no population above its own cap, every animal's
// position finite, on the map and outside every tree stem, no eater farther from its food than it
// searches, the ground's heights finite — and, from the tenth minute on, that memory grows no more
// than the world does. Every frame it follows how long each ground animal stays in its state, and a
// stay longer than the state's rules allow is a fault. It ends the run after the given
// simulated minutes and prints what it measured.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace florimo::app {

// What the living world holds at one moment, and the heap it takes.
struct WorldCounts {
    long animals = 0, trees = 0, plants = 0, food = 0;
    long objects = 0;  // scene objects, for the log: each animal and plant brings several
    long heapKb = 0;   // bytes handed out by the allocator and not yet given back, in kilobytes
};

// The world's counts now; objects are counted when a scene is given.
[[nodiscard]] WorldCounts CountWorld(const engine::Scene* scene);

// Memory judged against what the world holds. A growing forest and more animals take more memory, and
// containers that keep their storage keep what the biggest world needed; a leak takes more with the
// world no bigger. So from the first judged minute on the heap may exceed that minute's by the budget
// of every tree, animal, plant and food item beyond the first minute's count (by the most of each seen
// so far), plus a fixed slack.
class MemoryJudge {
public:
    // What one more object of each kind may take, in kilobytes, and the slack, with room above what each
    // took in hour-long soaks (the heap of minutes 10 to 60 of three seeds fitted to the counts): a tree
    // 50 to 58 kB (its share of its segment's combined meshes and its own records), an animal 1.3 to
    // 1.4 MB (its built model, its skinned copy, its scene objects, and for the first of a species the
    // species' models). Plants and food items vary too little in a soak to be measured apart.
    static constexpr long kTreeKb = 96;
    static constexpr long kAnimalKb = 2048;
    static constexpr long kPlantKb = 16;
    static constexpr long kFoodKb = 16;
    // Draw lists and buffers sized by the busiest frame so far, the allocator's own records.
    static constexpr long kSlackKb = 8 * 1024;

    // The first call sets the baseline. A fault's text when this minute's heap is above its allowance.
    std::optional<std::string> Judge(int minute, const WorldCounts& now);
    // The heap this minute may take, in kilobytes (0 before the baseline).
    [[nodiscard]] long AllowedKb() const;

private:
    bool started = false;
    WorldCounts base;
    WorldCounts most;
};

// Frame times in a fixed number of bins a percent wide (1 µs to over a minute): the soak's own
// bookkeeping stays the same size however long it runs.
class StepTimes {
public:
    void Add(double milliseconds);
    // The value below which fraction q of the frames lie, to within a percent.
    [[nodiscard]] double Quantile(double q) const;
    [[nodiscard]] double Worst() const { return worst; }
    [[nodiscard]] long Count() const { return count; }

private:
    static constexpr int kBins = 1800;
    std::array<long, kBins> bins{};
    long count = 0;
    double worst = 0;
};

// How long each ground animal stays in one state, and the longest stay of each state so far. The state is
// the inner one (IDLE, WALK, RUN, EAT, NONE) under the top-level NONE and MOVE, SWIM while the animal is
// in the water, else the top-level one (LOOK, SLEEP, DIE, EMIGRATE...).
class StateStays {
public:
    // The longest a stay may last by the state's rules, in seconds; 0 for no limit.
    [[nodiscard]] static float Limit(const std::string& state);
    // One animal's state at time `now` (seconds); faults found are appended (once per stay).
    void Observe(int animal, const std::string& species, const std::string& state, float now,
                 std::vector<std::string>& faults);
    // Forgets the animals not observed since the last call (they have gone).
    void EndFrame();
    // "EAT 11.2 s, IDLE 4.0 s, ..." by state name; the ongoing stays count.
    [[nodiscard]] std::string Longest(float now) const;

private:
    struct Stay {
        std::string state;
        float since = 0;
        bool reported = false, seen = false;
    };
    std::map<int, Stay> stays;
    std::map<std::string, float> longest;
};

class SoakMonitor {
public:
    explicit SoakMonitor(float minutes) : minutes(minutes) {}

    // After each frame, with the frame's simulation wall time in milliseconds and the scene it ran.
    // True when the soak has run its time and the run should end.
    bool Frame(double stepMilliseconds, const engine::Scene* scene = nullptr);

    // The checks of one minute, now; the faults found (empty when sound).
    [[nodiscard]] static std::vector<std::string> CheckWorld();

    [[nodiscard]] bool Passed() const { return faults.empty(); }
    [[nodiscard]] std::string Summary() const;

private:
    void Minute(const engine::Scene* scene);
    void ObserveStates();

    float minutes;
    int checkedMinutes = 0;
    bool endChecked = false;
    int frames = 0;
    StepTimes steps;
    std::vector<std::string> faults;
    MemoryJudge memory;
    StateStays states;
    long peakRss = 0;
};

// Resident memory of this process in kilobytes (0 where unknown).
[[nodiscard]] long ResidentKilobytes();
// The heap in use (allocated and not freed) in kilobytes, also under the address sanitizer.
[[nodiscard]] long HeapKilobytes();

}  // namespace florimo::app
