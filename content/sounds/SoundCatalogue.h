#pragma once
// The game's sounds as assets: sounds.json names every catalogue entry, the ambience beds and effects and
// each species' voices, with the recipe that makes their clips and the settings of their sources. The
// clips are synthesised on first use and kept (the same seed of each recipe gives the same samples on
// every run), and registered in Resources:
//   "Sounds/<entry>"            the SAEffect or SALoop of an AudioHub entry
//   "Sounds/Animals/<species>"  the AnimalAudioHub of a species ("Hare", "Bear", ..., "Bird")
// Bad entries (an unknown recipe, a setting of the wrong kind) are logged and play nothing or keep the
// default; nothing here throws.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class AudioClip;
class GameObject;
class Scene;
}  // namespace engine

namespace florimo {
class AnimalAudioHub;
class Ambience;
class AudioHub;
class SABase;
class SAEffect;
class SALoop;
}  // namespace florimo

namespace florimo::content {

// The clip of one variant of a recipe at a pitch factor, made on first request; null for an unknown recipe.
// Samples are kept at 16-bit steps, so a clip read back from the cache equals the one first made.
[[nodiscard]] std::shared_ptr<engine::AudioClip> SoundClip(const std::string& recipe, int variant, float pitch = 1);

// Where made clips are kept as WAV files between runs (empty: in memory only, the default). Folders of
// other versions of the generator or the catalogue are removed once no start has used them for a week;
// an unreadable file is made again.
void SetSoundCacheDir(const std::string& dir);
// $XDG_CACHE_HOME/florimo/sounds, else ~/.cache/florimo/sounds; empty when neither can be told.
[[nodiscard]] std::string DefaultSoundCacheDir();

// Applies the source settings of a JSON object to a sound ({"Priority": 64, "Distance": [5, 60], ...});
// a value of the wrong kind is logged (naming `where`) and leaves that setting as it was.
void ApplySoundValues(SABase& sound, const nlohmann::json& values, const std::string& where);

// One effect or loop from a catalogue entry ({"recipe": "CutTree", "variants": 3, "Priority": 64, ...}),
// its clips made at `pitch`. An unknown recipe is logged once and the sound plays nothing.
[[nodiscard]] std::shared_ptr<SAEffect> MakeEffect(const std::string& name, const nlohmann::json& entry, float pitch = 1);
[[nodiscard]] std::shared_ptr<SALoop> MakeLoop(const std::string& name, const nlohmann::json& entry, float pitch = 1);

// Fills every entry of the hub, the ambience's beds, effects and fade speeds, from sounds.json.
void FillAudioHub(AudioHub& hub);
void FillAmbience(Ambience& ambience);
// A species' voices (also registered as "Sounds/Animals/<species>"); null for an unknown species.
[[nodiscard]] std::shared_ptr<const AnimalAudioHub> SpeciesVoices(const std::string& species);

// Makes every clip the catalogue names (what the first start does); returns how many.
int MakeAllSounds();
// Starts making (or reading from the cache) every clip the catalogue names on worker threads, so that
// the scene that uses them later finds them made; returns at once. SoundsPrefetched tells when they
// are all in (true when no prefetch runs). Clips are shared through SoundClip's own lock.
void PrefetchSounds(int threads = 4);
[[nodiscard]] bool SoundsPrefetched();
// Asks the prefetch's workers to stop after the clip each is making and waits for them; what they made
// stays cached. A run calls it before it ends, so no worker outlives the game.
void StopPrefetchingSounds();
// Forgets the made clips (the assets registered in Resources stay; a benchmark clears those itself).
void ClearSoundCache();

// The scene's audio object: the service, the filled hub and the ambience wired to the world.
engine::GameObject& AddAudio(engine::Scene& scene);

}  // namespace florimo::content
