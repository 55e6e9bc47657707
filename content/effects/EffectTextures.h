#pragma once
// The particle textures of the world's effects, drawn by code: white shapes on clear alpha (the
// particles' colours tint them), 64 x 64 with mipmaps, registered as "Textures/Effects/<Name>".
//   Droplet   a round drop with a glint: splashes, drips
//   Glow      a four-pointed twinkle over a soft core: glows, sparkles
//   Ring      a thin soft ring: ripples and water rings (drawn flat on the water)
//   Bubble    a clear ball with a rim and a glint: bubbles, sleep bubbles
//   Puff      a cloud of soft lumps: dust, smoke of bursts, snores
//   Foam      a clump of little white blobs: foam, wakes
//   Leaf      a pointed leaf with a midrib: falling leaves
//   Snowflake a six-armed flake: snow
//   Crumb     an uneven chunk: crumbs of chewing, dirt
#include <memory>
#include <string>

namespace engine {
class Texture2D;
}

namespace florimo::content {

// The texture of that name, made on first use; null (and a logged error) for an unknown name.
[[nodiscard]] std::shared_ptr<engine::Texture2D> EffectTexture(const std::string& name);

}  // namespace florimo::content
