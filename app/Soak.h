#pragma once
// The soak's watchman (--soak MINUTES): at every simulated minute it checks that the living world is
// sound — no more animals than the global cap, no population above its own cap, every animal's
// position finite, on the map and outside every tree stem, the ground's heights finite — and, from
// the tenth minute on, that memory does not grow. It ends the run after the given simulated minutes
// and prints what it measured.
#include <string>
#include <vector>

namespace florimo::app {

class SoakMonitor {
public:
    explicit SoakMonitor(float minutes) : minutes(minutes) {}

    // After each frame, with the frame's simulation wall time in milliseconds. True when the soak has
    // run its time and the run should end.
    bool Frame(double stepMilliseconds);

    // The checks of one minute, now; the faults found (empty when sound).
    [[nodiscard]] static std::vector<std::string> CheckWorld();

    [[nodiscard]] bool Passed() const { return faults.empty(); }
    [[nodiscard]] std::string Summary() const;

private:
    void Minute();

    float minutes;
    int checkedMinutes = 0;
    int frames = 0;
    std::vector<double> stepMs;
    std::vector<std::string> faults;
    long rssAtTen = 0;   // kilobytes at the tenth minute
    long peakRss = 0;
    long lastRss = 0;
};

// Resident memory of this process in kilobytes (0 where unknown).
[[nodiscard]] long ResidentKilobytes();

}  // namespace florimo::app
