#pragma once
// Command-line options of the florimo executable.
#include <optional>
#include <string>
#include <vector>

namespace florimo::app {

struct Options {
    bool help = false;
    bool headless = false;
    int frames = -1;                 // run this many frames, then exit 0; -1 runs until quit
    std::optional<unsigned> seed;    // random seed; a time-based one when absent
    std::optional<float> fixedStep;  // seconds each frame advances the clock by
    std::string contentDir;          // where the JSON assets are; the build's content/ folder by default
    bool touch = false;              // run as a touch-screen device (on a computer the mouse is a finger)
    std::string script;              // play this input script instead of the real input
    std::optional<int> quality;      // quality level 0 (Low), 1 (Medium) or 2 (High); the game chooses when absent
    bool gles = false;               // OpenGL ES 3.0 instead of OpenGL 3.3 core, as on a tablet
    int width = 1280;                // window size (the screen size of headless runs)
    int height = 800;
    std::string screenshot;          // write the last frame as PNG to this file on exit
    std::string audioOut;            // write the whole mix of the run (offline, real mixer) to this WAV file
    std::string scene = "Main";      // the scene to start in (demo scenes register their own names)
    bool sceneGiven = false;         // --scene was given
    bool startup = false;            // through intro and loader, also where the run would open the scene at once
    std::string clip;                // --scene Animals: the clip every animal plays ("" = its walk)
    std::string deviceProfile;       // "low", "mid" or "high": judge quality by that made-up device; empty: this machine
    bool diagnostics = false;
    std::string view;                // "home", "overview" or "zoom": where the game opens; empty: home, or the
                                     // overview for runs with --script or --frames
    std::optional<unsigned> autoplay;  // play by itself like a curious child, from this seed
    std::string dumpState;           // write a JSON snapshot of the world to this file on exit
    std::string photos;              // the photo album's folder; empty: the pictures folder's "Florimo"
    std::optional<float> soakMinutes;  // run this many simulated minutes, checking the world every minute
    std::string time;                // "day", "dusk", "night" or "dawn": start at that light mood and hold it
    std::string promoServer;         // the cross-promotion server to ask, for this run only        // show the frame counter and build label from the start (F3 toggles them)
};

// The longest run the clock keeps precise enough: one simulated day.
inline constexpr double MaxSimulatedSeconds = 24 * 3600;

struct ParseResult {
    Options options;
    std::vector<std::string> errors;  // one line per bad argument
};

[[nodiscard]] ParseResult ParseOptions(const std::vector<std::string>& args);
// The files the run will read and write, checked before it starts (so that a long run cannot fail
// only at its end): one line per problem, empty when all is well.
[[nodiscard]] std::vector<std::string> CheckFiles(const Options& options);
[[nodiscard]] std::string HelpText();

}  // namespace florimo::app
