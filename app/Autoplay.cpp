#include "app/Autoplay.h"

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
    void Key(float after, const char* key) { Line(after, std::string("key ") + key); }
    // A pause: the script's times count from one command to the next, so a wait is a harmless
    // pointer move.
    void Pause(float seconds) { Line(seconds, "mouse " + std::to_string(static_cast<int>(w / 2)) + " 4"); }

    float Uniform(float a, float b) { return rng.Range(a, b); }
    int Int(int a, int b) { return rng.Range(a, b); }
    bool Chance(float p) { return Uniform(0, 1) < p; }

    // A point over the map as the overview shows it (its middle, where the island is), in pixels.
    std::pair<int, int> MapPoint() {
        return {static_cast<int>(w * Uniform(0.3f, 0.7f)), static_cast<int>(h * Uniform(0.25f, 0.7f))};
    }
    // A point of the zoom view: anywhere but the globe's corner.
    std::pair<int, int> ViewPoint() {
        return {static_cast<int>(w * Uniform(0.1f, 0.8f)), static_cast<int>(h * Uniform(0.15f, 0.85f))};
    }

    void Drag(float after, std::pair<int, int> a, std::pair<int, int> b, float seconds) {
        char line[96];
        std::snprintf(line, sizeof line, "drag 1 %d %d %d %d %.2f", a.first, a.second, b.first, b.second, seconds);
        Line(after, line);
        owed = seconds;  // the script times the next line from this one's start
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

    void Sculpt(const char* key) {
        Key(Uniform(0.2f, 0.8f), key);
        for (int i = 0, n = Int(1, 5); i < n; ++i) {
            const auto a = MapPoint();
            Drag(Uniform(0.2f, 0.6f), a, Near(a), Uniform(0.5f, 1.4f));
        }
    }
    void Plant() {
        // Every kind in turn from a random first one, so that each is planted early on.
        static const char* const kinds[] = {"p", "b", "s", "a", "o"};
        if (plants == 0) firstKind = Int(0, 5);
        Key(Uniform(0.2f, 0.8f), kinds[(firstKind + plants++) % 5]);
        for (int i = 0, n = Int(1, 4); i < n; ++i) {
            if (Chance(0.4f))
                Tap(Uniform(0.3f, 0.9f), MapPoint());
            else
                Hold(Uniform(0.3f, 0.9f), MapPoint(), Uniform(0.3f, 2.5f));
        }
    }
    void Fell() {
        Key(Uniform(0.2f, 0.8f), "x");
        for (int i = 0, n = Int(1, 3); i < n; ++i) {
            const auto a = MapPoint();
            Drag(Uniform(0.2f, 0.6f), a, Near(a), Uniform(0.4f, 1.0f));
        }
    }
    void TurnGlobe() {
        const char* key = Chance(0.5f) ? "left" : "right";
        Line(Uniform(0.2f, 0.6f), std::string("keydown ") + key);
        Line(Uniform(0.4f, 2.0f), std::string("keyup ") + key);
    }
    void VisitZoomView() {
        Key(Uniform(0.3f, 0.8f), "0");  // no tool: the tap picks the place
        Key(0.2f, "z");
        Tap(0.3f, MapPoint());
        Pause(2.0f);  // the dive
        for (int i = 0, n = Int(2, 7); i < n; ++i) {
            if (Chance(0.6f)) {
                Tap(Uniform(0.5f, 2.5f), ViewPoint());
            } else {
                const auto a = ViewPoint();
                Drag(Uniform(0.3f, 1.0f), a, Near(a), Uniform(0.4f, 1.2f));
            }
        }
        Key(Uniform(1.0f, 3.0f), "escape");
        Pause(1.8f);  // the way back
    }
    void VisitHome() {
        Key(Uniform(0.3f, 0.8f), "escape");
        Key(Uniform(2.8f, 4.0f), "return");
        Pause(2.6f);  // the flight down
    }
    void Wait() { Pause(Uniform(1.0f, 4.0f)); }

    // The first moves: down from the home pose, or a breath in the overview.
    void Start(bool startInOverview) {
        if (!startInOverview) {
            Key(2.0f, "return");  // the home screen shows 1.4 s after the start
            Pause(2.6f);
        } else {
            Pause(0.5f);
        }
    }
    // One thing a child does, chosen at random.
    void Episode() {
        const float r = Uniform(0, 1);
        if (r < 0.2f) Sculpt("1");
        else if (r < 0.33f) Sculpt("2");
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
