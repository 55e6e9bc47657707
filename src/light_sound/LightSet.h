#pragma once
// One light mood of the day cycle (a read-only data asset). The controller blends from one set to the
// next over the first set's Duration.
#include "engine/core/Math.h"
#include "src/light_sound/DayTime.h"

namespace florimo {

struct LightSet {
    florimo::DayTime DayTime = florimo::DayTime::Day;
    int SkyTexture = 0;  // index into TextureController.SkyboxTextures
    float Duration = 1;  // seconds
    engine::Vector3 AmbientPosition{0, 0, 0};
    engine::Color AmbientColor = engine::Colors::White;
    float AmbientIntencity = 1;
    float AmbientMinFill = 0.9f;
    engine::Quaternion KeyDirection = engine::Quat::Identity;
    engine::Color KeyColor = engine::Colors::White;
    float KeyIntencity = 1;
    engine::Quaternion FillDirection = engine::Quat::Identity;
    engine::Color FillColor = engine::Colors::White;
    float FillIntencity = 0;
    float ShadowStrength = 0.5f;
    float ShadowBias = 0.05f;
    float BloomThreshhold = 1;
    float BloomIntensity = 0;
};

}  // namespace florimo
