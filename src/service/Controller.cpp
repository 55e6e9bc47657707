/*
 * Decides what the service shell shows and when. Game calls, pause changes and host messages set
 * State or a flag, then go through the Reload methods to the On and Off methods, which weigh the
 * product record, the stored preferences and State before they tell Native. Cross-promotion loads
 * run on their own time and report through callbacks that re-enter PromoOn or PromoOff, so a late
 * result is judged by the State of that moment. Build must have run before the other methods,
 * since they use the child components without checking them.
 */
#include "src/service/Controller.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "src/service/Facade.h"
#include "src/service/Native.h"
#include "src/service/ParentalLock.h"
#include "src/service/Settings.h"

namespace florimo {
using engine::Log;

namespace {
// Does not own the controller: the persistent scene does. Build or Awake sets it and OnDestroy
// clears it, so it is null whenever no controller is alive.
Controller* theController = nullptr;
enum ControllerWebViewKind { PlainWebView = 0, PromoWebView = 1, ParentsWebView = 2 };
}  // namespace

const char* ControllerStateName(ControllerState state) {
    switch (state) {
        case ControllerState::Unknown: return "Unknown";
        case ControllerState::Starting: return "Starting";
        case ControllerState::Started: return "Started";
        case ControllerState::Visible: return "Visible";
        case ControllerState::SansPromoVisible: return "SansPromoVisible";
        case ControllerState::Hidden: return "Hidden";
    }
    // Reached only by a number cast to the enum that matches none of its names.
    return "Unknown";
}

Controller* Controller::Existing() { return theController; }

Controller* Controller::Instance() {
    if (theController) return theController;
    if (IsQuitting || !engine::Runtime::Exists()) return nullptr;
    engine::Scene& scene = engine::Runtime::Current().Scenes().PersistentScene();
    scene.BeginBuild();
    engine::GameObject& root = scene.CreateGameObject("VeskTrellis");
    Controller& c = root.AddComponent<Controller>();
    c.Build();
    scene.EndBuild();
    return theController;
}

void Controller::Build() {
    // Set before anything else, because the installer and the host lookup below may ask for
    // Instance; they then get this object instead of starting a second tree.
    theController = this;
    engine::Transform* t = &gameObject().transform();
    engine::Scene& scene = gameObject().scene();
    analytics = &scene.CreateGameObject("Analytics", t).AddComponent<Analytics>();
    (void)scene.CreateGameObject("Lock", t);
    parents = &scene.CreateGameObject("Parents", t).AddComponent<Parents>();
    engine::GameObject& promo = scene.CreateGameObject("Promo", t);
    native = &scene.CreateGameObject("Native", t).AddComponent<Native>();
    engine::GameObject& service = scene.CreateGameObject("Service", t);
    settings = &scene.CreateGameObject("Settings", t).AddComponent<Settings>();
    if (InstallCrossPromotion) crossPromotion = InstallCrossPromotion(service, promo);

    // The record of this package; without one the shell runs with every tile off and the game starts.
    engine::HostBridge* host = Facade::Host();
    const std::string bundleId = host ? host->BundleId() : std::string();
    const auto catalogue = engine::Resources::TryLoad<ProductCatalogue>("ProductInfo");
    const ProductInfo* found = catalogue ? catalogue->Find(bundleId) : nullptr;
    // The record is copied into the member, since the pointer leads into a catalogue that is only
    // held by a local of this method. Without a record the optional stays empty and the
    // Is...Enabled switches answer false.
    if (found)
        product = *found;
    else
        Log::Error("ProductInfo for bundleId " + bundleId + " is null.");
}

void Controller::Awake() {
    // Covers a controller that was added to an object without Instance. The first one keeps the
    // place; a later one does not take it over.
    if (!theController) theController = this;
}

void Controller::OnDestroy() {
    if (theController == this) theController = nullptr;
    // A fade cut short leaves the sound where it was; the game goes on at full volume.
    if (fade) engine::AudioListener::volume = 1;
}

void Controller::Update() {
    if (engine::HostBridge* h = Facade::Host()) {
        // The host is looked up every frame and given the sink before it is pumped, so a host that
        // is put in place or exchanged later still delivers its messages here.
        h->SetSink([this](const engine::HostMessage& m) { HandleMessage(m.name, m.data); });
        h->Pump();
    }
}

// --- Switches ---

bool Controller::AreSettingsEnabled() const { return product && product->SettingsEnabled; }
bool Controller::IsTrackingEnabled() const { return product && product->TrackingEnabled; }
// Two switches must agree: the product's own and the stored preference, which counts as on while
// nothing is stored. The preference is read at each call, so a change made in the settings screen
// takes effect at the next reload, for instance on resume.
bool Controller::IsParentsEnabled() const {
    return product && product->ParentsEnabled && engine::Prefs::GetInt("parents_enabled", 1) != 0;
}
bool Controller::IsPromoEnabled() const { return product && product->PromoEnabled && crossPromotion; }
bool Controller::PromoPreference() const {
    // Off until a grown-up switches it on: nothing goes over the network by default.
    if (crossPromotion && crossPromotion->SwitchedOnForThisRun()) return true;
    // A stored value wins over the registered default. The default comes from the settings list,
    // so before RegisterSettings has run, or when the product lists no such setting, an unstored
    // preference reads as off.
    const Setting* s = settings ? settings->Find("cross_promotion_enabled") : nullptr;
    return engine::Prefs::GetInt("cross_promotion_enabled", s && s->DefaultBool ? 1 : 0) != 0;
}

// --- Start and visibility ---

void Controller::OnApplicationStart() {
    // Makes the start happen once however often it is called; ShowGUI relies on this and calls it
    // each time. State is not yet a visible one during the start, so SettingsOn and ParentsOn
    // below leave the tiles alone until ShowGUI.
    if (State != ControllerState::Unknown) return;
    State = ControllerState::Starting;
    analytics->TrackEvent("App Started");
    RegisterSettings();
    SettingsOn();
    if (crossPromotion) {
        crossPromotion->ClearPromo();
        // The callbacks are set before LoadService, so that a load which ends at once still finds
        // them. The chain runs from the service's completion to LoadPromo and from there to
        // PromoOn or PromoOff.
        crossPromotion->OnPromoComplete = [this] { PromoOn(); };
        crossPromotion->OnPromoError = [this] { PromoOff(); };
        crossPromotion->ClearService();
        crossPromotion->OnServiceComplete = [this] {
            if (crossPromotion) crossPromotion->LoadPromo();
        };
        crossPromotion->OnServiceError = [] {};
    }
    if (IsParentsEnabled()) ParentsOn();
    if (crossPromotion && IsPromoEnabled() && PromoPreference()) crossPromotion->LoadService();
    State = ControllerState::Started;
}

void Controller::RegisterSettings() {
    if (!product) return;
    for (const SettingDescription& d : product->Settings) {
        // A preference for a feature this product lacks would be a switch without effect, so it is
        // left out of the settings list.
        if (d.Key == "parents_enabled" && !product->ParentsEnabled) continue;
        if (d.Key == "cross_promotion_enabled" && !product->PromoEnabled) continue;
        settings->Register(d);
    }
}

void Controller::ShowGUI(bool hidePromo) {
    OnApplicationStart();
    // State must change before the reloads, as each of them reads it to choose between showing and
    // hiding.
    State = hidePromo ? ControllerState::SansPromoVisible : ControllerState::Visible;
    ReloadParents(false);
    ReloadSettings();
    ReloadPromo(false);
}

void Controller::HideGUI() {
    // State goes first here too: a promotion load that ends after this finds Hidden in PromoOn and
    // does not bring the tile back.
    State = ControllerState::Hidden;
    SettingsOff();
    ParentsOff();
    PromoOff();
}

// --- Content switches ---

void Controller::SettingsOn() {
    if (!AreSettingsEnabled() || settings->Empty() || !InVisibleState()) return;
    native->ToggleSettings(true);
}
void Controller::SettingsOff() { native->ToggleSettings(false); }

void Controller::ParentsOn() {
    if (!IsParentsEnabled() || !InVisibleState()) return;
    native->ToggleGrownups(true);
}
void Controller::ParentsOff() { native->ToggleGrownups(false); }

void Controller::PromoOn() {
    if (!IsPromoEnabled() || !PromoPreference()) {
        PromoOff();
        return;
    }
    // SansPromoVisible counts as visible for the other tiles but not here. The pointer needs no
    // check of its own, because IsPromoEnabled is false without cross-promotion. Each pass that
    // gets beyond the tile check sends an impression, so showing the same tile again after a pause
    // is counted again.
    if (State != ControllerState::Visible || !crossPromotion->PromoCompleted()) return;
    const PromoTile* tile = crossPromotion->Tile();
    if (!tile) return;
    analytics->TrackEvent("X-Promo - Impression Icon on Home Screen", tile->Properties);
    native->TogglePromo(true, tile->ImageUrl);
}
void Controller::PromoOff() { native->TogglePromo(false, ""); }

void Controller::ReloadParents(bool forced) {
    if (!InVisibleState()) {
        ParentsOff();
        return;
    }
    if (forced) parents->Clear();
    ParentsOn();
}

void Controller::ReloadSettings() {
    if (!AreSettingsEnabled()) return;
    if (InVisibleState())
        SettingsOn();
    else
        SettingsOff();
}

void Controller::ReloadPromo(bool forced) {
    // With the preference off this returns before touching the tile; a caller that needs it gone
    // calls PromoOff itself, as OnApplicationPause does.
    if (!PromoPreference()) return;
    if (State != ControllerState::Visible) {
        PromoOff();
        return;
    }
    if (!crossPromotion || !IsPromoEnabled()) {
        PromoOff();
        return;
    }
    // With a load completed at 10 s, a call at 50 s gives an age of 40 and shows the tile at hand,
    // while one at 200 s gives 190, over the limit of 120, and loads anew. Before any load has
    // completed the timestamp is 0, so a call at 5 s goes to PromoOn, which waits for the
    // completion callback.
    const float age = engine::Time::realtimeSinceStartup - crossPromotion->ServiceTimestamp();
    if (forced || age > PromoMaxAge) {
        // The clears are what make the load happen: LoadService is ignored while a load has run
        // since the last clear.
        crossPromotion->ClearPromo();
        crossPromotion->ClearService();
        crossPromotion->LoadService();
    } else {
        PromoOn();
    }
}

// --- Tiles ---

void Controller::GrownUpTile(const std::string& context, std::function<void()> onSuccess) {
    // The tiles are disabled before the gate opens, so every way out must enable them again: the
    // callback does so for success and failure alike, and the last line does when no gate came up.
    native->ToggleGuiEnabled(false);
    engine::Ref<Controller> self(this);
    const bool shown = ParentalLock::Show([self, context, onSuccess = std::move(onSuccess)](bool success) {
        // The gate can outlast the controller, so the reference is checked before anything is
        // used. The handlers passed as onSuccess capture a plain this and depend on that check,
        // because they run only after it.
        Controller* c = self.Get();
        if (!c) return;
        c->native->ToggleGuiEnabled(true);
        c->analytics->TrackEvent("Lock Screen - Impression", {{"unlocks", success ? "yes" : "no"}, {"context", context}});
        if (success) onSuccess();
    });
    if (!shown) native->ToggleGuiEnabled(true);
}

void Controller::OnSettingsTileTapped() {
    analytics->TrackEvent("Settings - Clicks Home Screen Icon");
    GrownUpTile("settings", [this] { ShowSettings(); });
}

void Controller::OnParentsTileTapped() {
    analytics->TrackEvent("For Parents - Clicks Home Screen Icon");
    GrownUpTile("for parents", [this] {
        if (product) Facade::OpenParentalLockedWebView(product->ParentsUrl);
    });
}

void Controller::OnPromoTileTapped() {
    analytics->TrackEvent("X-Promo - Clicks Home Screen Icon");
    // A link out of the game: behind the gate like the grown-ups' tiles.
    GrownUpTile("promotion", [this] {
        // The tile is fetched after the gate, not at the tap, because a reload may have cleared or
        // replaced it in the meantime.
        const PromoTile* tile = crossPromotion ? crossPromotion->Tile() : nullptr;
        if (tile && !tile->PageUrl.empty()) Facade::OpenWebView(tile->PageUrl);
    });
}

std::string Controller::ParentsPath(const std::string& parentsUrl) {
    const std::string marker = "for-parents/";
    const size_t at = parentsUrl.find(marker);
    // For "abc/for-parents/xyz" the marker is found at 4 and is 12 long, so the result starts at
    // 16: "xyz". A text without the marker, or one that begins with it, gives an empty path.
    if (at == std::string::npos || at == 0) return "";
    return parentsUrl.substr(at + marker.size());
}

void Controller::ShowSettings() {
    if (!product) return;
    const char* modes[] = {"Unknown", "Local", "Debug", "Release"};
    // Release is passed as an empty text and the other modes by name. The array is indexed by the
    // enum's number without a bounds check, so a new mode needs its name added here in the same
    // order.
    const std::string mode =
        product->CrossPromoAPI == CrossPromoAPIMode::Release ? "" : modes[static_cast<int>(product->CrossPromoAPI)];
    native->ShowSettings(settings->SettingsText(), ShellVersion, mode,
                         std::to_string(product->MinSdkVersion) + "/" + std::to_string(TargetSdkLevel),
                         ParentsPath(product->ParentsUrl));
}

// --- Host messages ---

void Controller::HandleMessage(const std::string& name, const std::string& data) {
    if (name == "InvokeOnWebViewWillAppear") return WebViewWillAppear(PlainWebView);
    if (name == "InvokeOnWebViewDidDisappear") return WebViewDidDisappear(PlainWebView, data);
    if (name == "InvokeOnPromoWebViewWillAppear") return WebViewWillAppear(PromoWebView);
    if (name == "InvokeOnPromoWebViewDidDisappear") return WebViewDidDisappear(PromoWebView, data);
    if (name == "InvokeOnParentsWebViewWillAppear") return WebViewWillAppear(ParentsWebView);
    if (name == "InvokeOnParentsWebViewDidDisappear") return WebViewDidDisappear(ParentsWebView, data);
    if (name == "InvokeOnVideoDidDisappear") return VideoDidDisappear();
    if (name == "InvokeOnCloseButtonClicked") {
        OnCloseButtonClicked.Invoke();
        // Listeners run first, while Instance may still make a controller; from here on it only
        // returns one that already exists. The flag is set before Quit so that shutdown code
        // cannot build a new tree.
        IsQuitting = true;
        if (engine::Runtime::Exists()) engine::Runtime::Current().Quit();
        return;
    }
    // Taps count only where the tile is up: a stale or made-up message opens nothing.
    if (name == SettingsTileMessage) {
        if (native->isSettingsTileVisible && !ParentalLock::visible) OnSettingsTileTapped();
        return;
    }
    if (name == ParentsTileMessage) {
        if (native->isParentsTileVisible && !ParentalLock::visible) OnParentsTileTapped();
        return;
    }
    if (name == PromoTileMessage) {
        if (native->isPromoTileVisible && !ParentalLock::visible) OnPromoTileTapped();
        return;
    }
    Log::Warning("Service shell: unknown host message \"" + name + "\" dropped");
}

void Controller::WebViewWillAppear(int kind) {
    if (kind == PromoWebView) {
        // The flag is set before the event, so listeners already see the page as visible.
        // OnApplicationPause reads the same flags to tell whether a page still covers the game.
        native->isPromoWebViewVisible = true;
        OnPromoWebViewWillAppear.Invoke();
    } else if (kind == ParentsWebView) {
        native->isParentsWebViewVisible = true;
        OnParentsWebViewWillAppear.Invoke();
    } else {
        native->isWebViewVisible = true;
    }
    OnWebViewDidAppear.Invoke();
    DuckAudio();
}

void Controller::WebViewDidDisappear(int kind, const std::string& data) {
    if (kind == PromoWebView) {
        // Reloads when a resume had to put it off, or when the page closed with "error". The
        // request is cleared before the reload, so one request leads to one reload.
        if (ShouldReloadPromoAfterWebViewClose || data == "error") {
            ShouldReloadPromoAfterWebViewClose = false;
            ReloadPromo(true);
        }
        native->isPromoWebViewVisible = false;
        OnPromoWebViewDidDisappear.Invoke();
    } else if (kind == ParentsWebView) {
        if (ShouldReloadParentsAfterWebViewClose || data == "error") {
            ShouldReloadParentsAfterWebViewClose = false;
            ReloadParents(true);
        }
        native->isParentsWebViewVisible = false;
        OnParentsWebViewDidDisappear.Invoke();
    } else {
        native->isWebViewVisible = false;
    }
    OnWebViewDidDisappear.Invoke();
    RestoreAudio();
}

void Controller::VideoWillAppear() {
    IsVideoPlaying = true;
    OnVideoDidAppear.Invoke();
    PromoOff();
    ParentsOff();
    SettingsOff();
    DuckAudio();
}

void Controller::VideoDidDisappear() {
    IsVideoPlaying = false;
    OnVideoDidDisappear.Invoke();
    if (State == ControllerState::Visible) {
        ReloadParents(false);
        ReloadPromo(false);
        ReloadSettings();
    }
    RestoreAudio();
}

// --- Sound ---

void Controller::DuckAudio() {
    // The running fade is stopped first; otherwise two sequences would write the same volume in
    // turn.
    StopCoroutine(fade);
    fade = StartCoroutine(Fade(true));
}

void Controller::RestoreAudio() {
    StopCoroutine(fade);
    fade = StartCoroutine(Fade(false));
}

engine::Sequence Controller::Fade(bool down) {
    co_await engine::NextFrame{};
    // Steps counted in twentieths, so that twenty steps land on 0 and 1 exactly.
    for (int step = 1;; ++step) {
        // Neither direction reads the current volume: down starts at 0.95 and up at 0.05. Down
        // ends at step 20 with 0. Up reaches 1 at step 20 and leaves at step 21, whose 1.05 is
        // clamped to 1.
        const int twentieths = down ? 20 - step : step;
        engine::AudioListener::volume = std::clamp(twentieths / 20.0f, 0.0f, 1.0f);
        if (down ? twentieths <= 0 : twentieths > 20) break;
        co_await engine::WaitSeconds{0.05f};
    }
}

// --- Pause ---

void Controller::OnApplicationPause(bool paused) {
    if (!InVisibleState()) return;
    if (paused) {
        PromoOff();
        if (!native->isParentsWebViewVisible) ParentsOff();
        return;
    }
    // The game may resume while a page still covers it, so the sound is held at 0. Reloads for
    // such a page are only noted in the flags, and WebViewDidDisappear carries them out.
    if (native->isParentsWebViewVisible || native->isPromoWebViewVisible) engine::AudioListener::volume = 0;
    if (native->isParentsWebViewVisible)
        ShouldReloadParentsAfterWebViewClose = true;
    else if (IsParentsEnabled())
        ParentsOn();
    else
        ParentsOff();
    if (native->isPromoWebViewVisible) {
        ShouldReloadPromoAfterWebViewClose = true;
    } else if (!PromoPreference()) {
        PromoOff();
    } else {
        const PromoTile* tile = crossPromotion ? crossPromotion->Tile() : nullptr;
        // Forces a fresh load only when there is no tile or it has no picture; otherwise the age
        // of the data decides.
        ReloadPromo(!tile || tile->ImageUrl.empty());
    }
    ReloadSettings();
}

}  // namespace florimo
