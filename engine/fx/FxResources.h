#pragma once
// Shaders and the default texture of the particle and trail renderers, made on first use.
//
// "Particles/Alpha", "Particles/Additive": each vertex is a particle centre (a_Position) plus its quad
//   corner's offset in view space (a_Normal.xy), so the quads face every camera that draws them.
// "Trails/Alpha", "Trails/Additive": each vertex is a point of the trail's line (a_Position) with the
//   line's direction times half the width (a_Normal); a_Uv.y (0 or 1) says which edge of the ribbon it
//   is. The ribbon turns about its line to face the camera.
// All of them: _MainTex x _Color x vertex colour, with fog, no depth write, both faces, queue 3000.
// They are registered in Resources as "Shaders/<name>".
#include <memory>

#include "engine/fx/ParticleSystem.h"
#include "engine/render/Texture2D.h"

namespace engine::FxResources {

[[nodiscard]] std::shared_ptr<Shader> ParticleShader(ParticleBlendMode blend);
[[nodiscard]] std::shared_ptr<Shader> TrailShader(ParticleBlendMode blend);
// A white disc whose alpha falls off smoothly from the centre to the rim (64 x 64, with mipmaps).
[[nodiscard]] const std::shared_ptr<Texture2D>& DefaultParticleTexture();
// The alpha of that disc at a distance r from its centre, in radii (0 centre, 1 rim).
[[nodiscard]] float SoftDiscAlpha(float r);

}  // namespace engine::FxResources
