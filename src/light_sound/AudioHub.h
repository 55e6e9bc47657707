#pragma once
// The scene's catalogue of named sounds. Every entry is an effect except the nine loops. Content fills
// the entries from the sound catalogue; an entry left empty plays nothing. One live instance.
#include <memory>
#include <span>

#include "src/foundation/SingleBehaviour.h"
#include "engine/core/Math.h"
#include "src/light_sound/SABase.h"

namespace florimo {

class SASource;

class AudioHub final : public SingleBehaviour<AudioHub> {
public:
    // Trees
    std::shared_ptr<const SAEffect> TreeMaxGrows;
    std::shared_ptr<const SAEffect> TreePlanted;
    std::shared_ptr<const SALoop> TreeGrowLoop;
    std::shared_ptr<const SALoop> TreeGrowLoopDay;
    std::shared_ptr<const SAEffect> PlantTreeInWater;
    std::shared_ptr<const SAEffect> Ruzzle;
    std::shared_ptr<const SALoop> DigLoop;
    std::shared_ptr<const SALoop> RaiseLoop;
    std::shared_ptr<const SALoop> WaterLoop;
    std::shared_ptr<const SAEffect> CutTree;
    std::shared_ptr<const SALoop> CutSwish;
    // Tools and views
    std::shared_ptr<const SAEffect> ZoomIn;
    std::shared_ptr<const SAEffect> ZoomBack;
    std::shared_ptr<const SAEffect> SelectMagnifier;
    std::shared_ptr<const SAEffect> PutBackMagnifier;
    std::shared_ptr<const SAEffect> GrabMagnifier;
    std::shared_ptr<const SAEffect> SelectMountain;
    std::shared_ptr<const SAEffect> SelectDig;
    std::shared_ptr<const SAEffect> SelectTreeTool;
    std::shared_ptr<const SAEffect> SelectTreeType;
    std::shared_ptr<const SAEffect> SelectAxe;
    std::shared_ptr<const SAEffect> SelectCamera;
    std::shared_ptr<const SAEffect> TakePhoto;
    std::shared_ptr<const SALoop> GlobeRotation;
    std::shared_ptr<const SAEffect> LeaveHomeScreenSwosh;
    std::shared_ptr<const SAEffect> GotoHomeScreenSwosh;
    std::shared_ptr<const SAEffect> PressPlayButton;
    std::shared_ptr<const SAEffect> PressHomeButton;
    // Logo bird
    std::shared_ptr<const SAEffect> LogoBirdPick;
    std::shared_ptr<const SAEffect> LogoBirdFlyOff;
    std::shared_ptr<const SAEffect> LogoBirdFlyIn;
    // Food
    std::shared_ptr<const SAEffect> FoodGrowUp;
    std::shared_ptr<const SAEffect> FoodThrow;
    std::shared_ptr<const SAEffect> FoodDragOut;
    std::shared_ptr<const SAEffect> FoodLanded;
    std::shared_ptr<const SAEffect> FoodPickup;
    std::shared_ptr<const SAEffect> FoodPulledOutOfGround;
    std::shared_ptr<const SAEffect> FoodPulledOutOfWater;
    std::shared_ptr<const SALoop> FoodEatLoop;
    std::shared_ptr<const SALoop> FoodEatLoveLoop;
    std::shared_ptr<const SAEffect> FoodEatDislikeEffect;
    std::shared_ptr<const SAEffect> DropFishInWater;
    std::shared_ptr<const SAEffect> NoFoodLeft;
    // Animals
    std::shared_ptr<const SAEffect> AnimalSuprised;
    std::shared_ptr<const SAEffect> NewAnimalAppeardBoom;
    std::shared_ptr<const SAEffect> NewAnimalAppeardSwish;
    std::shared_ptr<const SAEffect> AnimalSplash;
    std::shared_ptr<const SAEffect> AnimalSwim;
    std::shared_ptr<const SAEffect> FootStepLight;
    std::shared_ptr<const SAEffect> FootStepHeavy;
    std::shared_ptr<const SAEffect> FootStepSnow;
    std::shared_ptr<const SAEffect> AnimalSleeping;
    std::shared_ptr<const SAEffect> AnimalGrow;
    std::shared_ptr<const SAEffect> AnimalFullGrow;

    // Each entry by name, with the member that holds it (an effect or a loop, the other is null).
    struct Entry {
        const char* name;
        std::shared_ptr<const SAEffect> AudioHub::*effect;
        std::shared_ptr<const SALoop> AudioHub::*loop;
    };
    [[nodiscard]] static std::span<const Entry> Entries();

    // Shorthands for the game's sound calls: the entry of the live hub through the live audio service;
    // nothing (none) when either is missing.
    static void Play(std::shared_ptr<const SAEffect> AudioHub::*entry);
    static void Play(std::shared_ptr<const SAEffect> AudioHub::*entry, const engine::Vector3& position);
    static SASource* Loop(std::shared_ptr<const SALoop> AudioHub::*entry, const engine::Vector3& position,
                          SASource* currentSource);
};

}  // namespace florimo
