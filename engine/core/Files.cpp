/*
 * Reads a regular file whole under a size cap, and replaces a file by filling a temporary one
 * beside it and renaming that over the target. A write first resolves a symbolic link, then either
 * streams into a device or pipe, or goes through the temporary file and tells the one process-wide
 * listener once the rename has succeeded. Failures come back as false with a message built from
 * errno or an error code.
 */
#include "engine/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>

namespace engine::Files {
namespace {
std::string Reason() { return std::strerror(errno); }

// A single write may take only part of the bytes, so the view shrinks by what was accepted until
// it is empty: 10 bytes with 4 taken leaves 6 for the next round. An interrupted call is repeated;
// on failure errno is left for the caller's Reason().
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// A name beside the target that no other writer, in this process or another, picks at the same time.
std::string TempName(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    // The process id separates processes and the counter separates threads; the low 24 bits of the
    // clock make a clash with a leftover file unlikely.
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return target + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(static_cast<unsigned long long>(now) & 0xffffff);
}

std::function<void()>& FilesWriteListener() {
    // Built on first use, so it is ready even for a call made during static initialisation.
    static std::function<void()> listener;
    return listener;
}
}  // namespace

void SetWriteListener(std::function<void()> listener) { FilesWriteListener() = std::move(listener); }

void Written() {
    if (FilesWriteListener()) FilesWriteListener()();
}

bool ReadWhole(const std::string& path, size_t maxBytes, std::string& bytes, std::string& error) {
    bytes.clear();
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = "there is no file '" + path + "'";
        return false;
    }
    // Checked before opening, because opening a pipe for reading could wait for a writer.
    if (!std::filesystem::is_regular_file(status)) {
        error = "'" + path + "' is not a plain file";
        return false;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > maxBytes) {
        error = ec ? "cannot read '" + path + "': " + ec.message()
                   : "'" + path + "' is larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open '" + path + "': " + Reason();
        return false;
    }
    // The size was taken before the open: a file that has since shrunk ends the loop early and
    // fails below, and bytes added since are not read.
    bytes.resize(static_cast<size_t>(size));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (got != bytes.size()) {
        error = "cannot read '" + path + "' whole";
        bytes.clear();
        return false;
    }
    return true;
}

uint64_t Checksum(std::string_view bytes) {
    uint64_t h = 1469598103934665603ull;
    // The cast keeps bytes from 0x80 up from being sign-extended into the upper bits where char is
    // signed.
    for (const char c : bytes) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    return h;
}

std::string Resolve(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p(path);
    // Only the last part of the path is tested; a missing file is no link and comes back
    // unchanged.
    if (!std::filesystem::is_symlink(p, ec)) return path;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(p, ec);
    return ec ? path : resolved.string();
}

bool WriteAtomically(const std::string& path, std::string_view bytes, std::string& error) {
    // A link is written through, never replaced: the file it names gets the bytes.
    const std::string target = Resolve(path);
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) {
            error = "'" + path + "' is a folder";
            return false;
        }
        // A device, pipe or socket (standard output, say) takes the bytes as a stream; there is no file to
        // rename over.
        const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            error = "cannot open '" + path + "': " + Reason();
            return false;
        }
        const bool ok = WriteAll(fd, bytes);
        if (!ok) error = "cannot write '" + path + "': " + Reason();
        ::close(fd);
        return ok;
    }

    const std::string temp = TempName(target);
    // O_EXCL refuses a name that already exists, so another writer's file is never opened here.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create '" + temp + "': " + Reason();
        return false;
    }
    const bool written = WriteAll(fd, bytes);
    if (!written) error = "cannot write '" + temp + "': " + Reason();
    // Close can report a delayed write error; an earlier message is kept.
    if (::close(fd) != 0 && written) error = "cannot write '" + temp + "': " + Reason();
    if (!error.empty()) {
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        error = "cannot replace '" + path + "': " + Reason();
        ::unlink(temp.c_str());
        return false;
    }
    Written();
    return true;
}

}  // namespace engine::Files
