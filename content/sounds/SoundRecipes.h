#pragma once
// The recipes of every game sound, by name: what each one is made of. A recipe takes a variant number
// (repeats of an effect pick among variants, so they do not sound mechanical) and a pitch factor (a
// species' voice is its kind's recipe at its own pitch).
#include <string>
#include <vector>

#include "content/sounds/SoundSynth.h"

namespace florimo::content {

struct MadeSound {
    synth::Buffer samples;  // interleaved when stereo
    int channels = 1;
    bool loop = false;  // made to loop without a seam
    int rate = synth::Rate;
};

// The sound of recipe `name`; empty samples for an unknown name.
[[nodiscard]] MadeSound MakeSound(const std::string& name, int variant, float pitch);
[[nodiscard]] bool HasRecipe(const std::string& name);
// The sample rate recipe `name` makes its sound at.
[[nodiscard]] int RecipeRate(const std::string& name);
[[nodiscard]] std::vector<std::string> RecipeNames();
// Changes whenever the recipes or the synthesiser are rebuilt, so that kept sounds are made afresh.
[[nodiscard]] std::string GeneratorStamp();

}  // namespace florimo::content
