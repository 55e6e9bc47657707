#pragma once
// Quality levels, anti-aliasing, shadows and the target frame rate.
//
// The three levels, cheapest first (the defaults below; content may replace them with SetLevels):
//   0 "Low"     no anti-aliasing, no shadows, two point lights       (overview on any device)
//   1 "Medium"  2 samples, hard shadows, 1024-pixel map over 40 units, four point lights
//   2 "High"    4 samples, soft shadows, 2048-pixel map over 60 units, four point lights
// The current values are plain fields: a level sets them all, and code may then change single ones
// (the world turns on 4x anti-aliasing on capable devices whatever the level says).
#include <string>
#include <vector>

namespace engine {

enum class ShadowQuality { Disable, HardOnly, All };

struct QualityLevel {
    std::string name;
    int antiAliasing = 0;  // multisample count: 0 (off), 2 or 4
    ShadowQuality shadows = ShadowQuality::Disable;
    int shadowResolution = 1024;  // side of the shadow map in pixels
    float shadowDistance = 40;    // shadows cover this far from the camera, world units
    int pixelLightCount = 4;      // point lights per camera, the nearest first
};

struct QualitySettings {
    static inline int antiAliasing = 4;
    static inline ShadowQuality shadows = ShadowQuality::All;
    static inline int shadowResolution = 2048;
    static inline float shadowDistance = 60;
    static inline int pixelLightCount = 4;
    // Frames per second the main loop aims at; 0 or less runs as fast as it can.
    static inline int targetFrameRate = 60;
    // Swap interval of the window: 0 off, 1 every refresh. Applied when the window opens.
    static inline int vSyncCount = 1;

    [[nodiscard]] static int GetQualityLevel();
    // Out-of-range levels are clamped (with a warning), and levels above the maximum quietly lowered to
    // it. Without the expensive changes the anti-aliasing stays as it is, so switching levels never
    // rebuilds the frame buffers.
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    // The highest level anyone may choose (the player's --quality); the current level is lowered to it
    // at once when above. -1 (the start) allows every level.
    static void SetMaximumLevel(int level);
    [[nodiscard]] static int MaximumLevel();
    // The most multisamples the maximum level allows (its own anti-aliasing; any with no maximum).
    [[nodiscard]] static int MaximumAntiAliasing();
    [[nodiscard]] static const std::vector<QualityLevel>& Levels();
    [[nodiscard]] static std::vector<std::string> Names();
    // Replaces the table (an empty table is refused) and applies the current level again.
    static void SetLevels(std::vector<QualityLevel> levels);
    // Multisample count the renderer uses for antiAliasing: 0, 2 or 4 (other values round down).
    [[nodiscard]] static int EffectiveSamples();
};

}  // namespace engine
