#pragma once
// Plays an input script: timed touches, mouse moves and keys, frame by frame. For tests and demos
// (florimo --script FILE); run the game with a fixed step so that a script plays the same every time.
//
// --- Format ---
// One command per line; '#' starts a comment; blank lines are skipped. Each line is
//
//     WHEN COMMAND ARGUMENTS...
//
// WHEN is one of
//     1.5     seconds after the script's first frame (the first frame the script plays is time 0)
//     +0.25   seconds after the previous command's time
//     @12     on the script's frame 12 (its first frame is @1)
// A command never plays before the commands above it, so lines play in file order.
// Positions are screen pixels, origin bottom-left; finger ids are any integers.
//
//     down ID X Y              finger ID touches the screen at (X, Y)
//     move ID X Y              finger ID moves to (X, Y)
//     up ID [X Y]              finger ID lifts (at its last position, or at (X, Y))
//     cancel ID                the platform gives finger ID up
//     tap ID X Y               down, and up on the next frame
//     tapon ID NAME            a tap where an object named NAME (or at the path "A/B": B below an
//                              object named A) shows on screen (through the main camera, or the camera
//                              that draws its layer: the interface's buttons), at its collider's middle
//                              when it has one, the nearest of those on screen; skipped, with a
//                              warning, when none is (demos tap wandering animals and press buttons)
//     dragfrom ID NAME X Y S   down where tapon would tap NAME, moves every frame towards (X, Y),
//                              reaching it and lifting after S seconds; skipped, with a warning, like tapon
//     drag ID X0 Y0 X1 Y1 S    down at (X0, Y0), moves every frame towards (X1, Y1), reaching it and
//                              lifting after S seconds
//     mouse X Y                the pointer moves
//     press B | release B | click B    mouse button B: left, right, middle (or 0, 1, 2)
//     scroll DX DY             wheel steps
//     keydown K | keyup K | key K      a key: a-z, 0-9, escape (or back), space, return, leftalt, f1 ...
//     pause | resume           the application loses / regains the foreground
//     quit                     asks the game to quit
//
// A line that cannot be read is logged with its line number and skipped; the rest still plays.
// Example: a two-finger pinch
//     0    down 1 400 300
//     0    down 2 600 300
//     +0.1 move 1 350 300
//     +0   move 2 650 300
//     +0.1 up 1
//     +0   up 2
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputSource.h"
#include "engine/input/KeyCode.h"

namespace engine {

class ScriptedInputSource final : public InputSource {
public:
    // Reads a script; `name` prefixes its log lines ("demo.txt:7: ...").
    [[nodiscard]] static std::unique_ptr<ScriptedInputSource> FromString(std::string_view text,
                                                                         std::string name = "script");
    // Scripts are small text files; a larger input is refused.
    static constexpr size_t MaxScriptBytes = size_t{8} << 20;
    // Bad lines logged one by one; the rest are counted in one line.
    static constexpr int ShownBadLines = 20;
    // Null, with a logged error, when the file cannot be read or is larger than MaxScriptBytes.
    [[nodiscard]] static std::unique_ptr<ScriptedInputSource> FromFile(const std::string& path);

    // More lines at the end, numbered on from the last; the count of bad ones. For input made as the
    // run goes (autoplay).
    int Append(std::string_view text);
    // Commands read but not played yet.
    [[nodiscard]] size_t PendingCommands() const { return commands.size() - next; }

    void Poll(RawInput& raw) override;
    [[nodiscard]] bool DeliversTouches() const override { return true; }

    // Every command has played and every drag has ended.
    [[nodiscard]] bool Finished() const { return next >= commands.size() && drags.empty(); }
    [[nodiscard]] size_t CommandCount() const { return commands.size(); }
    [[nodiscard]] int BadLineCount() const { return badLines; }
    // Frames polled so far and the script's clock (seconds since its first frame).
    [[nodiscard]] int Frame() const { return frame; }
    [[nodiscard]] double Clock() const { return clock; }

    enum class Op { Down, Move, Up, Cancel, Tap, TapOn, Drag, DragFrom, Mouse, Press, Release, Click, Scroll, KeyDown, KeyUp,
                    Key, Pause, Resume, Quit };
    struct Command {
        enum class When { Seconds, AfterPrevious, Frame } when = When::Seconds;
        float seconds = 0;  // absolute, or after the previous command for AfterPrevious
        int frame = 0;
        Op op = Op::Down;
        int id = 0;  // finger, mouse button
        KeyCode key = KeyCode::None;
        Vector2 a{0, 0}, b{0, 0};
        bool hasPosition = false;
        std::string target;  // tapon, dragfrom: the object's name or path
        float duration = 0;
        int line = 0;
    };
    [[nodiscard]] const std::vector<Command>& Commands() const { return commands; }

private:
    ScriptedInputSource() = default;
    // Seconds at which command i becomes due, given when the one before it played.
    [[nodiscard]] bool Due(const Command& c) const;
    void Play(const Command& c, RawInput& raw);

    std::vector<Command> commands;
    std::string name;
    size_t next = 0;
    int frame = 0;
    double clock = 0;         // in doubles: a float sum of frame steps stalls after days of play
    double previousTime = 0;  // the time the previous command was due (or played, after a frame line)
    int badLines = 0;
    int lineCount = 0;
    bool finishedLogged = false;
    struct Drag {
        int id;
        Vector2 from, to;
        double start;
        float duration;
    };
    std::vector<Drag> drags;
};

}  // namespace engine
