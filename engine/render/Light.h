#pragma once
// Lights and the scene-wide light settings.
//
// Directional lights shine along their transform's +z. The main directional light (RenderSettings::sun,
// else the brightest active directional light) lights every lit draw and casts the shadows, when the
// quality level has shadows and the light's `shadows` is not None. Point lights add up to
// QualitySettings::Current().pixelLightCount lights per camera, the nearest to the camera first.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

enum class LightType { Directional, Point };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Colors::White;
    float intensity = 1;
    float range = 10;  // point lights: no light beyond this distance
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1;  // 0: shadows invisible, 1: full
    float shadowBias = 0.05f;  // world units the depth test is pushed back by
    uint32_t cullingMask = 0xffffffffu;  // layers whose renderers cast shadows from this light

    // Active and enabled lights, in creation order.
    [[nodiscard]] static const std::vector<Light*>& allLights();

    void OnEnable() override;
    void OnDisable() override;
};

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderSettings {
    static inline Color ambientLight{0.35f, 0.38f, 0.45f, 1};
    static inline float ambientIntensity = 1;
    static inline bool fog = false;
    static inline FogMode fogMode = FogMode::Linear;
    static inline Color fogColor{0.6f, 0.7f, 0.8f, 1};
    static inline float fogDensity = 0.01f;
    static inline float fogStartDistance = 50;
    static inline float fogEndDistance = 300;
    // The light used as the main directional light; null picks the brightest directional light.
    static inline Ref<Light> sun;

    // The main directional light this frame, or null.
    [[nodiscard]] static Light* MainLight();
    // Back to the defaults above (tests, a new scene).
    static void Reset();
};

}  // namespace engine
