/*
 * Carries photos to the device's album and brings a chosen picture back. Controller keeps the
 * callback and a running flag for each kind of request and calls Native, which passes saves and
 * loads on to the installed AlbumHost. The host's JSON reply returns through Native's callbacks,
 * is parsed into a state and raised as an event that GetNative has subscribed Controller to. One
 * save runs at a time and others wait in a bounded queue, which Finish advances. A reply counts
 * only while its flag is set, so flag and callback must be stored before Native is called.
 */
#include "src/cameras/VeskCamera.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture2D.h"

namespace florimo::Vesk::Camera {
using engine::Log;

namespace {

std::shared_ptr<AlbumHost>& TheAlbumHost() {
    static std::shared_ptr<AlbumHost> host;
    return host;
}

// Held as a Ref and not a plain pointer, because the scene owns the component; Awake fills the
// slot and OnDestroy empties it.
engine::Ref<Controller>& TheController() {
    static engine::Ref<Controller> controller;
    return controller;
}

// The position of the name in the table becomes the enum value, so a table must list its names in
// the enumerators' order. The match is exact: "Busy" in kSaveNames gives index 1, while "busy"
// gives nullopt.
template <class E, size_t N>
std::optional<E> StateNamed(const std::string& name, const char* const (&names)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) return static_cast<E>(i);
    return std::nullopt;
}

// These tables are read both ways, by StateName from value to text and by StateNamed from text to
// value. They cannot be merged: "Denied" is 2 for a save but 1 for an access reply.
constexpr const char* kSaveNames[] = {"Failed", "Busy", "Denied", "Success"};
constexpr const char* kLoadNames[] = {"Failed", "Busy", "Cancelled", "Success"};
constexpr const char* kAccessNames[] = {"Authorized", "Denied", "NotRequested"};

// The state a reply names, or nullopt after logging why it cannot be read.
template <class E, size_t N>
std::optional<E> ReadState(std::string_view json, const char* what, const char* const (&names)[N], std::string* payload) {
    std::string why;
    const std::optional<Reply> reply = ParseReply(json, &why);
    if (!reply) {
        Log::Error(std::string("Camera roll: a ") + what + " reply " + why + "; counted as failed");
        return std::nullopt;
    }
    const std::optional<E> state = StateNamed<E>(reply->status, names);
    if (!state) {
        Log::Error(std::string("Camera roll: a ") + what + " reply names the unknown state '" + reply->status +
                   "'; counted as failed");
        return std::nullopt;
    }
    // Written only once the state is known, so after an unreadable reply the caller's string is
    // left as it was.
    if (payload) *payload = reply->payload;
    return state;
}

}  // namespace

const char* StateName(SaveState s) { return kSaveNames[static_cast<int>(s)]; }
const char* StateName(LoadState s) { return kLoadNames[static_cast<int>(s)]; }
const char* StateName(AccessState s) { return kAccessNames[static_cast<int>(s)]; }

std::optional<Reply> ParseReply(std::string_view json, std::string* why) {
    auto fail = [why](const char* reason) -> std::optional<Reply> {
        if (why) *why = reason;
        return std::nullopt;
    };
    // The last argument turns exceptions off: malformed text yields a discarded value, which has
    // to be tested before anything else is asked of it.
    const nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    if (j.is_discarded()) return fail("is not JSON");
    if (!j.is_object()) return fail("is not a JSON object");
    if (!j.contains("status")) return fail("has no \"status\"");
    if (!j["status"].is_string()) return fail("has a \"status\" that is not text");
    Reply r;
    r.status = j["status"].get<std::string>();
    // A missing or non-text payload does not fail the reply, since only the status is required.
    if (j.contains("payload") && j["payload"].is_string()) r.payload = j["payload"].get<std::string>();
    return r;
}

SaveState ParseSaveReply(std::string_view json) {
    return ReadState<SaveState>(json, "save", kSaveNames, nullptr).value_or(SaveState::Failed);
}

LoadState ParseLoadReply(std::string_view json, std::string* payload) {
    return ReadState<LoadState>(json, "load", kLoadNames, payload).value_or(LoadState::Failed);
}

AccessState ParseAccessReply(std::string_view json) {
    // An unreadable answer to an access request is a refusal: the safe reading.
    return ReadState<AccessState>(json, "access", kAccessNames, nullptr).value_or(AccessState::Denied);
}

// --- Native ---

void Native::SetHost(std::shared_ptr<AlbumHost> host) { TheAlbumHost() = std::move(host); }
AlbumHost* Native::Host() { return TheAlbumHost().get(); }

void Native::SaveImageToCameraRoll(const std::vector<uint8_t>& png, const std::string& albumName) {
    if (AlbumHost* host = Host()) {
        host->SaveImageToCameraRoll(*this, png, albumName);
        return;
    }
    Log::Warning("Camera roll: no photo album on this device");
    // Answers in the host's own reply format, so the save ends by the usual path through Finish.
    // This happens inside the caller's call, before SaveImageToCameraRoll returns.
    DidSaveImageToCameraRollCallback(R"({"status":"Failed"})");
}

void Native::OpenPhotoLibrary() {
    if (AlbumHost* host = Host()) {
        host->OpenPhotoLibrary(*this);
        return;
    }
    Log::Warning("Camera roll: no photo album on this device");
    // Loads have no timeout in Controller, so without this answer its loading flag would stay set
    // and later loads would be told Busy.
    DidLoadImageFromCameraRollCallback(R"({"status":"Failed"})");
}

void Native::GoToSettings() {
    if (AlbumHost* host = Host()) host->GoToSettings();
}

void Native::RaiseAccess(AccessState state) { OnCameraRollSaveAccessResponse.Invoke(state); }

void Native::DidSaveImageToCameraRollCallback(std::string_view json) { OnSaveResponse.Invoke(ParseSaveReply(json)); }

void Native::DidLoadImageFromCameraRollCallback(std::string_view json) {
    std::string uri;
    const LoadState state = ParseLoadReply(json, &uri);
    OnLoadResponse.Invoke(state, uri);
}

void Native::DidRequestCameraRollSaveAccessCallback(std::string_view json) {
    OnCameraRollSaveAccessResponse.Invoke(ParseAccessReply(json));
}

void Native::AndroidDidPrepareImageForScalingCallback(std::string_view json) {
    std::string why;
    const std::optional<Reply> reply = ParseReply(json, &why);
    if (!reply) {
        Log::Error("Camera roll: an image-scaling reply " + why + "; ignored");
        return;
    }
    if (AlbumHost* host = Host()) host->CopyAndScaleImage(*this, reply->payload);
}

void Native::Update() {
    if (AlbumHost* host = Host()) host->Poll(*this);
}

void Native::OnApplicationPause(bool paused) {
    if (AlbumHost* host = Host()) host->OnApplicationPause(paused);
}

// --- Controller ---

Controller* Controller::Existing() { return TheController().Get(); }

Controller& Controller::Instance() {
    if (Controller* c = Existing()) return *c;
    engine::Scene& scene = engine::Runtime::Current().ActiveScene();
    engine::GameObject& root = scene.CreateGameObject("VeskCamera");
    engine::GameObject& native = scene.CreateGameObject("VeskCameraNative", &root.transform());
    native.AddComponent<Native>();
    return root.AddComponent<Controller>();
}

void Controller::Awake() {
    // The first Controller to wake keeps the slot. A second one does not replace it, and its
    // OnDestroy leaves the slot alone.
    if (!Existing()) TheController() = this;
}

void Controller::OnDestroy() {
    if (Existing() == this) TheController().Reset();
}

// Looks Native up on first need and keeps it. If the kept reference no longer resolves, the next
// call searches again and drops the old subscriptions before making new ones, so a reply is not
// handled twice.
Native* Controller::GetNative() {
    if (Native* n = m_Native.Get()) return n;
    Native* n = GetComponentInChildren<Native>(true);
    if (!n) return nullptr;
    m_Native = n;
    subscriptions.clear();
    subscriptions.push_back(n->OnSaveResponse.Subscribe(*this, [this](SaveState s) { OnDidSaveToCameraRoll(s); }));
    subscriptions.push_back(n->OnLoadResponse.Subscribe(
        *this, [this](LoadState s, const std::string& uri) { OnDidLoadFromCameraRoll(s, uri); }));
    subscriptions.push_back(
        n->OnCameraRollSaveAccessResponse.Subscribe(*this, [this](AccessState s) { OnCameraRollSaveAccess(s); }));
    return n;
}

void Controller::TrySaveToCameraRoll(const std::string& albumName, std::vector<uint8_t> pngData,
                                     DidSaveToCameraRoll onDidSaveToCameraRoll) {
    PendingSave save{albumName, std::move(pngData), std::move(onDidSaveToCameraRoll)};
    if (!_isSaving) {
        StartSave(std::move(save));
        return;
    }
    if (queue.size() >= MaxQueuedSaves) {
        Log::Warning("Camera roll: too many photos waiting; the oldest waiting one is not saved");
        // Only a waiting photo is given up, never the one being saved. It leaves the queue before
        // its callback runs, so a callback that asks for another save sees the shortened queue.
        PendingSave dropped = std::move(queue.front());
        queue.pop_front();
        ++unsaved;
        if (dropped.callback) dropped.callback(SaveState::Busy);
    }
    queue.push_back(std::move(save));
}

void Controller::StartSave(PendingSave save) {
    Native* native = GetNative();
    if (!native) {
        Log::Error("Camera roll: the bridge has no native side; photo not saved");
        ++unsaved;
        if (save.callback) save.callback(SaveState::Failed);
        return;
    }
    // The callback, flag and clock are set before the host is called: an immediate reply would
    // otherwise be ignored as belonging to no save.
    _onDidSaveToCameraRoll = std::move(save.callback);
    _isSaving = true;
    saveWaited = 0;
    // The host may answer from inside this call.
    native->SaveImageToCameraRoll(save.png, save.album);
}

// Ends the running save, whether answered or timed out. The flag is cleared and the callback moved
// out before it is called, because the callback may itself start a save; that save then goes ahead
// of the queue, which is why the flag is tested again below. When the host answers at once,
// StartSave re-enters this method, and the queue empties through nested calls.
void Controller::Finish(SaveState state, const char* how) {
    _isSaving = false;
    if (state == SaveState::Success) {
        ++saved;
        Log::Message("Camera roll: photo saved");
    } else {
        ++unsaved;
        Log::Warning(std::string("Camera roll: photo not saved: ") + how);
    }
    if (DidSaveToCameraRoll cb = std::exchange(_onDidSaveToCameraRoll, nullptr)) cb(state);
    if (!_isSaving && !queue.empty()) {
        PendingSave next = std::move(queue.front());
        queue.pop_front();
        StartSave(std::move(next));
    }
}

void Controller::OnDidSaveToCameraRoll(SaveState state) {
    if (!_isSaving) {
        Log::Warning(std::string("Camera roll: a save reply (") + StateName(state) + ") came with no save running; ignored");
        return;
    }
    Finish(state, StateName(state));
}

void Controller::Update() {
    if (!_isSaving) return;
    // Unscaled time keeps the wait running even when the game's time scale is zero.
    saveWaited += engine::Time::unscaledDeltaTime;
    if (saveWaited >= SaveTimeout) Finish(SaveState::Failed, "the album did not answer in time");
}

// Loads are not queued: a second request is told Busy at once, and the first keeps its callback.
void Controller::TryLoadFromCameraRoll(DidLoadFromCameraRoll onDidLoadFromCameraRoll) {
    if (_isLoading) {
        if (onDidLoadFromCameraRoll) onDidLoadFromCameraRoll(LoadState::Busy, nullptr);
        return;
    }
    Native* native = GetNative();
    if (!native) {
        if (onDidLoadFromCameraRoll) onDidLoadFromCameraRoll(LoadState::Failed, nullptr);
        return;
    }
    _onDidLoadFromCameraRoll = std::move(onDidLoadFromCameraRoll);
    _isLoading = true;
    native->OpenPhotoLibrary();
}

void Controller::OnDidLoadFromCameraRoll(LoadState state, const std::string& uri) {
    if (!_isLoading) return;
    _isLoading = false;
    DidLoadFromCameraRoll cb = std::exchange(_onDidLoadFromCameraRoll, nullptr);
    if (state == LoadState::Success) {
        std::error_code ec;
        std::shared_ptr<engine::Texture2D> image;
        // The error_code overload reports a failed file check as false instead of throwing.
        if (!uri.empty() && std::filesystem::is_regular_file(uri, ec)) image = engine::Texture2D::LoadFromFile(uri);
        if (!image) {
            Log::Warning("Camera roll: the chosen picture cannot be read");
            // A Success without a readable picture is turned into Failed, so a callback that
            // receives Success also receives a non-null image.
            state = LoadState::Failed;
        }
        if (cb) cb(state, image);
        return;
    }
    if (cb) cb(state, nullptr);
}

void Controller::RequestCameraRollSaveAccess(DidGetCameraRollAccess onCameraRollSaveAccess) {
    if (_isRequestingSaveAccess) {
        if (onCameraRollSaveAccess) onCameraRollSaveAccess(AccessState::Authorized);
        return;
    }
    Native* native = GetNative();
    _onCameraRollSaveAccess = std::move(onCameraRollSaveAccess);
    _isRequestingSaveAccess = true;
    if (native) {
        // The answer is raised as Native's event, so other subscribers hear it too. It reaches
        // OnCameraRollSaveAccess, and so the callback, before this method returns.
        native->RaiseAccess(AccessState::Authorized);
    } else {
        OnCameraRollSaveAccess(AccessState::Authorized);
    }
}

void Controller::OnCameraRollSaveAccess(AccessState state) {
    if (!_isRequestingSaveAccess) return;
    _isRequestingSaveAccess = false;
    if (DidGetCameraRollAccess cb = std::exchange(_onCameraRollSaveAccess, nullptr)) cb(state);
}

void Controller::GoToSystemSettings() {
    if (Native* native = GetNative()) native->GoToSettings();
}

}  // namespace florimo::Vesk::Camera
