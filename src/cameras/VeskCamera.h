#pragma once
// The camera-roll bridge: hands finished photographs to the host's photo album and passes its answers
// back. A small interface of its own (the album host), so that a platform's photo plug-in, the
// desktop album or a test's recording fake can stand behind it, and so that a general host bridge can
// route to it later without the game's photo code changing.
//
//   Controller   what the game calls (one instance, made on first use in the active scene)
//   Native       the scene object "VeskCameraNative" that talks to the host and receives its reply
//                messages: JSON objects whose "status" names a SaveState, LoadState or AccessState value
//   AlbumHost    what a host does; the desktop album and the fake implement it
//
// Saving: one save at a time. A save asked for while another runs waits in a short queue (the oldest
// waiting photo is dropped, with a warning, when the queue is full); a save whose reply does not come
// within SaveTimeout seconds of unscaled time counts as Failed and the next one starts. Every outcome
// is logged. A reply that is not JSON, has no "status" or names an unknown state counts as Failed.
// Everything runs on the main thread; hosts may reply from inside their call or in a later frame.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Texture2D;
}

namespace florimo::Vesk::Camera {

enum class SaveState { Failed = 0, Busy = 1, Denied = 2, Success = 3 };
enum class LoadState { Failed = 0, Busy = 1, Cancelled = 2, Success = 3 };
enum class AccessState { Authorized = 0, Denied = 1, NotRequested = 2 };

[[nodiscard]] const char* StateName(SaveState s);
[[nodiscard]] const char* StateName(LoadState s);
[[nodiscard]] const char* StateName(AccessState s);

// A reply message read: the state it names and, for loads, its "payload". A malformed reply gives
// nullopt and `why` says what was wrong.
struct Reply {
    std::string status;
    std::string payload;
};
[[nodiscard]] std::optional<Reply> ParseReply(std::string_view json, std::string* why = nullptr);
// The state a reply names; Failed (with the reason logged) for a malformed reply or an unknown name.
[[nodiscard]] SaveState ParseSaveReply(std::string_view json);
[[nodiscard]] LoadState ParseLoadReply(std::string_view json, std::string* payload);
[[nodiscard]] AccessState ParseAccessReply(std::string_view json);

class Native;

// The host's photo album. Each call eventually answers through the matching reply operation of the
// Native it was given (DidSaveImageToCameraRollCallback for a save, ...), or never (a lost reply).
class AlbumHost {
public:
    virtual ~AlbumHost() = default;
    virtual void SaveImageToCameraRoll(Native& native, const std::vector<uint8_t>& png, const std::string& albumName) = 0;
    virtual void OpenPhotoLibrary(Native& native) = 0;
    virtual void CopyAndScaleImage(Native& /*native*/, const std::string& /*uri*/) {}
    virtual void GoToSettings() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    // Called once a frame on the main thread by each live Native: a host that works aside (a file
    // written on a worker thread) sends its replies from here.
    virtual void Poll(Native& /*native*/) {}
};

class Native final : public engine::Component {
public:
    // DidReceiveSaveResponse(saveState), DidReceiveLoadResponse(loadState, uri),
    // DidReceiveAccessResponse(accessState).
    engine::Event<SaveState> OnSaveResponse;
    engine::Event<LoadState, const std::string&> OnLoadResponse;
    engine::Event<AccessState> OnCameraRollSaveAccessResponse;

    // The host every Native talks to; none installed answers every save and load Failed (logged).
    // Shared by all instances; the app installs the desktop album, tests install a fake.
    static void SetHost(std::shared_ptr<AlbumHost> host);
    [[nodiscard]] static AlbumHost* Host();

    void SaveImageToCameraRoll(const std::vector<uint8_t>& png, const std::string& albumName);
    void OpenPhotoLibrary();
    void GoToSettings();
    void RaiseAccess(AccessState state);

    // --- Reply messages, as the host sends them ---
    void DidSaveImageToCameraRollCallback(std::string_view json);
    void DidLoadImageFromCameraRollCallback(std::string_view json);
    void DidRequestCameraRollSaveAccessCallback(std::string_view json);
    void AndroidDidPrepareImageForScalingCallback(std::string_view json);

    void Update() override;
    void OnApplicationPause(bool paused) override;
};

class Controller final : public engine::Component {
public:
    using DidSaveToCameraRoll = std::function<void(SaveState)>;
    using DidLoadFromCameraRoll = std::function<void(LoadState, std::shared_ptr<engine::Texture2D>)>;
    using DidGetCameraRollAccess = std::function<void(AccessState)>;

    // Seconds of unscaled time a save waits for its reply before it counts as Failed.
    static constexpr float SaveTimeout = 10;
    // Photos waiting behind the running save; a further one pushes out the oldest waiting.
    static constexpr size_t MaxQueuedSaves = 2;

    // The live controller; made on first use as "VeskCamera" with its child "VeskCameraNative" in
    // the active scene (it goes with that scene).
    [[nodiscard]] static Controller& Instance();
    // The live controller, or null: no side effects.
    [[nodiscard]] static Controller* Existing();

    void TrySaveToCameraRoll(const std::string& albumName, std::vector<uint8_t> pngData,
                             DidSaveToCameraRoll onDidSaveToCameraRoll);
    void TryLoadFromCameraRoll(DidLoadFromCameraRoll onDidLoadFromCameraRoll);
    [[nodiscard]] AccessState CameraRollSaveAccess() const { return AccessState::Authorized; }
    void RequestCameraRollSaveAccess(DidGetCameraRollAccess onCameraRollSaveAccess);
    void GoToSystemSettings();

    // --- Reading ---
    [[nodiscard]] bool IsSaving() const { return _isSaving; }
    [[nodiscard]] size_t QueuedSaves() const { return queue.size(); }
    // Saves answered Success, and answered anything else (Failed, Denied, timed out, dropped).
    [[nodiscard]] int SavedCount() const { return saved; }
    [[nodiscard]] int UnsavedCount() const { return unsaved; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct PendingSave {
        std::string album;
        std::vector<uint8_t> png;
        DidSaveToCameraRoll callback;
    };

    [[nodiscard]] Native* GetNative();
    void StartSave(PendingSave save);
    void OnDidSaveToCameraRoll(SaveState state);
    void OnDidLoadFromCameraRoll(LoadState state, const std::string& uri);
    void OnCameraRollSaveAccess(AccessState state);
    void Finish(SaveState state, const char* how);

    engine::Ref<Native> m_Native;
    DidSaveToCameraRoll _onDidSaveToCameraRoll;
    DidLoadFromCameraRoll _onDidLoadFromCameraRoll;
    DidGetCameraRollAccess _onCameraRollSaveAccess;
    bool _isSaving = false;
    bool _isLoading = false;
    bool _isRequestingSaveAccess = false;
    std::deque<PendingSave> queue;
    float saveWaited = 0;
    int saved = 0;
    int unsaved = 0;
    std::vector<engine::Subscription> subscriptions;
};

}  // namespace florimo::Vesk::Camera
