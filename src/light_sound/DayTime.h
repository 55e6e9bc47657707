#pragma once
// The time of day that a light mood stands for. Species' sleeping times are bit masks over it (bit = value).
namespace florimo {

enum class DayTime { Day = 0, Dusk = 1, Dawn = 2, Night = 3 };

[[nodiscard]] constexpr int DayTimeBit(DayTime t) { return 1 << static_cast<int>(t); }

}  // namespace florimo
