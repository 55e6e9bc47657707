/*
 * Stands in for the device in tests: calls from the game become lines of text in one list, in the
 * order they came, and device queries get fixed answers that a subclass may override. Messages go
 * the other way through a queue, which Send fills and Pump empties, so nothing reaches the game
 * before the next Pump. Pump also plays the part of the intro movie, moving one step on with each
 * call. Tests look for whole lines or their beginnings, so the exact format of each line is part
 * of the contract.
 */
#pragma once
// A host that records every call into it as one line ("ToggleSettings true") and answers device
// queries with fixed values; tests post the host's messages with Send, delivered at the next Pump.
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/platform/HostBridge.h"

namespace servicetest {

class RecordingHost : public engine::HostBridge {
public:
    // Nothing here empties the list; a test that cares only about later calls clears it itself.
    std::vector<std::string> calls;
    std::deque<engine::HostMessage> queued;
    std::string bundleId = "com.veskloma.florimo";
    std::string language = "en";
    // What PlayIntroMovie answers: nothing (a silent host), a pause and resume (a movie), or an error.
    enum class Movie { Silent, PauseResume, Fails } movie = Movie::Silent;

    void Send(std::string name, std::string data = "") { queued.push_back({std::move(name), std::move(data)}); }
    void Pump() override {
        // A movie takes two Pumps, the first to pause the application and the second to resume it,
        // so the game spends at least one step paused.
        if (moviePhase == 1 && movie == Movie::PauseResume) {
            engine::Runtime::Current().SetApplicationPaused(true);
            moviePhase = 2;
        } else if (moviePhase == 2) {
            engine::Runtime::Current().SetApplicationPaused(false);
            moviePhase = 0;
        } else if (moviePhase == 1 && movie == Movie::Fails) {
            // Queued before the loop below, so the error is delivered within this same Pump.
            Send("InvokeOnVideoDidDisappear", "error");
            moviePhase = 0;
        }
        // Runs until the queue is empty, so a message sent while another is handled still goes out
        // in this Pump. Each is copied and removed before it is posted, so a handler may call Send
        // without disturbing the one in hand.
        while (!queued.empty()) {
            const engine::HostMessage m = queued.front();
            queued.pop_front();
            Post(m);
        }
    }
    // Counts whole lines that are equal, arguments included; HasPrefix serves when the arguments
    // do not matter.
    [[nodiscard]] int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call ? 1 : 0;
        return n;
    }
    [[nodiscard]] bool Has(const std::string& call) const { return Count(call) > 0; }
    [[nodiscard]] bool HasPrefix(const std::string& start) const {
        for (const auto& c : calls)
            if (c.rfind(start, 0) == 0) return true;
        return false;
    }

    void PlayIntroMovie(const std::string& f) override {
        calls.push_back("PlayIntroMovie " + f);
        // Only arms the movie; what follows happens in the next Pump. A silent host leaves the
        // phase alone, so no answer ever comes.
        if (movie != Movie::Silent) moviePhase = 1;
    }
    void PlayMovieAsView(const engine::HostMovie& m) override { calls.push_back("PlayMovieAsView " + m.path); }
    void OpenWebView(const engine::HostWebView& v) override {
        calls.push_back("OpenWebView " + v.url + " " + v.willAppearMessage + " " + v.didDisappearMessage + " " +
                        B(v.flag1) + " " + B(v.flag2) + " " + B(v.flag3));
    }
    void ShowSettings(const std::string& text, const std::string& version, const std::string& mode,
                      const std::string& sdk, const std::string& path) override {
        calls.push_back("ShowSettings " + text + " " + version + " [" + mode + "] " + sdk + " [" + path + "]");
    }
    void ToggleSettings(bool s) override { calls.push_back("ToggleSettings " + B(s)); }
    void ToggleGrownups(bool s) override { calls.push_back("ToggleGrownups " + B(s)); }
    void TogglePromo(bool s, const std::string& url) override { calls.push_back("TogglePromo " + B(s) + " [" + url + "]"); }
    void ToggleGuiEnabled(bool e) override { calls.push_back("ToggleGuiEnabled " + B(e)); }
    void SendDetailsToCrashLytics(const std::string& t) override { calls.push_back("SendDetailsToCrashLytics " + t); }
    void TrackEvent(const std::string& n) override { calls.push_back("trackEvent " + n); }
    void TrackEventWithProperties(const std::string& n, const std::string& p) override {
        calls.push_back("trackEventWithProperties " + n + " " + p);
    }
    void TrackAdjustEvent(const std::string& t) override { calls.push_back("trackAdjustEvent " + t); }
    // The amount is not recorded, so a test cannot check it through the list.
    void TrackAdjustPurchaseEvent(const std::string& t, double, const std::string& c) override {
        calls.push_back("trackAdjustPurchaseEvent " + t + " " + c);
    }
    [[nodiscard]] std::string AppStoreName() const override { return "GooglePlay"; }
    // 4 shifted by 30 bits is 4294967296 bytes, or 4 GiB, which needs the 64-bit literal.
    [[nodiscard]] int64_t TotalMemory() const override { return 4LL << 30; }
    [[nodiscard]] std::string BundleId() const override { return bundleId; }
    [[nodiscard]] std::string AppVersionName() const override { return "1.0"; }
    [[nodiscard]] int AppVersionCode() const override { return 1; }
    [[nodiscard]] std::string InternetConnectionType() const override { return "NONE"; }
    [[nodiscard]] std::string Language() const override { return language; }
    [[nodiscard]] std::string Country() const override { return "GB"; }
    [[nodiscard]] int OSVersion() const override { return 30; }
    [[nodiscard]] std::string TimeZone() const override { return "UTC"; }
    [[nodiscard]] std::string VendorId() const override { return ""; }
    [[nodiscard]] std::string Architecture() const override { return "x86_64"; }
    [[nodiscard]] std::string Board() const override { return "test"; }
    [[nodiscard]] std::map<std::string, bool> PlatformFeatures() const override { return {{"Has Camera", false}}; }
    // Gives the list back as it came, so no app's installed flag changes.
    [[nodiscard]] std::string InstalledApps(const std::string& apps) const override { return apps; }

private:
    // 0: no movie waiting. 1: asked for, to be acted on in the next Pump. 2: paused, to be
    // resumed.
    int moviePhase = 0;
    static std::string B(bool b) { return b ? "true" : "false"; }
};

}  // namespace servicetest
