#pragma once
// The service shell's controller: decides when the home screen's tiles (settings, parents' section,
// promotion) show, puts the grown-up tiles and every link out behind the parental gate, opens web views
// and movies through the host, ducks the game's sound while they cover it, and sends the analytics
// events.
//
// The tree "VeskTrellis" (this component) with its children "Analytics", "Lock", "Parents", "Promo",
// "Native", "Service" and "Settings" is made on first access (Instance) in the runtime's persistent
// scene, so it lives across scene changes, and only while the runtime runs and the game is not quitting.
//
// States: Unknown -> Starting -> Started (OnApplicationStart) -> Visible or SansPromoVisible (ShowGUI)
// <-> Hidden (HideGUI). Host messages arrive by name through HandleMessage, on the main thread.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Sequence.h"
#include "src/service/CrossPromotion.h"
#include "src/service/ProductInfo.h"

namespace engine {
class GameObject;
}

namespace florimo {

class Analytics;
class Native;
class Parents;
class Settings;

enum class ControllerState : int { Unknown = 0, Starting = 1, Started = 2, Visible = 3, SansPromoVisible = 4, Hidden = 5 };

[[nodiscard]] const char* ControllerStateName(ControllerState state);

class Controller : public engine::Component {
public:
    static constexpr const char* ShellVersion = "2.3.1";
    static constexpr int TargetSdkLevel = 30;
    static constexpr float PromoMaxAge = 120;  // real seconds before the promotion's data is reloaded

    // Makes the cross-promotion pieces on the "Service" and "Promo" children when the tree is made; the
    // returned object must live as long as those objects (a component of one of them). Unset: no
    // cross-promotion.
    static inline std::function<CrossPromotion*(engine::GameObject& service, engine::GameObject& promo)>
        InstallCrossPromotion;

    // The controller, made on first access; null without a runtime or while quitting.
    [[nodiscard]] static Controller* Instance();
    // The controller if one exists; never makes one.
    [[nodiscard]] static Controller* Existing();
    static inline bool IsQuitting = false;

    ControllerState State = ControllerState::Unknown;
    bool IsVideoPlaying = false;
    bool ShouldReloadPromoAfterWebViewClose = false;
    bool ShouldReloadParentsAfterWebViewClose = false;

    engine::Event<> OnPromoWebViewWillAppear, OnPromoWebViewDidDisappear, OnParentsWebViewWillAppear,
        OnParentsWebViewDidDisappear, OnWebViewDidAppear, OnWebViewDidDisappear, OnVideoDidAppear,
        OnVideoDidDisappear, OnCloseButtonClicked;
    engine::Event<const std::string&> OnOpenURLEventHandler, OnWebNavigation, DeferOpenWebView;

    void OnApplicationStart();
    void ShowGUI(bool hidePromo);
    void HideGUI();

    // A message of the host platform, by name; unknown names and unusable data are logged and dropped.
    void HandleMessage(const std::string& name, const std::string& data);
    // The taps on the tiles (also reachable as the host messages below).
    void OnSettingsTileTapped();
    void OnParentsTileTapped();
    void OnPromoTileTapped();
    static constexpr const char* SettingsTileMessage = "InvokeOnSettingsTileTapped";
    static constexpr const char* ParentsTileMessage = "InvokeOnParentsTileTapped";
    static constexpr const char* PromoTileMessage = "InvokeOnPromoTileTapped";

    // A movie shown over the game: the controller hears of it when it is asked for.
    void VideoWillAppear();
    void VideoDidDisappear();

    // --- Product information and switches ---
    // Null when the product information has no record for this package (then every tile stays off).
    [[nodiscard]] const ProductInfo* Product() const { return product ? &*product : nullptr; }
    [[nodiscard]] bool AreSettingsEnabled() const;
    [[nodiscard]] bool IsTrackingEnabled() const;
    [[nodiscard]] bool IsParentsEnabled() const;
    [[nodiscard]] bool IsPromoEnabled() const;
    // The grown-up's switch for the promotion tile ("cross_promotion_enabled").
    [[nodiscard]] bool PromoPreference() const;
    [[nodiscard]] bool HasCrossPromotion() const { return crossPromotion != nullptr; }

    [[nodiscard]] Analytics& GetAnalytics() const { return *analytics; }
    [[nodiscard]] Native& GetNative() const { return *native; }
    [[nodiscard]] Settings& GetSettings() const { return *settings; }
    [[nodiscard]] Parents& GetParents() const { return *parents; }

    // The arguments of the host's settings screen, as ShowSettings sends them.
    void ShowSettings();
    [[nodiscard]] static std::string ParentsPath(const std::string& parentsUrl);

    // The listener volume the shell aims at while a web view or movie covers the game.
    void DuckAudio();
    void RestoreAudio();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    void Build();
    void RegisterSettings();
    void SettingsOn();
    void SettingsOff();
    void ParentsOn();
    void ParentsOff();
    void PromoOn();
    void PromoOff();
    void ReloadParents(bool forced);
    void ReloadSettings();
    void ReloadPromo(bool forced);
    [[nodiscard]] bool InVisibleState() const {
        return State == ControllerState::Visible || State == ControllerState::SansPromoVisible;
    }
    void GrownUpTile(const std::string& context, std::function<void()> onSuccess);
    void WebViewWillAppear(int kind);
    void WebViewDidDisappear(int kind, const std::string& data);
    engine::Sequence Fade(bool down);

    Analytics* analytics = nullptr;
    Native* native = nullptr;
    Parents* parents = nullptr;
    Settings* settings = nullptr;
    CrossPromotion* crossPromotion = nullptr;
    std::optional<ProductInfo> product;
    engine::SequenceId fade;
};

}  // namespace florimo
