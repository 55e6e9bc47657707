#pragma once
// The game's one door into the service shell. Every operation reaches the controller (made on first
// use) or the host; without a runtime, or while quitting, they do nothing.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "engine/platform/HostBridge.h"
#include "src/service/ProductInfo.h"

namespace florimo {

class Facade {
public:
    // The host the shell talks to; not owned, must outlive its use (the app's desktop host, a test's
    // fake). Null drops every call.
    static void SetHost(engine::HostBridge* host);
    [[nodiscard]] static engine::HostBridge* Host();

    static void OnApplicationStart();
    static void ShowGUI(bool animated, bool hidePromo);
    static void HideGUI(bool animated);
    static void PlayIntroMovie(const std::string& fileName);
    static void PlayMovie(const std::string& path, float r, float g, float b, float a, float startTime, int aspect,
                          bool isStreamingAsset);
    static void PlayMovieWithProperties(const std::string& path, float r, float g, float b, float a, float startTime,
                                        int aspect, bool isStreamingAsset, bool closeButton, bool closeOnTouch,
                                        bool closeOnFinish, bool showMediaControls);
    static void OpenWebView(const std::string& url);              // a promotion web view
    static void OpenNativeWebView(const std::string& url);        // a plain web view
    static void OpenParentalLockedWebView(const std::string& url);  // a parents' web view
    static void ShowSettings();
    static void SendDetailsToCrashLytics(const std::string& text);
    static void TrackEvent(const std::string& name, bool addInAppPrefix);
    static void TrackEvent(const std::string& name, const nlohmann::json& info, bool addInAppPrefix);
    static void TrackAdjustEvent(const std::string& token);
    static void TrackAdjustPurchaseEvent(const std::string& token, double revenue, const std::string& currency);

    // Built on the first request from the host's answers, then kept (ForgetDeviceInfo drops it).
    [[nodiscard]] static const nlohmann::ordered_json& DeviceInfo();
    static void ForgetDeviceInfo();

    [[nodiscard]] static bool IsParentalLockVisible();
    [[nodiscard]] static bool IsModalOpen();
    [[nodiscard]] static bool IsCrossPromoEnabled();
    [[nodiscard]] static bool IsTrackingEnabled();
    [[nodiscard]] static bool isVideoVisible();
    [[nodiscard]] static const ProductInfo* GetProductInfo();
    [[nodiscard]] static std::string GetActivePlatform() { return "GooglePlay"; }
    [[nodiscard]] static bool IsAppInstalled(const std::string& bundleId);

    // The web-view events of the controller, subscribed under one lock.
    [[nodiscard]] static engine::Subscription SubscribeWebViewDidAppear(std::function<void()> handler);
    [[nodiscard]] static engine::Subscription SubscribeWebViewDidDisappear(std::function<void()> handler);
};

}  // namespace florimo
