/*
 * Gives access to the hub's sounds in two ways: as a table of names for code that walks the whole
 * catalogue, and as static calls that play one sound. Both rest on pointers to members, so a sound
 * can be named without having a hub at hand. The static calls look up the live hub and the live
 * audio service each time and pass on the pointer found there, so a sound replaced in the hub is
 * used from the next call.
 */
#include "src/light_sound/AudioHub.h"

#include <array>

#include "src/light_sound/SimplyAudio.h"

namespace florimo {

// A caller has to test which of the two members a row holds before applying it to a hub, as using
// a null member pointer is undefined; DigLoop, for one, has no effect member.
std::span<const AudioHub::Entry> AudioHub::Entries() {
    // Built on the first call and kept until the program ends, so the returned span stays valid.
    // The count is written by hand: a row too many does not compile, but a count too high leaves a
    // last row with a null name and two null members, so raise it together with each new row.
    static const std::array<Entry, 54> entries{{
        {"TreeMaxGrows", &AudioHub::TreeMaxGrows, nullptr},
        {"TreePlanted", &AudioHub::TreePlanted, nullptr},
        {"TreeGrowLoop", nullptr, &AudioHub::TreeGrowLoop},
        {"TreeGrowLoopDay", nullptr, &AudioHub::TreeGrowLoopDay},
        {"PlantTreeInWater", &AudioHub::PlantTreeInWater, nullptr},
        {"Ruzzle", &AudioHub::Ruzzle, nullptr},
        {"DigLoop", nullptr, &AudioHub::DigLoop},
        {"RaiseLoop", nullptr, &AudioHub::RaiseLoop},
        {"WaterLoop", nullptr, &AudioHub::WaterLoop},
        {"CutTree", &AudioHub::CutTree, nullptr},
        {"CutSwish", nullptr, &AudioHub::CutSwish},
        {"ZoomIn", &AudioHub::ZoomIn, nullptr},
        {"ZoomBack", &AudioHub::ZoomBack, nullptr},
        {"SelectMagnifier", &AudioHub::SelectMagnifier, nullptr},
        {"PutBackMagnifier", &AudioHub::PutBackMagnifier, nullptr},
        {"GrabMagnifier", &AudioHub::GrabMagnifier, nullptr},
        {"SelectMountain", &AudioHub::SelectMountain, nullptr},
        {"SelectDig", &AudioHub::SelectDig, nullptr},
        {"SelectTreeTool", &AudioHub::SelectTreeTool, nullptr},
        {"SelectTreeType", &AudioHub::SelectTreeType, nullptr},
        {"SelectAxe", &AudioHub::SelectAxe, nullptr},
        {"SelectCamera", &AudioHub::SelectCamera, nullptr},
        {"TakePhoto", &AudioHub::TakePhoto, nullptr},
        {"GlobeRotation", nullptr, &AudioHub::GlobeRotation},
        {"LeaveHomeScreenSwosh", &AudioHub::LeaveHomeScreenSwosh, nullptr},
        {"GotoHomeScreenSwosh", &AudioHub::GotoHomeScreenSwosh, nullptr},
        {"PressPlayButton", &AudioHub::PressPlayButton, nullptr},
        {"PressHomeButton", &AudioHub::PressHomeButton, nullptr},
        {"LogoBirdPick", &AudioHub::LogoBirdPick, nullptr},
        {"LogoBirdFlyOff", &AudioHub::LogoBirdFlyOff, nullptr},
        {"LogoBirdFlyIn", &AudioHub::LogoBirdFlyIn, nullptr},
        {"FoodGrowUp", &AudioHub::FoodGrowUp, nullptr},
        {"FoodThrow", &AudioHub::FoodThrow, nullptr},
        {"FoodDragOut", &AudioHub::FoodDragOut, nullptr},
        {"FoodLanded", &AudioHub::FoodLanded, nullptr},
        {"FoodPickup", &AudioHub::FoodPickup, nullptr},
        {"FoodPulledOutOfGround", &AudioHub::FoodPulledOutOfGround, nullptr},
        {"FoodPulledOutOfWater", &AudioHub::FoodPulledOutOfWater, nullptr},
        {"FoodEatLoop", nullptr, &AudioHub::FoodEatLoop},
        {"FoodEatLoveLoop", nullptr, &AudioHub::FoodEatLoveLoop},
        {"FoodEatDislikeEffect", &AudioHub::FoodEatDislikeEffect, nullptr},
        {"DropFishInWater", &AudioHub::DropFishInWater, nullptr},
        {"NoFoodLeft", &AudioHub::NoFoodLeft, nullptr},
        {"AnimalSuprised", &AudioHub::AnimalSuprised, nullptr},
        {"NewAnimalAppeardBoom", &AudioHub::NewAnimalAppeardBoom, nullptr},
        {"NewAnimalAppeardSwish", &AudioHub::NewAnimalAppeardSwish, nullptr},
        {"AnimalSplash", &AudioHub::AnimalSplash, nullptr},
        {"AnimalSwim", &AudioHub::AnimalSwim, nullptr},
        {"FootStepLight", &AudioHub::FootStepLight, nullptr},
        {"FootStepHeavy", &AudioHub::FootStepHeavy, nullptr},
        {"FootStepSnow", &AudioHub::FootStepSnow, nullptr},
        {"AnimalSleeping", &AudioHub::AnimalSleeping, nullptr},
        {"AnimalGrow", &AudioHub::AnimalGrow, nullptr},
        {"AnimalFullGrow", &AudioHub::AnimalFullGrow, nullptr},
    }};
    return entries;
}

// Called as Play(&AudioHub::ZoomIn): the caller names the field, and hub->*entry reads it from the
// live instance.
void AudioHub::Play(std::shared_ptr<const SAEffect> AudioHub::*entry) {
    SimplyAudio* audio = SimplyAudio::Instance();
    const AudioHub* hub = Instance();
    if (audio && hub) audio->PlayEffect(hub->*entry);
}

void AudioHub::Play(std::shared_ptr<const SAEffect> AudioHub::*entry, const engine::Vector3& position) {
    SimplyAudio* audio = SimplyAudio::Instance();
    const AudioHub* hub = Instance();
    if (audio && hub) audio->PlayEffect(hub->*entry, position);
}

SASource* AudioHub::Loop(std::shared_ptr<const SALoop> AudioHub::*entry, const engine::Vector3& position,
                         SASource* currentSource) {
    SimplyAudio* audio = SimplyAudio::Instance();
    const AudioHub* hub = Instance();
    // Null also comes back when a currentSource was passed in but the hub or the service is gone,
    // so a caller that stores the result over its own pointer no longer has that source.
    return audio && hub ? audio->PlayLoop(hub->*entry, position, currentSource) : nullptr;
}

}  // namespace florimo
