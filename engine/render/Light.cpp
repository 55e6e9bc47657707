/*
 * Keeps a list of enabled lights, filled and emptied by the components' own enable and disable
 * calls, and picks the main directional light from it.
 */
#include "engine/render/Light.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<Light*>& Lights() {
    static std::vector<Light*> lights;
    return lights;
}
}  // namespace

const std::vector<Light*>& Light::allLights() { return Lights(); }
void Light::OnEnable() { Lights().push_back(this); }
void Light::OnDisable() { std::erase(Lights(), this); }

Light* RenderSettings::MainLight() {
    if (Light* s = sun.Get(); s && s->IsActiveAndEnabled() && s->type == LightType::Directional) return s;
    Light* best = nullptr;
    float bestValue = -1;
    for (Light* l : Lights()) {
        if (l->type != LightType::Directional) continue;
        // Intensity 2 with colour (0.5, 0.2, 0.1) scores 1, the same as white at intensity 1; on a
        // tie the light enabled first wins.
        const float value = l->intensity * std::max({l->color.r, l->color.g, l->color.b});
        if (value > bestValue) {
            best = l;
            bestValue = value;
        }
    }
    return best;
}

void RenderSettings::Reset() {
    // Keep these values in step with the initialisers in Light.h.
    ambientLight = {0.35f, 0.38f, 0.45f, 1};
    ambientIntensity = 1;
    fog = false;
    fogMode = FogMode::Linear;
    fogColor = {0.6f, 0.7f, 0.8f, 1};
    fogDensity = 0.01f;
    fogStartDistance = 50;
    fogEndDistance = 300;
    sun.Reset();
}

}  // namespace engine
