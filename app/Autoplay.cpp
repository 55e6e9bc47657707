#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/core/Random.h"

namespace florimo::app {

// The child at play: writes its moves as script lines, episode by episode.
class Player {
public:
    Player(unsigned seed, int width, int height) : rng(seed), w(static_cast<float>(width)), h(static_cast<float>(height)) {}

    std::string script;
    float time = 0;

    // A command `after` seconds after the end of the previous one (a drag's own length included).
    void Line(float after, const std::string& command) {
        after += owed;
        owed = 0;
        char when[32];
        std::snprintf(when, sizeof when, "+%.3f ", after);
        script += when + command + "\n";
        time += after;
    }
    // A button pressed by its object's name; the interface finds it on screen.
    void Press(float after, const char* button) { Line(after, std::string("tapon 1 ") + button); }
    // A pause: the script's times count from one command to the next, so a wait is a harmless
    // pointer move.
    void Pause(float seconds) { Line(seconds, "mouse " + std::to_string(static_cast<int>(w / 2)) + " 4"); }

    float Uniform(float a, float b) { return rng.Range(a, b); }
    int Int(int a, int b) { return rng.Range(a, b); }
    bool Chance(float p) { return Uniform(0, 1) < p; }

    // A point over the map as the overview shows it (its middle, below the tool bar), in pixels.
    std::pair<int, int> MapPoint() {
        return {static_cast<int>(w * Uniform(0.3f, 0.7f)), static_cast<int>(h * Uniform(0.25f, 0.65f))};
    }
    // A point of the zoom view: clear of the back button, the top edge and the globe.
    std::pair<int, int> ViewPoint() {
        return {static_cast<int>(w * Uniform(0.15f, 0.78f)), static_cast<int>(h * Uniform(0.15f, 0.7f))};
    }

    void Drag(float after, std::pair<int, int> a, std::pair<int, int> b, float seconds) {
        char line[96];
        std::snprintf(line, sizeof line, "drag 1 %d %d %d %d %.2f", a.first, a.second, b.first, b.second, seconds);
        Line(after, line);
        owed = seconds;  // the script times the next line from this one's start
    }
    // A drag that starts on a button: a tool dragged out onto the map, the magnifier, the globe.
    void DragFrom(float after, const char* button, std::pair<int, int> to, float seconds) {
        char line[128];
        std::snprintf(line, sizeof line, "dragfrom 1 %s %d %d %.2f", button, to.first, to.second, seconds);
        Line(after, line);
        owed = seconds;
    }
    void Tap(float after, std::pair<int, int> p) {
        char line[64];
        std::snprintf(line, sizeof line, "tap 1 %d %d", p.first, p.second);
        Line(after, line);
    }
    void Hold(float after, std::pair<int, int> p, float seconds) {
        char line[64];
        std::snprintf(line, sizeof line, "down 1 %d %d", p.first, p.second);
        Line(after, line);
        Line(seconds, "up 1");
    }
    // A stroke nearby: 60 to 220 pixels in some direction.
    std::pair<int, int> Near(std::pair<int, int> p) {
        const float a = Uniform(0, 6.283f), d = Uniform(60, 220);
        return {p.first + static_cast<int>(d * std::cos(a)), p.second + static_cast<int>(d * std::sin(a))};
    }

    enum class Tool { None, Raise, Dig, Tree, Axe, Zoom };

    void Sculpt(const char* button, Tool which) {
        int strokes = Int(1, 5);
        if (tool != which && Chance(0.4f)) {
            // Dragged straight out of its button: the tool starts under the same finger.
            const auto a = MapPoint();
            DragFrom(Uniform(0.3f, 0.8f), button, a, Uniform(0.6f, 1.4f));
            --strokes;
        } else if (tool != which) {
            Press(Uniform(0.2f, 0.8f), button);
        }
        tool = which;
        for (int i = 0; i < strokes; ++i) {
            const auto a = MapPoint();
            Drag(Uniform(0.2f, 0.6f), a, Near(a), Uniform(0.5f, 1.4f));
        }
    }
    void Plant() {
        // Every kind in turn from a random first one, so that each is planted early on.
        static const char* const kinds[] = {"PineButton", "BirchButton", "SpruceButton", "AspenButton", "OakButton"};
        if (plants == 0) firstKind = Int(0, 5);
        const char* kind = kinds[(firstKind + plants++) % 5];
        // The plant-tree button picks the tool and opens the tree bar.
        Press(Uniform(0.2f, 0.6f), "TreeToolButton");
        tool = Tool::Tree;
        if (Chance(0.3f)) {
            // A kind slid off the unfolded bar onto the map plants there at once.
            DragFrom(0.95f, kind, MapPoint(), Uniform(0.6f, 1.5f));
        } else {
            Press(0.95f, kind);
        }
        for (int i = 0, n = Int(1, 4); i < n; ++i) {
            if (Chance(0.4f))
                Tap(Uniform(0.3f, 0.9f), MapPoint());
            else
                Hold(Uniform(0.3f, 0.9f), MapPoint(), Uniform(0.3f, 2.5f));
        }
    }
    void Fell() {
        if (tool != Tool::Axe) Press(Uniform(0.2f, 0.8f), "RemoveTreeToolButton");
        tool = Tool::Axe;
        for (int i = 0, n = Int(1, 3); i < n; ++i) {
            const auto a = MapPoint();
            Drag(Uniform(0.2f, 0.6f), a, Near(a), Uniform(0.4f, 1.0f));
        }
    }
    void TurnGlobe() {
        const int dx = Chance(0.5f) ? -1 : 1;
        const std::pair<int, int> to{static_cast<int>(w * (0.9f + 0.2f * static_cast<float>(dx) * Uniform(0.5f, 1.0f))),
                                     static_cast<int>(h * 0.38f)};
        DragFrom(Uniform(0.2f, 0.6f), "Globe", {std::min(to.first, static_cast<int>(w) - 2), to.second}, Uniform(0.4f, 2.0f));
    }
    void VisitZoomView() {
        // The magnifier dragged out of its button onto the map, held there past a quarter second, let go.
        DragFrom(Uniform(0.3f, 0.8f), "ZoomToolButton", {static_cast<int>(w * Uniform(0.38f, 0.62f)), static_cast<int>(h * Uniform(0.3f, 0.55f))},
                 Uniform(0.6f, 1.2f));
        Pause(2.0f);  // the dive
        for (int i = 0, n = Int(2, 7); i < n; ++i) {
            if (Chance(0.6f)) {
                Tap(Uniform(0.5f, 2.5f), ViewPoint());
            } else {
                const auto a = ViewPoint();
                Drag(Uniform(0.3f, 1.0f), a, Near(a), Uniform(0.4f, 1.2f));
            }
        }
        if (Chance(0.5f)) Feed();
        if (Chance(0.4f)) Photograph();
        Press(Uniform(1.0f, 3.0f), "BackButton");
        Pause(1.8f);  // the way back
        tool = Tool::Tree;  // the tool bar picks the plant-tree tool whenever it shows
    }
    // Food dragged out of one of the zoom view's boxes onto the ground in front, then a wait while the
    // animals come to it.
    void Feed() {
        static const char* const boxes[] = {"BlueBerryToolButton", "RedBerryToolButton", "AcornToolButton",
                                            "MushroomToolButton", "FishToolButton"};
        const std::pair<int, int> ground{static_cast<int>(w * Uniform(0.3f, 0.7f)), static_cast<int>(h * Uniform(0.45f, 0.7f))};
        DragFrom(Uniform(0.4f, 1.2f), boxes[Int(0, 5)], ground, Uniform(0.8f, 1.5f));
        Pause(Uniform(2.0f, 6.0f));
    }
    // The camera picked, the viewfinder tapped; the picture slides up and a tap on the backdrop closes
    // it after a look, and the next picture may follow 2 s later.
    void Photograph() {
        Press(Uniform(0.5f, 1.5f), "CameraButton");
        Press(Uniform(0.8f, 2.0f), "MiddleIndicator");
        Press(Uniform(2.5f, 4.0f), "PhotoBackground");
        Pause(2.2f);
    }
    void VisitHome() {
        Press(Uniform(0.3f, 0.8f), "HomeButton");
        if (Chance(0.5f)) {
            // A sideways drag across the home screen scrolls the time of day.
            const int y = static_cast<int>(h * Uniform(0.15f, 0.3f));
            Drag(2.2f, {static_cast<int>(w * Uniform(0.1f, 0.4f)), y}, {static_cast<int>(w * Uniform(0.6f, 0.9f)), y}, 1.0f);
            Press(Uniform(0.9f, 2.0f), "PlayButton");
        } else {
            Press(Uniform(4.1f, 5.0f), "PlayButton");  // the play button is ready 3.9 s after the home button
        }
        Pause(2.6f);  // the flight down
        tool = Tool::Tree;
    }
    void Wait() { Pause(Uniform(1.0f, 4.0f)); }

    // The first moves: down from the home pose, or a breath in the overview.
    void Start(bool startInOverview) {
        if (!startInOverview) {
            Press(3.8f, "PlayButton");  // the home screen shows 1.4 s after the start, its button 2.1 s later
            Pause(2.6f);
        } else {
            Pause(0.5f);
        }
        tool = Tool::Tree;
    }
    // One thing a child does, chosen at random.
    void Episode() {
        const float r = Uniform(0, 1);
        if (r < 0.2f) Sculpt("RaiseToolButton", Tool::Raise);
        else if (r < 0.33f) Sculpt("DigToolButton", Tool::Dig);
        else if (r < 0.55f) Plant();
        else if (r < 0.63f) Fell();
        else if (r < 0.72f) TurnGlobe();
        else if (r < 0.86f) VisitZoomView();
        else if (r < 0.89f) VisitHome();
        else Wait();
    }

private:
    engine::RandomStream rng;
    float w, h;
    float owed = 0;
    int plants = 0, firstKind = 0;
    Tool tool = Tool::None;
};

std::string AutoplayScript(unsigned seed, float seconds, int width, int height, bool startInOverview) {
    Player p(seed, width, height);
    p.script = "# autoplay, seed " + std::to_string(seed) + "\n";
    p.Start(startInOverview);
    while (p.time < seconds) p.Episode();
    return p.script;
}

AutoplayInput::AutoplayInput(unsigned seed, int width, int height, bool startInOverview)
    : player(std::make_unique<Player>(seed, width, height)),
      script(engine::ScriptedInputSource::FromString("", "autoplay")) {
    player->Start(startInOverview);
}

AutoplayInput::~AutoplayInput() = default;

void AutoplayInput::Poll(engine::RawInput& raw) {
    // A few episodes ahead of the player, made as the run goes: an endless attract mode costs no more
    // than a short one.
    while (script->PendingCommands() < 16) {
        player->Episode();
        (void)script->Append(player->script);
        player->script.clear();
    }
    script->Poll(raw);
}

}  // namespace florimo::app
