/*
 * Keeps one table of quality levels, the chosen index, an optional cap and a granted copy of the
 * chosen level that the renderer reads. Changes of level go through SetQualityLevel, which brings
 * the index into range, applies the cap and copies the table entry. Multisamples are handled apart
 * from the rest, so the granted count may differ from the one in the table.
 */
#include "engine/platform/QualitySettings.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {
namespace {
std::vector<QualityLevel> DefaultLevels() {
    return {
        {"Low", 0, ShadowQuality::Disable, 512, 0, 2},
        {"Medium", 2, ShadowQuality::HardOnly, 1024, 40, 4},
        {"High", 4, ShadowQuality::All, 2048, 60, 4},
    };
}
std::vector<QualityLevel>& LevelTable() {
    static std::vector<QualityLevel> levels = DefaultLevels();
    return levels;
}
int currentLevel = 2;
int maximum = -1;
// Starts as a copy of the same entry that currentLevel names, so Current() is usable before any
// level is set.
QualityLevel granted = DefaultLevels()[2];

// Replaces every granted value, then puts the old multisample count back unless expensive changes
// are allowed.
void Apply(const QualityLevel& l, bool expensive) {
    const int samples = granted.antiAliasing;
    granted = l;
    if (!expensive) granted.antiAliasing = samples;
}
}  // namespace

const QualityLevel& QualitySettings::Current() { return granted; }

int QualitySettings::GetQualityLevel() { return currentLevel; }

// The range check comes before the cap. With three levels and a cap of 1, a request for 7 is first
// clamped to 2 with a warning, then lowered to 1 silently.
void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
    const int count = static_cast<int>(LevelTable().size());
    if (level < 0 || level >= count) {
        Log::Warning("QualitySettings: no quality level " + std::to_string(level) + "; using " +
                     std::to_string(level < 0 ? 0 : count - 1));
        level = level < 0 ? 0 : count - 1;
    }
    if (maximum >= 0 && level > maximum) level = std::min(maximum, count - 1);
    currentLevel = level;
    Apply(LevelTable()[static_cast<size_t>(level)], applyExpensiveChanges);
}

void QualitySettings::RequestQuality(int level, int samples) {
    SetQualityLevel(level, false);
    // Looks up currentLevel and not level, because the call above may have clamped or capped the
    // request.
    SetAntiAliasing(samples < 0 ? LevelTable()[static_cast<size_t>(currentLevel)].antiAliasing : samples);
}

void QualitySettings::SetAntiAliasing(int samples) { granted.antiAliasing = std::min(samples, MaximumAntiAliasing()); }

void QualitySettings::SetMaximumLevel(int level) {
    maximum = level < 0 ? -1 : level;
    if (maximum >= 0 && currentLevel > maximum) SetQualityLevel(currentLevel);
}

int QualitySettings::MaximumLevel() { return maximum; }

int QualitySettings::MaximumAntiAliasing() {
    if (maximum < 0) return 8;
    // The cap is stored as given and may lie beyond the table: a cap of 5 with three levels reads
    // entry 2.
    return LevelTable()[static_cast<size_t>(std::min(maximum, static_cast<int>(LevelTable().size()) - 1))].antiAliasing;
}

const std::vector<QualityLevel>& QualitySettings::Levels() { return LevelTable(); }

std::vector<std::string> QualitySettings::Names() {
    std::vector<std::string> out;
    for (auto& l : LevelTable()) out.push_back(l.name);
    return out;
}

void QualitySettings::SetLevels(std::vector<QualityLevel> levels) {
    if (levels.empty()) {
        Log::Error("QualitySettings::SetLevels: an empty table is refused; the levels stay as they were");
        return;
    }
    LevelTable() = std::move(levels);
    // A shorter table may no longer have the current index, so the last level is taken instead.
    // Setting the level again also refreshes the granted copy, which would otherwise keep values
    // from the old table.
    SetQualityLevel(currentLevel < static_cast<int>(LevelTable().size()) ? currentLevel : static_cast<int>(LevelTable().size()) - 1);
}

int QualitySettings::EffectiveSamples() {
    // Rounds down to a supported count: 8 gives 4, 3 gives 2, 1 gives 0.
    if (granted.antiAliasing >= 4) return 4;
    if (granted.antiAliasing >= 2) return 2;
    return 0;
}

}  // namespace engine
