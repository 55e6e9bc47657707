#pragma once
// A player that plays like a curious child (--autoplay SEED): an input script made from the seed and
// played through the same scripted input as --script, so the game cannot tell it from a person. It
// picks tools by their keys, raises and digs, plants every kind of tree, fells, turns the globe,
// dives into the zoom view and taps and scrolls there, goes back, now and then visits the home pose,
// and waits. The same seed makes the same script; with a fixed step the same game.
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
