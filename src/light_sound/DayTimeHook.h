#pragma once
// The time of day as sound hears it. The light controller announces each change here (Announce) and
// answers Current; until one exists, whoever drives the day (a test, a demo script) sets it directly.
#include <functional>

#include "engine/core/Event.h"

namespace florimo {

enum class DayTime { Day = 0, Dusk = 1, Dawn = 2, Night = 3 };

class DayTimeHook {
public:
    // The current time of day: the source's answer when one is set, else the last announced value.
    [[nodiscard]] static DayTime Current() { return source ? source() : last; }
    // Where Current comes from (empty: the last announced value).
    static void SetSource(std::function<DayTime()> s) { source = std::move(s); }
    // A change of the time of day: remembered and raised to every subscriber.
    static void Announce(DayTime dayTime) {
        last = dayTime;
        OnLightChanged().Invoke(dayTime);
    }
    [[nodiscard]] static engine::Event<DayTime>& OnLightChanged() {
        static engine::Event<DayTime> event;
        return event;
    }
    // Back to day with no source and no subscribers (between tests).
    static void Reset() {
        source = nullptr;
        last = DayTime::Day;
        OnLightChanged().Clear();
    }

private:
    static inline std::function<DayTime()> source;
    static inline DayTime last = DayTime::Day;
};

}  // namespace florimo
