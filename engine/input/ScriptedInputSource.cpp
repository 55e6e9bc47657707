/*
 * Turns a text script of timed commands into the finger, mouse, key and pause events that RawInput
 * queues. Append splits the text into lines and tokens, and ParseLine checks each line against the
 * ops table, so a bad line is counted and skipped while the rest still load. Each Poll advances
 * the frame count and clock, moves the running drags, then plays commands from the front of the
 * list while the next one is due. Commands run strictly in script order: one that is not yet due
 * holds back those behind it, even if their own time has passed.
 */
#include "engine/input/ScriptedInputSource.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/core/Time.h"
#include "engine/input/RawInput.h"

namespace engine {
namespace {
constexpr float DueSlack = 1e-4f;  // float steps must not push a command one frame late

// The tokens are views into the given line, so they last only as long as its text. A carriage
// return counts as a blank, which lets files with Windows line ends parse the same way.
std::vector<std::string_view> Tokens(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        // Blanks at the end of a line leave j equal to i here; the test keeps an empty token from
        // being added.
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

bool ParseFloat(std::string_view s, float& out) { return ParseNumber(s, out); }
bool ParseInt(std::string_view s, int& out) { return ParseNumber(s, out); }
// Takes a name or a number, so "right" and "1" mean the same button, while "3" parses but fails
// the range check.
bool ParseButton(std::string_view s, int& out) {
    if (s == "left") out = 0;
    else if (s == "right") out = 1;
    else if (s == "middle") out = 2;
    else if (!ParseInt(s, out)) return false;
    return out >= 0 && out < MouseButtonCount;
}

using Op = ScriptedInputSource::Op;
// The argument counts leave out the time and the command name, which come first on every line.
struct OpInfo {
    std::string_view name;
    Op op;
    int minArgs, maxArgs;
    const char* usage;
};
constexpr OpInfo ops[] = {
    {"down", Op::Down, 3, 3, "down ID X Y"},
    {"move", Op::Move, 3, 3, "move ID X Y"},
    {"up", Op::Up, 1, 3, "up ID [X Y]"},
    {"cancel", Op::Cancel, 1, 1, "cancel ID"},
    {"tap", Op::Tap, 3, 3, "tap ID X Y"},
    {"tapon", Op::TapOn, 2, 2, "tapon ID NAME"},
    {"drag", Op::Drag, 6, 6, "drag ID X0 Y0 X1 Y1 SECONDS"},
    {"dragfrom", Op::DragFrom, 5, 5, "dragfrom ID NAME X Y SECONDS"},
    {"mouse", Op::Mouse, 2, 2, "mouse X Y"},
    {"press", Op::Press, 1, 1, "press BUTTON"},
    {"release", Op::Release, 1, 1, "release BUTTON"},
    {"click", Op::Click, 1, 1, "click BUTTON"},
    {"scroll", Op::Scroll, 2, 2, "scroll DX DY"},
    {"keydown", Op::KeyDown, 1, 1, "keydown KEY"},
    {"keyup", Op::KeyUp, 1, 1, "keyup KEY"},
    {"key", Op::Key, 1, 1, "key KEY"},
    {"pause", Op::Pause, 0, 0, "pause"},
    {"resume", Op::Resume, 0, 0, "resume"},
    {"quit", Op::Quit, 0, 0, "quit"},
};

// The camera an object shows through: the main camera when it draws the object's layer, else the last
// drawn camera that does (the interface camera for interface objects).
const Camera* ViewingCamera(const GameObject& go) {
    const uint32_t bit = 1u << go.Layer();
    const Camera* main = Camera::main();
    if (main && (main->cullingMask & bit)) return main;
    const Camera* found = nullptr;
    for (const Camera* c : Camera::allCameras())
        if (c->cullingMask & bit) found = c;
    return found;
}

// Where an object of the active scene shows on screen, through the camera that draws it: of the active
// objects on screen with this name (or at this path below an object of the path's first name), the
// nearest. An object with a collider is aimed at the middle of its collider (a button's hit area).
std::optional<Vector2> OnScreen(std::string_view path) {
    if (!Runtime::Exists()) return std::nullopt;
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    std::optional<Vector3> best;
    // Depth-first walk over the whole scene with its own stack. The children of a match are pushed
    // too, so an object nested below another of the same name is also a candidate.
    std::vector<const Transform*> open;
    for (const GameObject* root : Runtime::Current().ActiveScene().RootObjects()) open.push_back(&root->transform());
    while (!open.empty()) {
        const Transform* at = open.back();
        open.pop_back();
        for (const Transform* child : at->Children()) open.push_back(child);
        if (at->gameObject().Name() != first) continue;
        // For "Menu/Play", first is "Menu" and Find gets "Play". Without a slash, first is the
        // whole path and the object itself is the target.
        const Transform* t = slash == std::string_view::npos ? at : at->Find(path.substr(slash + 1));
        if (!t || !t->gameObject().ActiveInHierarchy()) continue;
        const Camera* camera = ViewingCamera(t->gameObject());
        if (!camera) continue;
        const Collider* collider = t->gameObject().GetComponent<Collider>();
        const Vector3 world = collider && collider->Enabled() ? collider->WorldBounds().center : t->Position();
        const Vector3 p = camera->WorldToScreenPoint(world);
        // The far edges are exclusive: on a screen 1920 wide, x = 1919.5 counts as on screen and
        // 1920 does not.
        if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x >= static_cast<float>(Screen::width) || p.y >= static_cast<float>(Screen::height))
            continue;
        if (!best || p.z < best->z) best = p;
    }
    if (!best) return std::nullopt;
    return Vector2(best->x, best->y);
}

// A script's text as it may appear in the log: bytes that are not printable ASCII as \xNN, and at most
// 120 characters, so a binary file fed as a script does not flood the log with raw bytes.
std::string Printable(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (const char ch : text) {
        // The length is tested before each byte, and an escape adds four characters at once: one
        // begun at 119 ends at 123, after which the dots follow.
        if (out.size() >= 120) {
            out += "...";
            break;
        }
        // Without the cast, a byte above 0x7f could be negative where char is signed and index
        // outside hex. Byte 0xe9 gives digits 14 and 9, written as \xe9.
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x20 && b < 0x7f) {
            out += ch;
        } else {
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out;
}

// Reads one non-empty line into a command; an error text when it cannot.
std::string ParseLine(const std::vector<std::string_view>& t, ScriptedInputSource::Command& c) {
    using When = ScriptedInputSource::Command::When;
    // Needs at least one token. Append passes no empty list and Tokens makes no empty token, so
    // reading when[0] is valid.
    std::string_view when = t[0];
    if (when[0] == '@') {
        c.when = When::Frame;
        if (!ParseInt(when.substr(1), c.frame) || c.frame < 1) return "'" + std::string(when) + "' is not a frame (@1, @2, ...)";
    } else if (when[0] == '+') {
        c.when = When::AfterPrevious;
        if (!ParseFloat(when.substr(1), c.seconds) || c.seconds < 0)
            return "'" + std::string(when) + "' is not a time after the previous command (+0.5)";
    } else {
        c.when = When::Seconds;
        if (!ParseFloat(when, c.seconds) || c.seconds < 0) return "'" + std::string(when) + "' is not a time (seconds, +seconds or @frame)";
    }
    if (t.size() < 2) return "a time but no command";
    const OpInfo* info = nullptr;
    for (const OpInfo& o : ops)
        if (o.name == t[1]) info = &o;
    if (!info) return "unknown command '" + std::string(t[1]) + "'";
    c.op = info->op;
    const int args = static_cast<int>(t.size()) - 2;
    // "up" takes one or three arguments; the min and max alone would let through an X without its
    // Y.
    if (args < info->minArgs || args > info->maxArgs || (c.op == Op::Up && args == 2))
        return std::string("expected '") + info->usage + "'";
    auto arg = [&](int i) { return t[static_cast<size_t>(i) + 2]; };
    auto floats = [&](int first, int count, float* out) {
        for (int i = 0; i < count; ++i)
            if (!ParseFloat(arg(first + i), out[i])) return false;
        return true;
    };
    const std::string bad = std::string("bad number in '") + info->usage + "'";
    switch (c.op) {
        case Op::Down: case Op::Move: case Op::Tap: case Op::Up: case Op::Cancel: case Op::Drag: {
            if (!ParseInt(arg(0), c.id)) return "'" + std::string(arg(0)) + "' is not a finger id";
            // Five is the most any of these commands needs: the six arguments of "drag" less the
            // finger id. For "cancel", n is 0, so floats reads nothing and succeeds.
            float v[5] = {};
            const int n = args - 1;
            if (!floats(1, n, v)) return bad;
            // An "up" with only an id leaves hasPosition unset, and Play then lifts the finger
            // where it last was.
            if (n >= 2) {
                c.a = {v[0], v[1]};
                c.hasPosition = true;
            }
            // "drag 1 10 20 300 400 0.5" gives v = {10, 20, 300, 400, 0.5}: from (10, 20) to (300,
            // 400) in half a second.
            if (c.op == Op::Drag) {
                c.b = {v[2], v[3]};
                c.duration = v[4];
                if (c.duration < 0) return "a drag cannot take negative time";
            }
            return {};
        }
        case Op::TapOn:
            if (!ParseInt(arg(0), c.id)) return "'" + std::string(arg(0)) + "' is not a finger id";
            // Kept as a name and looked up only when the command plays, since the object may
            // appear or move after the script is loaded.
            c.target = std::string(arg(1));
            return {};
        case Op::DragFrom: {
            if (!ParseInt(arg(0), c.id)) return "'" + std::string(arg(0)) + "' is not a finger id";
            c.target = std::string(arg(1));
            float v[3] = {};
            if (!floats(2, 3, v)) return bad;
            c.b = {v[0], v[1]};
            c.duration = v[2];
            if (c.duration < 0) return "a drag cannot take negative time";
            return {};
        }
        case Op::Mouse: case Op::Scroll: {
            float v[2] = {};
            if (!floats(0, 2, v)) return bad;
            c.a = {v[0], v[1]};
            return {};
        }
        case Op::Press: case Op::Release: case Op::Click:
            // The button number shares the id field with finger ids; Play tells them apart by the
            // op.
            if (!ParseButton(arg(0), c.id)) return "'" + std::string(arg(0)) + "' is not a mouse button (left, right, middle)";
            return {};
        case Op::KeyDown: case Op::KeyUp: case Op::Key:
            c.key = KeyCodeFromName(arg(0));
            if (c.key == KeyCode::None) return "unknown key '" + std::string(arg(0)) + "'";
            return {};
        case Op::Pause: case Op::Resume: case Op::Quit:
            return {};
    }
    return {};
}
}  // namespace

std::unique_ptr<ScriptedInputSource> ScriptedInputSource::FromString(std::string_view text, std::string scriptName) {
    std::unique_ptr<ScriptedInputSource> s(new ScriptedInputSource());
    s->name = std::move(scriptName);
    const int bad = s->Append(text);
    if (bad > ShownBadLines)
        Log::Error(s->name + ": " + std::to_string(bad - ShownBadLines) + " more bad lines skipped (" + std::to_string(bad) +
                   " in all)");
    return s;
}

// Returns the number of bad lines in this text alone. Line numbers and the bad-line count run on
// across calls. Each call starts a new line, so a command must not be split between two calls.
int ScriptedInputSource::Append(std::string_view text) {
    // Commands already played are dropped now and then, so an endless feed keeps a bounded list.
    if (next >= 4096) {
        // next is an index into commands, so it has to go back to 0 together with the erase.
        // Waiting for 4096 played entries avoids shifting the rest of the list on each call.
        commands.erase(commands.begin(), commands.begin() + static_cast<std::ptrdiff_t>(next));
        next = 0;
    }
    // New text may bring new commands, so the finish message may be logged again once they have
    // played.
    finishedLogged = false;
    const int badBefore = badLines;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineCount;
        // A '#' starts a comment anywhere in the line, even inside a word, so a target name cannot
        // contain one.
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        auto tokens = Tokens(line);
        if (tokens.empty()) continue;
        Command c;
        c.line = lineCount;
        std::string error = ParseLine(tokens, c);
        if (!error.empty()) {
            // The count rises even when nothing is logged, so FromString can report the total.
            if (++badLines <= ShownBadLines)
                Log::Error(name + ":" + std::to_string(lineCount) + ": " + Printable(error) + "; line skipped");
            continue;
        }
        commands.push_back(c);
    }
    return badLines - badBefore;
}

std::unique_ptr<ScriptedInputSource> ScriptedInputSource::FromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("input script '" + path + "' cannot be read");
        return nullptr;
    }
    // Read in pieces up to the cap, so that an endless or huge input (a device, a wrong file) is
    // refused instead of exhausting memory.
    std::string text;
    char piece[1 << 16];
    while (in && text.size() <= MaxScriptBytes) {
        in.read(piece, sizeof piece);
        // The last read usually falls short and fails the stream, yet gcount still tells how many
        // bytes arrived; they must be added before the loop tests the stream again.
        text.append(piece, static_cast<size_t>(in.gcount()));
    }
    if (text.size() > MaxScriptBytes) {
        Log::Error("input script '" + path + "' is larger than " + std::to_string(MaxScriptBytes >> 20) +
                   " MiB; it is not a script");
        return nullptr;
    }
    const size_t slash = path.find_last_of('/');
    return FromString(text, slash == std::string::npos ? path : path.substr(slash + 1));
}

// A time or frame already past is due too, so commands appended late play at the next Poll that
// reaches them.
bool ScriptedInputSource::Due(const Command& c) const {
    switch (c.when) {
        case Command::When::Seconds: return c.seconds <= clock + DueSlack;
        case Command::When::AfterPrevious: return previousTime + c.seconds <= clock + DueSlack;
        case Command::When::Frame: return c.frame <= frame;
    }
    return true;
}

void ScriptedInputSource::Play(const Command& c, RawInput& raw) {
    switch (c.op) {
        case Op::Down: raw.FingerDown(c.id, c.a); break;
        case Op::Move: raw.FingerMove(c.id, c.a); break;
        case Op::Up:
            if (c.hasPosition)
                raw.FingerUp(c.id, c.a);
            else
                raw.FingerUp(c.id);
            break;
        case Op::Cancel: raw.FingerCancel(c.id); break;
        case Op::Tap:
            // Both events go in at once; RawInput shows the press in one frame and the release in
            // the next.
            raw.FingerDown(c.id, c.a);
            raw.FingerUp(c.id, c.a);
            break;
        case Op::TapOn:
            if (const std::optional<Vector2> at = OnScreen(c.target)) {
                raw.FingerDown(c.id, *at);
                raw.FingerUp(c.id, *at);
            } else {
                Log::Warning(name + ":" + std::to_string(c.line) + ": '" + c.target + "' is not on the screen; tap skipped");
            }
            break;
        case Op::Drag:
            raw.FingerDown(c.id, c.a);
            // Only the press is sent now. Poll has already moved its drags for this frame, so the
            // first move, or the end of a zero-length drag, comes with the next Poll.
            drags.push_back({c.id, c.a, c.b, clock, c.duration});
            break;
        case Op::DragFrom:
            if (const std::optional<Vector2> at = OnScreen(c.target)) {
                raw.FingerDown(c.id, *at);
                drags.push_back({c.id, *at, c.b, clock, c.duration});
            } else {
                Log::Warning(name + ":" + std::to_string(c.line) + ": '" + c.target + "' is not on the screen; drag skipped");
            }
            break;
        case Op::Mouse: raw.MouseMove(c.a); break;
        case Op::Press: raw.MouseButtonChange(c.id, true); break;
        case Op::Release: raw.MouseButtonChange(c.id, false); break;
        case Op::Click:
            raw.MouseButtonChange(c.id, true);
            raw.MouseButtonChange(c.id, false);
            break;
        case Op::Scroll: raw.Scroll(c.a); break;
        case Op::KeyDown: raw.KeyChange(c.key, true); break;
        case Op::KeyUp: raw.KeyChange(c.key, false); break;
        case Op::Key:
            raw.KeyChange(c.key, true);
            raw.KeyChange(c.key, false);
            break;
        case Op::Pause: raw.ApplicationPause(true); break;
        case Op::Resume: raw.ApplicationPause(false); break;
        case Op::Quit:
            if (Runtime::Exists()) Runtime::Current().Quit();
            break;
    }
}

void ScriptedInputSource::Poll(RawInput& raw) {
    ++frame;
    // The first Poll is time 0, so the frame time before it does not count.
    if (frame > 1) clock += Time::unscaledDeltaTime;

    // Drags started on earlier frames move first, so a drag's last move precedes a later "up".
    for (auto it = drags.begin(); it != drags.end();) {
        const float t = it->duration > 0 ? static_cast<float>((clock - it->start) / it->duration) : 1.0f;
        // Turns the slack in seconds into a share of the drag: for 0.5 s it is 0.0002, so the drag
        // ends from t = 0.9998. The max avoids dividing by zero and makes drags no longer than the
        // slack end at once.
        if (t >= 1.0f - DueSlack / std::max(it->duration, DueSlack)) {
            // Ends exactly on the target, whatever the frame rate; the steps before it need not
            // land there.
            raw.FingerMove(it->id, it->to);
            raw.FingerUp(it->id, it->to);
            it = drags.erase(it);
        } else {
            raw.FingerMove(it->id, it->from + (it->to - it->from) * t);
            ++it;
        }
    }

    while (next < commands.size() && Due(commands[next])) {
        // A reference into commands, used again after Play, so nothing Play does may add to or
        // erase from that list.
        const Command& c = commands[next];
        Play(c, raw);
        // Keeps the planned time rather than the clock, so frame delays do not add up: after a
        // command at 1.0 played at 1.016, "+0.5" is due at 1.5, not 1.516. A frame command has no
        // planned time, so the clock stands in.
        if (c.when == Command::When::Seconds) previousTime = c.seconds;
        else if (c.when == Command::When::AfterPrevious) previousTime += c.seconds;
        else previousTime = clock;
        ++next;
    }
    if (Finished() && !finishedLogged && !commands.empty()) {
        finishedLogged = true;
        Log::Message(name + ": input script finished at frame " + std::to_string(frame));
    }
}

}  // namespace engine
