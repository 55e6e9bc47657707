#pragma once
// Quality levels, anti-aliasing, shadows and the target frame rate.
//
// The three levels, cheapest first (the defaults below; content may replace them with SetLevels):
//   0 "Low"     no anti-aliasing, no shadows, two point lights       (overview on any device)
//   1 "Medium"  2 samples, hard shadows, 1024-pixel map over 40 units, four point lights
//   2 "High"    4 samples, soft shadows, 2048-pixel map over 60 units, four point lights
// One owner of what the renderer draws with, asked in three roles:
//  - the command line sets the player's cap (--quality) with SetMaximumLevel;
//  - the world asks for a level and a multisample count at every view switch with RequestQuality
//    (four samples on capable devices whatever the level says); nothing above the cap is granted;
//  - the renderer reads the granted values with Current().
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
    // The values granted now: the current level's, with the anti-aliasing last asked for.
    [[nodiscard]] static const QualityLevel& Current();
    // Frames per second the main loop aims at; 0 or less runs as fast as it can.
    static inline int targetFrameRate = 60;
    // Swap interval of the window: 0 off, 1 every refresh. Applied when the window opens.
    static inline int vSyncCount = 1;

    [[nodiscard]] static int GetQualityLevel();
    // Out-of-range levels are clamped (with a warning), and levels above the maximum quietly lowered to
    // it. Without the expensive changes the anti-aliasing stays as it is, so switching levels never
    // rebuilds the frame buffers.
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    // The world's request: `level` (capped) without rebuilding the frame buffers, and `samples`
    // multisamples (the granted level's own when negative), never more than the cap allows.
    static void RequestQuality(int level, int samples);
    // Multisamples asked for directly (tests, benchmarks), never more than the cap allows.
    static void SetAntiAliasing(int samples);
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
    // Multisample count the renderer uses for the granted anti-aliasing: 0, 2 or 4 (others round down).
    [[nodiscard]] static int EffectiveSamples();
};

}  // namespace engine
