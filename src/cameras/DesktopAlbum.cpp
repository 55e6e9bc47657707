/*
 * Turns PNG bytes into a new file in a pictures folder and reports the outcome as a small JSON
 * text. A save request picks the folder on the calling thread and queues a job on the shared
 * worker pool; Poll has to be called repeatedly afterwards, since it collects the finished jobs
 * and sends their replies. Write does the same file work at once on the caller's thread, with no
 * reply. Both paths draw on one serial counter and meet in the static WriteIn, which touches no
 * member.
 */
#include "src/cameras/DesktopAlbum.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/WorkerPool.h"
#include "engine/platform/Downloads.h"

namespace florimo {
using engine::Log;
namespace fs = std::filesystem;

namespace {

std::string AlbumEnv(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// XDG_PICTURES_DIR="$HOME/Pictures" from a user-dirs file; empty when absent.
std::string AlbumFromUserDirs(const std::string& file, const std::string& home) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_PICTURES_DIR=";
        if (line.rfind(key, 0) != 0) continue;
        std::string v = line.substr(key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        // Swaps the five characters of $HOME for the real path: with home /home/user, $HOME/Photos
        // becomes /home/user/Photos. A value that is still not absolute is ignored and the search
        // goes on.
        if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
        if (!v.empty() && v.front() == '/') return v;
    }
    return {};
}

bool AlbumWriteAll(int fd, const std::vector<uint8_t>& bytes, std::string& error) {
    size_t done = 0;
    // write() may take fewer bytes than offered, so the loop goes on from what is done: of 10000
    // bytes with 4096 taken, the next call offers 5904. A call interrupted by a signal is no
    // failure and is tried again.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

std::string AlbumStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills a local struct because this also runs on worker threads, where the shared result of
    // localtime could be overwritten by another call.
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof(buf), "%Y-%m-%d_%H-%M-%S", &local);
    return buf;
}

}  // namespace

DesktopAlbum::DesktopAlbum(std::string f) : folder(std::move(f)) {}

std::string DesktopAlbum::PicturesDirectory() {
    if (std::string v = AlbumEnv("XDG_PICTURES_DIR"); !v.empty() && v.front() == '/') return v;
    const std::string home = AlbumEnv("HOME");
    if (home.empty()) return {};
    std::string config = AlbumEnv("XDG_CONFIG_HOME");
    if (config.empty() || config.front() != '/') config = home + "/.config";
    if (std::string v = AlbumFromUserDirs(config + "/user-dirs.dirs", home); !v.empty()) return v;
    return home + "/Pictures";
}

std::string DesktopAlbum::FolderFor(const std::string& albumName) const {
    if (!folder.empty()) return folder;
    // The name becomes one folder directly under the pictures directory; a slash or a leading dot,
    // as in ../x, could lead elsewhere or hide it. A folder given at construction has already been
    // returned, so the name is not checked then.
    if (albumName.empty() || albumName.front() == '.' || albumName.find('/') != std::string::npos) {
        Log::Error("Photo album: '" + albumName + "' is not an album name");
        return {};
    }
    const std::string pictures = PicturesDirectory();
    if (pictures.empty()) {
        Log::Error("Photo album: no home folder, so no pictures folder");
        return {};
    }
    return pictures + "/" + albumName;
}

std::optional<std::string> DesktopAlbum::Write(const std::vector<uint8_t>& png, const std::string& albumName,
                                               std::string& error) {
    const std::string dir = FolderFor(albumName);
    if (dir.empty()) {
        error = "no album folder";
        return std::nullopt;
    }
    return WriteIn(dir, png, ++serial, error);
}

std::optional<std::string> DesktopAlbum::WriteIn(const std::string& dir, const std::vector<uint8_t>& png, unsigned serial,
                                                 std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        error = "cannot make the folder " + dir + (ec ? ": " + ec.message() : "");
        return std::nullopt;
    }

    const std::string stamp = AlbumStamp();
    // The process id separates two running games, and the serial two saves in the same second. The
    // file sits in the target folder because neither link() nor rename() works across file
    // systems.
    const std::string temp =
        dir + "/.Florimo_" + stamp + "_" + std::to_string(::getpid()) + "_" + std::to_string(serial) + ".part";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write in " + dir + ": " + std::strerror(errno);
        return std::nullopt;
    }
    const bool written = AlbumWriteAll(fd, png, error);
    if (::close(fd) != 0 && written) error = std::strerror(errno);
    // A failed close counts as a failed write, since some file systems report a write error that
    // late. Text already in error on entry would also end here, so callers must pass it in empty.
    if (!written || !error.empty()) {
        ::unlink(temp.c_str());
        error = "cannot write the photo in " + dir + ": " + error;
        return std::nullopt;
    }

    // The first free name: link() claims it exclusively and the file appears whole under it. Where the
    // file system has no links, an exclusively created placeholder is replaced by the finished file.
    for (int n = 1; n <= 9999; ++n) {
        const std::string name = dir + "/Florimo_" + stamp + "_" + std::to_string(n) + ".png";
        if (::link(temp.c_str(), name.c_str()) == 0) {
            ::unlink(temp.c_str());
            return name;
        }
        if (errno == EEXIST) continue;
        // These codes say that the link itself is refused, not that the name is taken, so the
        // placeholder below is tried instead. Another error ends the search.
        if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK) {
            error = "cannot name the photo " + name + ": " + std::strerror(errno);
            break;
        }
        const int claim = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (claim < 0) {
            if (errno == EEXIST) continue;
            error = "cannot name the photo " + name + ": " + std::strerror(errno);
            break;
        }
        ::close(claim);
        // rename() replaces the empty placeholder in one step and takes the temporary name away
        // with it, so success leaves nothing to unlink.
        if (::rename(temp.c_str(), name.c_str()) == 0) return name;
        error = "cannot name the photo " + name + ": " + std::strerror(errno);
        ::unlink(name.c_str());
        break;
    }
    if (error.empty()) error = "no free name left in " + dir;
    ::unlink(temp.c_str());
    return std::nullopt;
}

void DesktopAlbum::SaveImageToCameraRoll(Vesk::Camera::Native& native, const std::vector<uint8_t>& png,
                                         const std::string& albumName) {
    if (png.empty()) {
        Log::Error("Photo album: an empty picture is not saved");
        Reply(native, {std::nullopt, ""});
        return;
    }
    const std::string dir = FolderFor(albumName);
    if (dir.empty()) {
        Reply(native, {std::nullopt, "no album folder"});
        return;
    }
    // The job owns copies of what it needs: it may outlive this album (the game quitting meanwhile).
    writing.push_back(engine::WorkerPool::Shared().Async([dir, png, n = ++serial] {
        Written w;
        w.path = WriteIn(dir, png, n, w.error);
        return w;
    }));
}

// Looks at the front of the queue without waiting, so replies keep the order of the requests: if
// the second save finishes first, its reply waits for the first.
void DesktopAlbum::Poll(Vesk::Camera::Native& native) {
    while (!writing.empty() && writing.front().wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        Written w;
        try {
            w = writing.front().get();
        } catch (const std::exception& e) {
            w.error = std::string("writing failed: ") + e.what();
        }
        // Removed before the reply, so a callback that queues another save or asks Writing() finds
        // this one gone.
        writing.pop_front();
        Reply(native, std::move(w));
    }
}

// The reason for a failure goes to the log; the JSON then carries just the status.
void DesktopAlbum::Reply(Vesk::Camera::Native& native, Written written) {
    nlohmann::json reply;
    if (written.path) {
        Log::Message("Photo album: wrote " + *written.path);
        engine::Downloads::Offer(*written.path);
        reply["status"] = "Success";
        reply["payload"] = *written.path;
    } else {
        if (!written.error.empty()) Log::Error("Photo album: " + written.error);
        reply["status"] = "Failed";
    }
    native.DidSaveImageToCameraRollCallback(reply.dump());
}

void DesktopAlbum::OpenPhotoLibrary(Vesk::Camera::Native& native) {
    native.DidLoadImageFromCameraRollCallback(R"({"status":"Cancelled"})");
}

}  // namespace florimo
