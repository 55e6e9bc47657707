#pragma once
// A photo album for tests: records every picture it is handed and answers as the test says, at once
// with a given reply, later (Answer), or never (a lost reply).
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "src/cameras/VeskCamera.h"

namespace test_support {

class RecordingAlbum final : public florimo::Vesk::Camera::AlbumHost {
public:
    enum class Mode { AnswerAtOnce, AnswerLater, NeverAnswer };
    Mode mode = Mode::AnswerAtOnce;
    std::string reply = R"({"status":"Success"})";  // sent at once in AnswerAtOnce

    struct Save {
        std::vector<uint8_t> png;
        std::string album;
    };
    std::vector<Save> saves;
    int libraryOpened = 0;

    void SaveImageToCameraRoll(florimo::Vesk::Camera::Native& native, const std::vector<uint8_t>& png,
                               const std::string& albumName) override {
        saves.push_back({png, albumName});
        waiting = &native;
        if (mode == Mode::AnswerAtOnce) native.DidSaveImageToCameraRollCallback(reply);
    }
    void OpenPhotoLibrary(florimo::Vesk::Camera::Native& native) override {
        ++libraryOpened;
        waiting = &native;
    }
    // Sends a save reply to the bridge that asked last (AnswerLater).
    void Answer(const std::string& json) {
        if (florimo::Vesk::Camera::Native* n = waiting.Get()) n->DidSaveImageToCameraRollCallback(json);
    }
    void AnswerLoad(const std::string& json) {
        if (florimo::Vesk::Camera::Native* n = waiting.Get()) n->DidLoadImageFromCameraRollCallback(json);
    }

private:
    engine::Ref<florimo::Vesk::Camera::Native> waiting;
};

}  // namespace test_support
