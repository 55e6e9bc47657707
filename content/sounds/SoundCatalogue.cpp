#include "content/sounds/SoundCatalogue.h"

#include <atomic>
#include <future>
#include <thread>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "content/core/ContentDir.h"
#include "content/core/JsonValues.h"
#include "content/sounds/SoundRecipes.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "src/animals/AnimalEffects.h"
#include "src/cameras/CameraRotation.h"
#include "src/light_sound/Ambience.h"
#include "src/light_sound/AnimalAudioHub.h"
#include "src/light_sound/AudioHub.h"
#include "src/light_sound/LightController.h"
#include "src/light_sound/SimplyAudio.h"
#include "src/vegetation/TreeController.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"

namespace florimo::content {
using namespace engine;
using nlohmann::json;

namespace {
// Read once per process, so references handed out by Section stay valid for the program's life,
// and an edit to the catalogue takes effect on the next start.
const json& Catalogue() {
    static const json doc = ReadContentObject("sounds/sounds.json", "no sounds play");
    return doc;
}

// Silent, unlike values::Section: the prefetch reads the same sections on worker threads ahead of the
// real reading, and a malformed catalogue would be reported twice.
const json& Section(const json& parent, const char* key) {
    static const json empty = json::object();
    const auto it = parent.find(key);
    return it != parent.end() && it->is_object() ? *it : empty;
}

// Keyed by recipe, variant and pitch in thousandths, as SoundClip spells it. Holding shared
// pointers here lets assets that name the same recipe, variant and pitch share one clip.
std::map<std::string, std::shared_ptr<AudioClip>>& ClipCache() {
    static std::map<std::string, std::shared_ptr<AudioClip>> cache;
    return cache;
}

bool Number(const json& v, float& out) { return values::AsFloat(v, out); }

// The recipe an entry names (its own name by default); a name that is not text names no recipe.
std::string RecipeOf(const json& entry, const std::string& name) {
    const auto it = entry.find("recipe");
    return it == entry.end() ? name : it->is_string() ? it->get<std::string>() : std::string();
}

// 3 variants unless the entry asks for 1 to 8.
int VariantsOf(const json& entry) {
    const auto it = entry.find("variants");
    return it != entry.end() && it->is_number_integer() ? static_cast<int>(std::clamp(it->get<double>(), 1.0, 8.0)) : 3;
}

// Entry settings over the defaults.
json Merged(const json& defaults, const json& entry) {
    // The merge is one level deep: an entry's value replaces the default of that key as a whole.
    // Defaults {"Priority": 128, "Pan": 0} with the entry {"Priority": 64} give 64 and 0. An entry
    // that is not an object adds nothing.
    json m = defaults;
    if (entry.is_object())
        for (const auto& [k, v] : entry.items()) m[k] = v;
    return m;
}

template <class T>
std::shared_ptr<T> MakeSoundAsset(const std::string& name, const json& values, float pitch, const std::string& where) {
    auto sound = std::make_shared<T>();
    sound->Name = name;
    ApplySoundValues(*sound, values, where);
    const std::string recipe = RecipeOf(values, name);
    const int variants = VariantsOf(values);
    if (!HasRecipe(recipe)) {
        Log::Error("sounds: " + where + " names the recipe '" + recipe + "', which does not exist; it plays nothing");
        sound->MarkReported();
        return sound;
    }
    for (int v = 0; v < variants; ++v)
        if (auto clip = SoundClip(recipe, v, pitch)) sound->Clips.push_back(clip);
    return sound;
}
}  // namespace

namespace {
// Written by SetSoundCacheDir and read by SoundClip; empty means no files are read or written.
std::string& CacheDir() {
    static std::string dir;
    return dir;
}

// The folder of this build's generator and this catalogue: a rebuilt generator or an edited catalogue
// makes its sounds afresh.
std::string VersionFolder() {
    // Hashes the generator's build stamp together with the catalogue's text, byte by byte,
    // wrapping at 64 bits. dump() writes sorted keys and no layout, so reformatting sounds.json
    // keeps the folder while changing a value moves to a new one. The name is "v" and 16 hex
    // digits, well within the 32 bytes.
    const std::string stamp = GeneratorStamp() + Catalogue().dump();
    uint64_t h = 1469598103934665603ull;
    for (char c : stamp) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    char name[32];
    std::snprintf(name, sizeof(name), "v%016llx", static_cast<unsigned long long>(h));
    return name;
}

// Each cached sound has a note beside it ("<file>.sum": its length and checksum), written after the
// sound: a sound without a matching note is truncated, damaged or half-written, and is made again.
std::string SumNote(const std::string& bytes) {
    char note[48];
    std::snprintf(note, sizeof note, "%zu %016llx\n", bytes.size(), static_cast<unsigned long long>(Files::Checksum(bytes)));
    return note;
}

std::shared_ptr<AudioClip> FromCache(const std::string& file, const std::string& name, int rate) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (file.empty()) return nullptr;
    const auto status = fs::symlink_status(file, ec);
    if (ec || !fs::exists(status)) return nullptr;
    std::string bytes, note, error;
    const bool read = fs::is_regular_file(status) && Files::ReadWhole(file, size_t{64} << 20, bytes, error) &&
                      Files::ReadWhole(file + ".sum", 64, note, error);
    std::shared_ptr<AudioClip> clip;
    if (read && note == SumNote(bytes))
        clip = AudioClip::LoadWavFromMemory(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), name);
    if (!clip || clip->samples() == 0 || clip->frequency() != rate) {
        Log::Warning("sounds: the cached '" + fs::path(file).filename().string() + "' is damaged; it is made again");
        // A folder or special file in its place goes; a damaged file is replaced when the sound is kept.
        if (!fs::is_regular_file(status)) fs::remove_all(file, ec);
        return nullptr;
    }
    clip->name = name;
    return clip;
}

// Keeps a made sound and its note; a sound that cannot be kept is made again on the next start. The
// note goes first and the sound is renamed into place after it: another game starting at the same moment
// (sounds are made the same way every time) sees either no sound yet or a sound with its note.
void ToCache(const std::string& file, std::span<const float> samples, int channels, int rate) {
    if (file.empty()) return;
    static std::atomic<unsigned> made{0};
    const std::string temp = file + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(made++);
    std::string bytes, error;
    std::error_code ec;
    if (!WavWriter::WriteFile(temp, samples, channels, rate) || !Files::ReadWhole(temp, size_t{64} << 20, bytes, error) ||
        !Files::WriteAtomically(file + ".sum", SumNote(bytes), error) || (std::filesystem::rename(temp, file, ec), ec)) {
        if (error.empty() && ec) error = ec.message();
        Log::Warning("sounds: cannot keep '" + file + "'" + (error.empty() ? "" : ": " + error));
        std::filesystem::remove(temp, ec);
    }
}
}  // namespace

// Clears the old setting first and stores the new one last, so any failure on the way leaves the
// cache in memory only. Clips already in memory stay there.
void SetSoundCacheDir(const std::string& dir) {
    CacheDir().clear();
    if (dir.empty()) return;
    namespace fs = std::filesystem;
    // The filesystem calls below take an error code, which keeps a read-only or vanished folder
    // from throwing during start.
    std::error_code ec;
    const fs::path version = fs::path(dir) / VersionFolder();
    fs::create_directories(version, ec);
    if (ec) {
        Log::Warning("sounds: cannot keep sounds in '" + dir + "' (" + ec.message() + "); they are made on every start");
        return;
    }
    // Other versions' folders go once a week has passed without a start of theirs: another build of the
    // game may be using one right now.
    const auto now = fs::file_time_type::clock::now();
    // The folder's modification time serves as the record of its last start. create_directories
    // leaves an existing folder's time alone, so without this line a version in daily use would
    // look old to another build and be removed.
    fs::last_write_time(version, now, ec);
    // Any subfolder but the current one is a candidate, whatever its name, so `dir` must be a
    // folder kept for this cache alone. If the listing fails, the loop simply has nothing to
    // visit.
    for (const auto& old : fs::directory_iterator(dir, ec)) {
        if (!old.is_directory() || old.path().filename() == version.filename()) continue;
        std::error_code age;
        const auto used = fs::last_write_time(old.path(), age);
        // A folder whose time cannot be read is left in place, as is one used within the last 168
        // hours.
        if (!age && now - used > std::chrono::hours(24 * 7)) fs::remove_all(old.path(), age);
    }
    CacheDir() = version.string();
}

// A variable that is set but empty counts as unset, so an empty XDG_CACHE_HOME falls through to
// HOME instead of giving a path at the filesystem's root.
std::string DefaultSoundCacheDir() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::string(xdg) + "/florimo/sounds";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.cache/florimo/sounds";
    return "";
}

std::shared_ptr<AudioClip> SoundClip(const std::string& recipe, int variant, float pitch) {
    static std::mutex lock;
    const std::string key = recipe + "_" + std::to_string(variant) + "_" + std::to_string(static_cast<int>(pitch * 1000));
    {
        std::lock_guard guard(lock);
        if (auto it = ClipCache().find(key); it != ClipCache().end()) return it->second;
    }
    const std::string name = recipe + "_" + std::to_string(variant);
    const std::string file = CacheDir().empty() ? std::string() : CacheDir() + "/" + key + ".wav";
    auto clip = FromCache(file, name, RecipeRate(recipe));
    if (!clip) {
        MadeSound made = MakeSound(recipe, variant, pitch);
        if (made.samples.empty()) return nullptr;
        for (float& x : made.samples) x = std::clamp(std::round(x * 32768.0f), -32768.0f, 32767.0f) / 32768.0f;
        clip = AudioClip::FromSamples(name, made.samples, made.channels, made.rate);
        ToCache(file, made.samples, made.channels, made.rate);
    }
    std::lock_guard guard(lock);
    ClipCache()[key] = clip;
    return clip;
}

// Takes the entry as it stands: the catalogue's "defaults" are not merged in here, unlike in
// FillAudioHub. The name is also the label in log messages.
std::shared_ptr<SAEffect> MakeEffect(const std::string& name, const json& entry, float pitch) {
    return MakeSoundAsset<SAEffect>(name, entry, pitch, name);
}

std::shared_ptr<SALoop> MakeLoop(const std::string& name, const json& entry, float pitch) {
    return MakeSoundAsset<SALoop>(name, entry, pitch, name);
}

void ApplySoundValues(SABase& s, const json& values, const std::string& where) {
    if (!values.is_object()) return;
    const values::Place place("sounds/sounds.json " + where);
    auto bad = [&](const char* key, const char* wanted) { values::Complain(place, key, wanted); };
    auto num = [&](const char* key, float& out) { values::Number(values, key, out, place); };
    auto pair = [&](const char* key, Vector2& out) { values::Pair(values, key, out, place); };
    auto flag = [&](const char* key, bool& out) { values::Flag(values, key, out, place); };
    values::Number(values, "Priority", s.Priority, place, {0, 256});
    num("PitchOffset", s.PitchOffset);
    flag("RandomPitch", s.RandomPitch);
    pair("PitchRange", s.PitchRange);
    num("BaseVolume", s.BaseVolume);
    flag("RandomVolume", s.RandomVolume);
    pair("VolumeRange", s.VolumeRange);
    num("Pan", s.Pan);
    num("DopplerLevel", s.DopplerLevel);
    pair("Distance", s.Distance);
    num("PanLevel", s.PanLevel);
    num("Spread", s.Spread);
    if (const auto it = values.find("VolumeRooloffMode"); it != values.end()) {
        if (*it == "Logarithmic") s.VolumeRooloffMode = AudioRolloffMode::Logarithmic;
        else if (*it == "Linear") s.VolumeRooloffMode = AudioRolloffMode::Linear;
        else bad("VolumeRooloffMode", "\"Logarithmic\" or \"Linear\"");
    }
    if (const auto it = values.find("Bus"); it != values.end()) {
        if (*it == "Effects") s.Bus = AudioBus::Effects;
        else if (*it == "Ambience") s.Bus = AudioBus::Ambience;
        else if (*it == "Music") s.Bus = AudioBus::Music;
        else bad("Bus", "\"Effects\", \"Ambience\" or \"Music\"");
    }
    if (auto* e = dynamic_cast<SAEffect*>(&s)) num("Delay", e->Delay);
    if (auto* l = dynamic_cast<SALoop*>(&s)) {
        num("LoopFallOff", l->LoopFallOff);
        num("LoopFallIn", l->LoopFallIn);
    }
}

// Walks the hub's own table, whose entries carry a name and a member pointer to either an effect
// or a loop field, so a new hub entry needs no change here.
void FillAudioHub(AudioHub& hub) {
    const json& doc = Catalogue();
    const json& defaults = Section(doc, "defaults");
    const json& entries = Section(doc, "hub");
    for (const AudioHub::Entry& e : AudioHub::Entries()) {
        const std::string path = std::string("Sounds/") + e.name;
        const json values = Merged(defaults, entries.contains(e.name) ? entries.at(e.name) : json::object());
        // A missing entry is only a warning: the sound is still made from the defaults, with the
        // entry's own name as its recipe.
        if (!entries.contains(e.name)) Log::Warning(std::string("sounds: the catalogue has no entry '") + e.name + "'");
        if (e.effect) {
            // An asset already registered under the path wins over the catalogue, so a second hub
            // shares the first one's sounds.
            auto existing = Resources::TryLoad<SAEffect>(path);
            if (!existing) {
                existing = MakeSoundAsset<SAEffect>(e.name, values, 1, e.name);
                Resources::Register<SAEffect>(path, existing);
            }
            hub.*(e.effect) = existing;
        } else {
            auto existing = Resources::TryLoad<SALoop>(path);
            if (!existing) {
                existing = MakeSoundAsset<SALoop>(e.name, values, 1, e.name);
                Resources::Register<SALoop>(path, existing);
            }
            hub.*(e.loop) = existing;
        }
    }
}

void FillAmbience(Ambience& a) {
    const json& doc = Catalogue();
    const json& section = Section(doc, "ambience");
    const json& defaults = Section(doc, "defaults");
    values::Number(section, "zoomFadeSpeed", a.zoomFadeSpeed, "sounds/sounds.json ambience");
    values::Number(section, "timeFadeSpeed", a.timeFadeSpeed, "sounds/sounds.json ambience");
    const json& beds = Section(section, "beds");
    auto bed = [&](const char* key) -> std::shared_ptr<AudioClip> {
        std::string recipe;
        values::Text(beds, key, recipe, "sounds/sounds.json ambience beds");
        auto clip = HasRecipe(recipe) ? SoundClip(recipe, 0) : nullptr;
        if (!clip) Log::Error(std::string("sounds: the ambience bed '") + key + "' has no clip; it stays silent");
        return clip;
    };
    a.dayOverview = bed("dayOverview");
    a.nightOverview = bed("nightOverview");
    a.dayZoomview = bed("dayZoomview");
    a.nightZoomview = bed("nightZoomview");
    const json& effects = Section(section, "effects");
    auto effect = [&](const char* key) {
        return MakeSoundAsset<SAEffect>(key, Merged(defaults, effects.contains(key) ? effects.at(key) : json::object()), 1,
                                        std::string("ambience ") + key);
    };
    a.overviewEffects = effect("overviewEffects");
    a.zoomviewForestDayEffects = effect("zoomviewForestDayEffects");
    a.zoomviewForestNightEffects = effect("zoomviewForestNightEffects");
    a.zoomviewWaterEffects = effect("zoomviewWaterEffects");
}

// The first request builds and registers the whole set; later ones return it. An unknown species
// is not registered, so it warns on each request.
std::shared_ptr<const AnimalAudioHub> SpeciesVoices(const std::string& species) {
    const std::string path = "Sounds/Animals/" + species;
    if (auto done = Resources::TryLoad<AnimalAudioHub>(path)) return done;
    const json& doc = Catalogue();
    const json& all = Section(doc, "species");
    if (!all.contains(species) || !all[species].is_object()) {
        Log::Warning("sounds: no voices for the species '" + species + "'");
        return nullptr;
    }
    const json& sp = all[species];
    float pitch = 1;
    // Number leaves `pitch` at 1 when the value is no number, but has already stored a zero or
    // negative one, hence the reset below.
    if (sp.contains("pitch") && (!Number(sp["pitch"], pitch) || pitch <= 0)) {
        Log::Error("sounds: the pitch of '" + species + "' is not a positive number; using 1");
        pitch = 1;
    }
    // Later layers win: the general defaults, then the voice defaults, then the voice's own entry.
    const json defaults = Merged(Section(doc, "defaults"), Section(doc, "voiceDefaults"));
    const json& sounds = Section(sp, "sounds");
    auto hub = std::make_shared<AnimalAudioHub>();
    for (const auto& e : AnimalAudioHub::Entries) {
        const std::string name = species + e.name;
        hub.get()->*(e.effect) = MakeSoundAsset<SAEffect>(name, Merged(defaults, sounds.contains(e.name) ? sounds.at(e.name) : json::object()),
                                                          pitch, species + " " + e.name);
    }
    Resources::Register<AnimalAudioHub>(path, hub);
    return hub;
}

// The hub and the ambience are thrown away, but their clips stay in the cache. The result counts
// distinct clips in memory, so a clip used by two sounds counts once, and clips made earlier are
// included.
int MakeAllSounds() {
    AudioHub hub;
    FillAudioHub(hub);
    Ambience ambience;
    FillAmbience(ambience);
    for (const auto& [species, v] : Section(Catalogue(), "species").items()) (void)SpeciesVoices(species);
    return static_cast<int>(ClipCache().size());
}

namespace {
// The globe gets its whirr. (The ambience hears of view changes from the zoom tool and the back button.)
class SceneSoundLinks final : public Component {
public:
    void Start() override {
        if (CameraRotation* globe = CameraRotation::Instance(); globe && !globe->GetComponent<AudioSource>()) {
            auto& whirr = globe->gameObject().AddComponent<AudioSource>();
            whirr.clip = SoundClip("GlobeRotation", 0);
            whirr.loop = true;
            whirr.spatialBlend = 0;
            whirr.priority = 64;
        }
    }
};

// For listening to a scripted run: the N key jumps the light cycle to night, or from night to day.
class DayNightKey final : public Component {
public:
    void Update() override {
        LightController* light = LightController::Instance();
        if (!light || !Input::GetKeyDown(KeyCode::N)) return;
        // From day, dusk or dawn the key goes to night; from night it goes to day.
        const DayTime to = light->DayTime() == DayTime::Night ? DayTime::Day : DayTime::Night;
        light->JumpTo(to);
        light->OnLightChanged.Invoke(to);
    }
};

// The animals ask for their sounds by name: the global ones from the hub, their own from their
// species' set. Filled while this component lives.
class AnimalVoices final : public Component {
public:
    // The hooks are statics shared by the whole program and the lambdas capture nothing, so they
    // hold no pointer to this component. A name that matches no effect, a loop's name included,
    // plays nothing.
    void OnEnable() override {
        AnimalEffects::PlayGlobal = [](std::string_view name, const Vector3& at) {
            for (const AudioHub::Entry& e : AudioHub::Entries())
                if (e.effect && name == e.name) {
                    AudioHub::Play(e.effect, at);
                    return;
                }
        };
        AnimalEffects::PlaySpecies = [](AnimalCategory category, std::string_view name, const Vector3& at) {
            PlayVoice(category, name, &at);
        };
        AnimalEffects::PlaySpeciesUnplaced = [](AnimalCategory category, std::string_view name) {
            PlayVoice(category, name, nullptr);
        };
    }
    // Clears the hooks whoever set them, so there should be one enabled component of this kind at
    // a time.
    void OnDisable() override {
        AnimalEffects::PlayGlobal = {};
        AnimalEffects::PlaySpecies = {};
        AnimalEffects::PlaySpeciesUnplaced = {};
    }

private:
    // A voice of the species' own set, at a position or (none) heard straight.
    static void PlayVoice(AnimalCategory category, std::string_view name, const Vector3* at) {
        // Indexed by the category's number, so the order must follow AnimalCategory: index 3 is
        // "Fox". The names must also match the keys of the catalogue's "species" section. A
        // category beyond the table is ignored.
        static const char* const species[] = {"Bird", "Hare", "Bear", "Fox", "Deer", "Beaver", "Wolf"};
        const auto k = static_cast<size_t>(category);
        SimplyAudio* audio = SimplyAudio::Instance();
        if (!audio || k >= std::size(species)) return;
        const auto voices = SpeciesVoices(species[k]);
        if (!voices) return;
        for (const auto& e : AnimalAudioHub::Entries)
            if (name == e.name) {
                if (at)
                    audio->PlayEffect(voices.get()->*(e.effect), *at);
                else
                    audio->PlayEffect(voices.get()->*(e.effect));
            }
    }
};
}  // namespace

namespace {
struct SoundPrefetchKey {
    std::string recipe;
    int variants;
    float pitch;
};

// What MakeSoundAsset asks SoundClip for, for one entry.
void SoundPrefetchEntry(std::vector<SoundPrefetchKey>& out, const std::string& name, const json& values, float pitch) {
    const std::string recipe = RecipeOf(values, name);
    if (HasRecipe(recipe)) out.push_back({recipe, VariantsOf(values), pitch});
}

// The workers of a prefetch. Stopping (or the end of the program) asks them to stop after the clip under
// way and waits for them, so none is left writing into the clip cache once it is gone.
struct SoundPrefetchState {
    std::atomic<bool> stop{false};
    std::vector<std::future<void>> jobs;
    ~SoundPrefetchState() {
        stop = true;
        for (auto& j : jobs)
            if (j.valid()) j.wait();
    }
};

SoundPrefetchState& SoundPrefetch() {
    // What the workers write into is made first, so it outlives them at the program's end.
    (void)ClipCache();
    (void)CacheDir();
    static SoundPrefetchState state;
    return state;
}
}  // namespace

void PrefetchSounds(int threads) {
    if (!SoundsPrefetched()) return;
    const json& doc = Catalogue();
    const json& defaults = Section(doc, "defaults");
    std::vector<SoundPrefetchKey> keys;
    const json& hub = Section(doc, "hub");
    for (const AudioHub::Entry& e : AudioHub::Entries())
        SoundPrefetchEntry(keys, e.name, Merged(defaults, hub.contains(e.name) ? hub.at(e.name) : json::object()), 1);
    const json& ambience = Section(doc, "ambience");
    for (const auto& [key, recipe] : Section(ambience, "beds").items())
        if (recipe.is_string() && HasRecipe(recipe.get<std::string>())) keys.push_back({recipe.get<std::string>(), 1, 1});
    const json& effects = Section(ambience, "effects");
    for (const auto& [key, entry] : effects.items()) SoundPrefetchEntry(keys, key, Merged(defaults, entry), 1);
    const json voiceDefaults = Merged(defaults, Section(doc, "voiceDefaults"));
    for (const auto& [species, sp] : Section(doc, "species").items()) {
        if (!sp.is_object()) continue;
        float pitch = 1;
        if (sp.contains("pitch") && (!Number(sp["pitch"], pitch) || pitch <= 0)) pitch = 1;
        const json& sounds = Section(sp, "sounds");
        for (const auto& e : AnimalAudioHub::Entries)
            SoundPrefetchEntry(keys, species + e.name,
                               Merged(voiceDefaults, sounds.contains(e.name) ? sounds.at(e.name) : json::object()), pitch);
    }
    // Each worker takes every n-th clip.
    auto shared = std::make_shared<const std::vector<SoundPrefetchKey>>(std::move(keys));
    threads = std::max(1, threads);
    SoundPrefetchState& state = SoundPrefetch();
    state.stop = false;
    for (int t = 0; t < threads; ++t)
        state.jobs.push_back(std::async(std::launch::async, [shared, t, threads, &state] {
            int i = 0;
            for (const SoundPrefetchKey& k : *shared)
                for (int v = 0; v < k.variants; ++v, ++i) {
                    if (state.stop) return;
                    if (i % threads == t) (void)SoundClip(k.recipe, v, k.pitch);
                }
        }));
}

bool SoundsPrefetched() {
    auto& jobs = SoundPrefetch().jobs;
    for (auto& j : jobs)
        if (j.valid() && j.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    for (auto& j : jobs)
        if (j.valid()) j.get();
    jobs.clear();
    return true;
}

void StopPrefetchingSounds() {
    SoundPrefetchState& state = SoundPrefetch();
    state.stop = true;
    for (auto& j : state.jobs)
        if (j.valid()) j.wait();
    (void)SoundsPrefetched();
    state.stop = false;
}

void ClearSoundCache() {
    while (!SoundsPrefetched()) std::this_thread::yield();
    ClipCache().clear();
}

GameObject& AddAudio(Scene& scene) {
    GameObject& go = scene.CreateGameObject("Audio");
    // Effects take the pool's sources in turn and cut off what still plays there: with a dozen animals
    // walking near the zoom camera, ten sources cut one effect in eight short (a howl after half a
    // second); twenty-four cut almost none, and the mixer's voice stealing still keeps the steps last.
    go.AddComponent<SimplyAudio>().EffectSrcCount = 24;
    FillAudioHub(go.AddComponent<AudioHub>());
    auto& ambience = go.AddComponent<Ambience>();
    FillAmbience(ambience);
    ambience.TreeCount = [] {
        const TreeController* trees = TreeController::Instance();
        return trees ? trees->GetNumberOfTrees() : 0;
    };
    // Water is where the ground lies below the world's water level. Without a world there is none,
    // just as there are no trees without a tree controller.
    ambience.IsWater = [](float x, float z) {
        const NatureController* world = NatureController::Instance();
        return world && NatureLib::GetDepth(x, z) < world->WaterLevel;
    };
    go.AddComponent<SceneSoundLinks>();
    go.AddComponent<AnimalVoices>();
    // Made while the scene is built, so that an animal's first call finds its set in Resources and
    // does not wait for synthesis.
    for (const char* species : {"Bird", "Hare", "Bear", "Fox", "Deer", "Beaver", "Wolf"}) (void)SpeciesVoices(species);
    go.AddComponent<DayNightKey>();
    return go;
}

}  // namespace florimo::content
