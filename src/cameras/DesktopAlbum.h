#pragma once
// The desktop's photo album: each photograph becomes a PNG file in a folder, by default the album's
// folder in the user's pictures directory (the XDG pictures directory, else ~/Pictures).
//
// A new file never replaces an old one: its name is "Florimo_<date>_<time>_<n>.png" with the first
// counter n that is free, claimed exclusively. It is written whole or not at all: the bytes go to a
// hidden file beside it first, which is then linked to the new name. Whatever fails (a folder that
// cannot be made, a file that cannot be written, a full disk) is logged and answered Failed; nothing
// half-written is left behind. The file is written on a worker thread (a flush to a busy disk can take
// longer than a frame), and the reply is sent from Poll on the main thread once it is done.
#include <atomic>
#include <cstdint>
#include <deque>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "src/cameras/VeskCamera.h"

namespace florimo {

class DesktopAlbum final : public Vesk::Camera::AlbumHost {
public:
    // folder: where the photos go, whatever album is asked for (--photos); empty: the pictures
    // directory's folder of the album's name.
    explicit DesktopAlbum(std::string folder = "");

    // The user's pictures directory: $XDG_PICTURES_DIR, else XDG_PICTURES_DIR of the user-dirs file
    // ($XDG_CONFIG_HOME or ~/.config, user-dirs.dirs), else ~/Pictures. Empty without a home.
    [[nodiscard]] static std::string PicturesDirectory();
    // The folder a photo of this album goes to; empty when there is none (logged).
    [[nodiscard]] std::string FolderFor(const std::string& albumName) const;

    // Writes the photo now, on the calling thread; its path, or nullopt with `error` saying why.
    [[nodiscard]] std::optional<std::string> Write(const std::vector<uint8_t>& png, const std::string& albumName,
                                                   std::string& error);
    // Saves not yet answered.
    [[nodiscard]] size_t Writing() const { return writing.size(); }

    // --- AlbumHost ---
    void SaveImageToCameraRoll(Vesk::Camera::Native& native, const std::vector<uint8_t>& png,
                               const std::string& albumName) override;
    // No picture chooser on the desktop: answered Cancelled.
    void OpenPhotoLibrary(Vesk::Camera::Native& native) override;
    void Poll(Vesk::Camera::Native& native) override;

private:
    struct Written {
        std::optional<std::string> path;
        std::string error;
    };
    // Pure but for the file system: safe on any thread.
    [[nodiscard]] static std::optional<std::string> WriteIn(const std::string& dir, const std::vector<uint8_t>& png,
                                                            unsigned serial, std::string& error);
    void Reply(Vesk::Camera::Native& native, Written written);

    std::string folder;
    std::atomic<unsigned> serial{0};  // keeps temporary names of one run apart
    std::deque<std::future<Written>> writing;
};

}  // namespace florimo
