#pragma once
// A player that plays like a curious child (--autoplay SEED): an input script made from the seed and
// played through the same scripted input as --script, so the game cannot tell it from a person. It
// plays through the screen alone, never a key: it taps the tool bar's buttons (or drags a tool out of
// its button onto the map), raises and digs, opens the tree bar and plants every kind of tree, fells,
// drags the globe, drags the magnifier out onto the map to dive into the zoom view and taps and drags
// there, comes back with the back button, now and then goes home with the home button (dragging the
// time of day across the sky) and plays again, and waits. The same seed makes the same script; with a
// fixed step the same game.
//
// Actions, in the script's own words: "tapon 1 NAME" presses a button by its object's name,
// "dragfrom 1 NAME X Y S" drags from a button (a tool, a tree kind, the magnifier, the globe) to a
// place, "tap", "drag", "down"/"up" touch the map or the view. The script keeps track of which tool
// its own taps have chosen, so that it presses a tool's button only when that tool is not yet current.
#include <memory>
#include <string>

#include "engine/input/InputSource.h"
#include "engine/input/ScriptedInputSource.h"

namespace florimo::app {

class Player;

// A script of at least `seconds` of play for a screen of width x height pixels, starting in the home
// pose (it flies down first) or, with `startInOverview`, in the overview.
[[nodiscard]] std::string AutoplayScript(unsigned seed, float seconds, int width, int height, bool startInOverview);

// The same play as input made as the run goes, a few moves ahead, for as long as the run lasts.
class AutoplayInput final : public engine::InputSource {
public:
    AutoplayInput(unsigned seed, int width, int height, bool startInOverview);
    ~AutoplayInput() override;
    void Poll(engine::RawInput& raw) override;
    [[nodiscard]] bool DeliversTouches() const override { return true; }

private:
    std::unique_ptr<Player> player;
    std::unique_ptr<engine::ScriptedInputSource> script;
};

}  // namespace florimo::app
