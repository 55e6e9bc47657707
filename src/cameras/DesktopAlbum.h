#pragma once
// The desktop's photo album: each photograph becomes a PNG file in a folder, by default the album's
// folder in the user's pictures directory (the XDG pictures directory, else ~/Pictures).
//
// A new file never replaces an old one: its name is "Florimo_<date>_<time>_<n>.png" with the first
// counter n that is free, claimed exclusively. It is written whole or not at all: the bytes go to a
// hidden file beside it first, which is then linked to the new name. Whatever fails (a folder that
// cannot be made, a file that cannot be written, a full disk) is logged and answered Failed; nothing
// half-written is left behind.
#include <cstdint>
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

    // Writes the photo; its path, or nullopt with `error` saying why.
    [[nodiscard]] std::optional<std::string> Write(const std::vector<uint8_t>& png, const std::string& albumName,
                                                   std::string& error);

    // --- AlbumHost ---
    void SaveImageToCameraRoll(Vesk::Camera::Native& native, const std::vector<uint8_t>& png,
                               const std::string& albumName) override;
    // No picture chooser on the desktop: answered Cancelled.
    void OpenPhotoLibrary(Vesk::Camera::Native& native) override;

private:
    std::string folder;
    unsigned serial = 0;  // keeps temporary names of one run apart
};

}  // namespace florimo
