/*
 * Holds the six sound effects of one species as plain shared pointers, with a table that pairs
 * each field with its name so that code can walk them without naming them one by one.
 */
#pragma once
// One species' voices (a data asset held by the species' animal template).
#include <array>
#include <memory>

#include "src/light_sound/SABase.h"

namespace florimo {

class AnimalAudioHub {
public:
    std::shared_ptr<const SAEffect> Eat;
    std::shared_ptr<const SAEffect> EatIntense;
    std::shared_ptr<const SAEffect> EatSniff;
    std::shared_ptr<const SAEffect> Appear;
    std::shared_ptr<const SAEffect> AmbientSounds;
    std::shared_ptr<const SAEffect> FlyOff;

    struct Entry {
        const char* name;
        std::shared_ptr<const SAEffect> AnimalAudioHub::*effect;
    };
    // A row is used as hub.*entry.effect. A new field needs its own row and a higher count, or a
    // walk over the table passes it by.
    static constexpr std::array<Entry, 6> Entries{{{"Eat", &AnimalAudioHub::Eat},
                                                  {"EatIntense", &AnimalAudioHub::EatIntense},
                                                  {"EatSniff", &AnimalAudioHub::EatSniff},
                                                  {"Appear", &AnimalAudioHub::Appear},
                                                  {"AmbientSounds", &AnimalAudioHub::AmbientSounds},
                                                  {"FlyOff", &AnimalAudioHub::FlyOff}}};
};

}  // namespace florimo
