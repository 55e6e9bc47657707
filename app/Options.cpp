/*
 * Turns the command line into an Options value and checks the files it names before a run starts.
 * ParseOptions walks the arguments once, then applies the rules that depend on several options
 * together, such as the step implied by a script. CheckFiles takes the finished options and looks
 * at the disk, using WritableFile to try out each output. Both gather readable error lines and
 * carry on, so one start can report several mistakes. The help text is a separate literal that the
 * parser never consults.
 */
#include "app/Options.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/Numbers.h"

namespace florimo::app {
namespace {
using engine::ParseNumber;

// Only the path's extension is lowered, so the wanted one must be given in lower case with its
// dot: "shot.PNG" matches ".png". A name that is just ".png" counts as having no extension and
// does not match.
bool HasExtension(const std::string& path, const char* wanted) {
    std::string ext = std::filesystem::path(path).extension().string();
    // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
    // char can hold for non-ASCII bytes.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == wanted;
}

// Empty when the file can be written (it is created and removed again to find out, when it did not
// exist); else why not.
std::string WritableFile(const std::string& path) {
    namespace fs = std::filesystem;
    // With an error_code the filesystem calls report failure through it instead of throwing, so a
    // failed query simply reads as false here.
    std::error_code ec;
    const fs::path p(path);
    if (fs::is_directory(p, ec)) return "'" + path + "' is a folder";
    // A bare file name such as "shot.png" has an empty parent path, which would fail the folder
    // test, so the current folder stands in for it.
    const fs::path parent = p.has_parent_path() ? p.parent_path() : fs::path(".");
    if (!fs::is_directory(parent, ec)) return "there is no folder '" + parent.string() + "'";
    // This must be asked before the probe below, because opening the stream creates the file.
    const bool existed = fs::exists(p, ec);
    bool ok = false;
    {
        // Append mode leaves the content of an existing file alone; a plain ofstream would
        // truncate it. The inner block closes the stream before the removal, which some platforms
        // refuse for an open file.
        std::ofstream probe(p, std::ios::app | std::ios::binary);
        ok = static_cast<bool>(probe);
    }
    // Only a file that the probe itself made is taken away again, so a check leaves earlier
    // results in place.
    if (!existed) fs::remove(p, ec);
    return ok ? "" : "'" + path + "' cannot be written";
}
}  // namespace

// The parser does not read this text, so an option added, renamed or given another range in
// ParseOptions has to be changed here by hand too. The raw string ends at the first closing
// parenthesis directly followed by a double quote, so that pair cannot appear in the text.
std::string HelpText() {
    return R"(florimo - a nature sandbox: shape the land, plant forests, watch animals move in.

Usage: florimo [options]

  --help             show this text and exit
  --headless         run without a window or sound (null backends)
  --frames N         run N frames, then exit with status 0
  --seed N           seed of the random stream, for a reproducible world
  --fixed-step S     advance the clock by S seconds each frame (tests, reproducible demos)
  --content DIR      read the game's data assets from DIR
  --touch            run as a touch-screen device (on a computer the left mouse button is a finger)
  --autoplay SEED    play by itself like a curious child (tools, trees, the globe, the zoom view),
                     by scripted input made from SEED; the same seed plays the same game
  --dump-state FILE  write a JSON snapshot of the world to FILE on exit (schema in the README)
  --photos DIR       keep the photographs in DIR (default: the folder Florimo in the pictures folder)
  --soak MINUTES     run MINUTES of simulated time under autoplay, checking the world every minute
                     (animal caps, positions, tree stems, ground, memory); exit 1 on a fault
  --script FILE      play timed touches, mouse moves and keys from FILE (see content/demos/README.md);
                     implies --fixed-step 0.016667 unless a step is given
  --quality Q        highest quality level the game may use: 0 Low (no shadows), 1 Medium, 2 High
  --gles             draw with OpenGL ES 3.0, as on a tablet (default: OpenGL 3.3 core)
  --width W          window width in pixels (default 1280)
  --height H         window height in pixels (default 800)
  --screenshot PATH  write the last frame as a PNG file on exit (with --frames N)
  --audio-out FILE   mix the run's sound offline (no device) and write it to FILE as a WAV file;
                     implies --fixed-step 0.016667 unless a step is given
  --scene NAME       start in the named scene: Main (default, the world), TestScene, MotionDemo,
                     Animals (the seven species side by side), AnimalsOverView (their low-detail
                     models from the overview's height), Effects (every particle effect in turn),
                     CoverMeadow, CoverShore, CoverForest (the ground cover close to the ground),
                     AnimalSlope (animals of every species on a hill beside the map's centre; with
                     --view zoom they are seen up close), Bedtime (a grove at night before the
                     zoom camera: animals asleep by its trees, a hungry young fox thinking of food),
                     Lives (a fox chasing hares, a bear eating wild blueberries and a herd of
                     deer in a wood at dusk; best with --view zoom), Birds (birds landing in three
                     trees), BeaverPond (beavers diving in a pond), SpawnBurst (new animals appearing)
  --clip NAME        with --scene Animals: the clip they all play (Idle, Run, LookAround, Sleep,
                     Swim, EatHappy, ...; default: each one's walk)
  --device-profile P judge the device as a low, mid or high tablet (textures, water layers,
                     anti-aliasing, shadows); default: this machine's own cores, memory and GL
  --diagnostics      show the frame counter and build label from the start (F3 shows and hides them)
  --startup          take the whole start-up path (intro, loader, home) also with --frames, --script,
                     --scene or --view; a plain launch always takes it
  --view V           open in the home pose, the overview or the zoom view over the map's centre
                     (default: home; runs with --script or --frames open in the overview)
  --time T           start at the light of day, dusk, night or dawn and hold it (the day cycle stops)
  --promo-server URL ask the cross-promotion server at URL (http:// or https://) for the home screen's
                     promotion tile, switched on for this run only (nothing is stored); see the README

Controls: tap the buttons and drag on the map with the left mouse button (a finger with --touch).
  Keys press the same buttons: Return play, 1 raise, 2 dig, t plant-tree (again: the tree bar),
  x axe, z magnifier; p pine, b birch, s spruce, a alder, o oak while the tree bar is open;
  Escape back; the arrow keys turn the globe; n turns day into night and back.
Demo: florimo --touch --script content/demos/sculpt.txt --frames 1500 --screenshot sculpt.png
      florimo --touch --seed 5 --script content/demos/trees.txt --frames 2250 --screenshot trees.png

F11 switches full screen. Without a display, run with --headless, or set
SDL_VIDEODRIVER=offscreen to draw off-screen (for screenshots).
)";
}

// Every element is taken as an option, so the program name must not be among the arguments.
// Options may come in any order, and a repeated one overwrites the earlier value. Errors do not
// stop the loop, and the options come back filled in even then, so a caller has to look at the
// errors before using them. An empty list gives the defaults plus no errors.
ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    auto& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Fetches the argument after the current option, or records an error and returns null when
        // there is none. It takes whatever comes next, even text that starts with dashes:
        // "--script --touch" names a script called "--touch". Callers test for null first and add
        // no second error for a missing value.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                r.errors.push_back(a + " needs " + what);
                return nullptr;
            }
            // Moving the loop's own index makes the loop skip the value on its next turn. The
            // pointer stays valid because args is never changed, and the reference a still names
            // the option.
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            // Zero is a valid count, but a negative one is refused, so the default of -1 (run
            // until quit) cannot be asked for explicitly.
            if (auto* v = value("a frame count"); v && (!ParseNumber(*v, o.frames) || o.frames < 0))
                r.errors.push_back("--frames: '" + *v + "' is not a frame count");
        } else if (a == "--seed") {
            // Parsed into a local first, so the optional stays empty unless the whole value was
            // accepted.
            unsigned s = 0;
            if (auto* v = value("a number")) {
                if (ParseNumber(*v, s))
                    o.seed = s;
                else
                    r.errors.push_back("--seed: '" + *v + "' is not a number");
            }
        } else if (a == "--fixed-step") {
            if (auto* v = value("seconds")) {
                float s = 0;
                // The step must be above 0 and may be exactly 1. Excluding zero also keeps the
                // division by the step in the frame limit below defined.
                if (ParseNumber(*v, s) && std::isfinite(s) && s > 0 && s <= 1)
                    o.fixedStep = s;
                else
                    r.errors.push_back("--fixed-step: '" + *v + "' is not a step in (0, 1] seconds");
            }
        } else if (a == "--content") {
            if (auto* v = value("a folder")) o.contentDir = *v;
        } else if (a == "--touch") {
            o.touch = true;
        } else if (a == "--autoplay") {
            unsigned seed = 0;
            // A null v means the missing value was already reported; the second branch therefore
            // complains only when there was text that did not parse.
            if (auto* v = value("a seed"); v && ParseNumber(*v, seed))
                o.autoplay = seed;
            else if (v)
                r.errors.push_back("--autoplay: '" + *v + "' is not a seed (a whole number)");
        } else if (a == "--dump-state") {
            if (auto* v = value("a file")) o.dumpState = *v;
        } else if (a == "--photos") {
            if (auto* v = value("a folder")) o.photos = *v;
        } else if (a == "--soak") {
            float minutes = 0;
            // The upper bound is 86400 / 60 = 1440 minutes, a simulated day, and 1440 itself is
            // accepted.
            if (auto* v = value("minutes"); v && ParseNumber(*v, minutes) && std::isfinite(minutes) && minutes > 0 &&
                                            minutes <= MaxSimulatedSeconds / 60)
                o.soakMinutes = minutes;
            else if (v)
                r.errors.push_back("--soak: '" + *v + "' is not a number of minutes from 0 to " +
                                   std::to_string(static_cast<int>(MaxSimulatedSeconds / 60)));
        } else if (a == "--script") {
            if (auto* v = value("a file")) o.script = *v;
        } else if (a == "--quality") {
            int q = 0;
            if (auto* v = value("a level")) {
                if (ParseNumber(*v, q) && q >= 0 && q <= 2)
                    o.quality = q;
                else
                    r.errors.push_back("--quality: '" + *v + "' is not 0, 1 or 2");
            }
        } else if (a == "--gles") {
            o.gles = true;
        } else if (a == "--width" || a == "--height") {
            // Both sizes share one range check; the option's own text picks the field and also
            // opens the error line. The limits 16 and 16384 are themselves allowed.
            int& target = a == "--width" ? o.width : o.height;
            if (auto* v = value("pixels"); v && (!ParseNumber(*v, target) || target < 16 || target > 16384))
                r.errors.push_back(a + ": '" + *v + "' is not a size from 16 to 16384 pixels");
        } else if (a == "--screenshot") {
            if (auto* v = value("a file")) o.screenshot = *v;
        } else if (a == "--audio-out") {
            if (auto* v = value("a file")) o.audioOut = *v;
        } else if (a == "--scene") {
            if (auto* v = value("a scene name")) {
                // The flag is kept apart from the name because "--scene Main" would otherwise look
                // the same as no option at all.
                o.scene = *v;
                o.sceneGiven = true;
            }
        } else if (a == "--clip") {
            if (auto* v = value("a clip name")) o.clip = *v;
        } else if (a == "--diagnostics") {
            o.diagnostics = true;
        } else if (a == "--startup") {
            o.startup = true;
        } else if (a == "--view") {
            if (auto* v = value("a view")) {
                // The words are matched exactly, including case. A refused word leaves the field
                // empty, which is the same as not giving the option.
                if (*v == "home" || *v == "overview" || *v == "zoom")
                    o.view = *v;
                else
                    r.errors.push_back("--view: '" + *v + "' is not home, overview or zoom");
            }
        } else if (a == "--time") {
            if (auto* v = value("a time of day")) {
                if (*v == "day" || *v == "dusk" || *v == "night" || *v == "dawn")
                    o.time = *v;
                else
                    r.errors.push_back("--time: '" + *v + "' is not day, dusk, night or dawn");
            }
        } else if (a == "--promo-server") {
            if (auto* v = value("a server address")) {
                const bool web = v->rfind("http://", 0) == 0 || v->rfind("https://", 0) == 0;
                // A blank, tab, line break or double quote anywhere in the address makes it
                // refused.
                if (web && v->find_first_of(" \t\r\n\"") == std::string::npos)
                    o.promoServer = *v;
                else
                    r.errors.push_back("--promo-server: '" + *v + "' is not an http:// or https:// address");
            }
        } else if (a == "--device-profile") {
            if (auto* v = value("a profile")) {
                if (*v == "low" || *v == "mid" || *v == "high")
                    o.deviceProfile = *v;
                else
                    r.errors.push_back("--device-profile: '" + *v + "' is not low, mid or high");
            }
        } else {
            // Only this argument is skipped, so an unknown option with a value gives two errors:
            // "--foo 3" reports both "--foo" and "3".
            r.errors.push_back("unknown option '" + a + "'");
        }
    }
    // From here on the checks combine options, so they must wait until the loop has seen all of
    // them, whatever their order.
    if (!o.screenshot.empty() && !HasExtension(o.screenshot, ".png"))
        r.errors.push_back("--screenshot: '" + o.screenshot + "' does not end in .png; screenshots are PNG files");
    // Only an explicit zero is caught; the default of -1 passes, since such a run does draw
    // frames.
    if (!o.screenshot.empty() && o.frames == 0)
        r.errors.push_back("--screenshot needs a frame to capture, and --frames 0 draws none");
    if (!o.screenshot.empty() && o.headless)
        r.errors.push_back("--screenshot needs drawing, and --headless draws nothing; use SDL_VIDEODRIVER=offscreen instead");
    // A scripted run, or one whose mix is written, plays the same way every time.
    if (o.soakMinutes && !o.autoplay) o.autoplay = o.seed ? *o.seed : 1;
    // A soak without its own autoplay seed has just been given one, so it passes through here too:
    // "--soak 5 --seed 7" plays from seed 7, and "--soak 5" alone from seed 1. That is why a soak
    // also conflicts with a script.
    if (o.autoplay) {
        if (!o.script.empty()) r.errors.push_back("--autoplay and --script both give the input; use one");
        o.touch = true;  // the autoplayer's fingers
    }
    // This has to follow the soak rule, which may have switched autoplay on, and precede the
    // length check, which needs the final step. A step given by the user is kept. At a step of 0.5
    // s the check allows 86400 / 0.5 = 172800 frames; one more is an error. The product is
    // computed in double.
    if ((!o.script.empty() || !o.audioOut.empty() || o.autoplay) && !o.fixedStep) o.fixedStep = 1.0f / 60.0f;
    // The frame clock is a float: runs much longer than a simulated day would lose its precision.
    if (o.frames > 0 && o.fixedStep && static_cast<double>(o.frames) * *o.fixedStep > MaxSimulatedSeconds)
        r.errors.push_back("--frames " + std::to_string(o.frames) + " at a step of " + std::to_string(*o.fixedStep) +
                           " s is more than a simulated day; run at most " +
                           std::to_string(static_cast<long long>(MaxSimulatedSeconds / *o.fixedStep)) + " frames");
    return r;
}

// Meant for options that parsed without errors. It touches the disk only to probe outputs and adds
// one line per problem instead of stopping at the first.
std::vector<std::string> CheckFiles(const Options& o) {
    namespace fs = std::filesystem;
    std::vector<std::string> errors;
    // An empty path means the option was not given, so the default content folder is not examined
    // here.
    if (!o.contentDir.empty()) {
        std::error_code ec;
        if (!fs::exists(o.contentDir, ec))
            errors.push_back("--content: there is no folder '" + o.contentDir + "'");
        else if (!fs::is_directory(o.contentDir, ec))
            errors.push_back("--content: '" + o.contentDir + "' is a file, not the content folder");
    }
    // An output that is an input, or two outputs that are one file, would overwrite what the run reads
    // or writes: refused before the first frame.
    struct Named {
        // The entries point into the caller's options instead of copying the paths, so the table
        // is good only during this call.
        const char* option;
        const std::string* path;
    };
    // The script must stay first: it is the one input, and the loop below starts its outputs at
    // index 1. A new output file belongs at the end of the list.
    const Named files[] = {{"--script", &o.script},
                           {"--screenshot", &o.screenshot},
                           {"--audio-out", &o.audioOut},
                           {"--dump-state", &o.dumpState}};
    // Each entry is compared only with those before it, so a pair is looked at once: four entries
    // make six pairs, and the later option is the one named first in the error.
    for (size_t out = 1; out < std::size(files); ++out)
        for (size_t other = 0; other < out; ++other) {
            // Without this, two options that were not given would both have empty paths and count
            // as the same file.
            if (files[out].path->empty() || files[other].path->empty()) continue;
            std::error_code ec;
            // The outputs need not exist yet, which the weak form allows: it resolves the part
            // that exists and tidies the rest. With an existing folder shots, "shots/a.png" and
            // "shots/./a.png" compare equal.
            const fs::path a = fs::weakly_canonical(*files[out].path, ec);
            const fs::path b = fs::weakly_canonical(*files[other].path, ec);
            if (!ec && a == b)
                errors.push_back(std::string(files[out].option) + ": '" + *files[out].path + "' is also the file of " +
                                 files[other].option + "; it would be overwritten");
        }
    // The tests run from the plainest cause to the last resort, and the folder test must come
    // before the opening, since on some platforms a folder can be opened as a stream.
    if (!o.script.empty()) {
        std::error_code ec;
        if (!fs::exists(o.script, ec))
            errors.push_back("--script: there is no file '" + o.script + "'");
        else if (fs::is_directory(o.script, ec))
            errors.push_back("--script: '" + o.script + "' is a folder, not a script file");
        else if (!std::ifstream(o.script))
            errors.push_back("--script: '" + o.script + "' cannot be read");
    }
    // WritableFile returns the reason as text, and an empty text means success, so only a real
    // reason gets the option's name put before it.
    if (!o.screenshot.empty())
        if (const std::string why = WritableFile(o.screenshot); !why.empty()) errors.push_back("--screenshot: " + why);
    if (!o.audioOut.empty())
        if (const std::string why = WritableFile(o.audioOut); !why.empty()) errors.push_back("--audio-out: " + why);
    if (!o.dumpState.empty())
        if (const std::string why = WritableFile(o.dumpState); !why.empty()) errors.push_back("--dump-state: " + why);
    return errors;
}

}  // namespace florimo::app
