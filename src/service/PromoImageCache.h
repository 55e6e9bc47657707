#pragma once
// The promotion tile's pictures, kept on disk between runs so a start shows the tile without waiting for
// the network: one file a picture address, named by a hash of the address, in
// $XDG_CACHE_HOME/florimo/promo (else ~/.cache/florimo/promo). The folder stays within its byte bound:
// after each store the least recently used pictures go first; a picture bigger than the bound is never
// kept. Only the cache's own files (".img") are ever counted or removed.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace florimo {

class PromoImageCache {
public:
    static constexpr std::uintmax_t DefaultBound = 4 * 1024 * 1024;

    // An empty folder means the default one; an empty default (no home) keeps nothing.
    explicit PromoImageCache(std::string folder = "", std::uintmax_t bound = DefaultBound);

    [[nodiscard]] static std::string DefaultFolder();
    [[nodiscard]] const std::string& Folder() const { return folder; }
    [[nodiscard]] std::uintmax_t Bound() const { return bound; }

    // The bytes stored for url, and the picture counts as just used; none when absent or unreadable.
    [[nodiscard]] std::optional<std::vector<uint8_t>> Find(const std::string& url) const;
    // Stores the bytes for url (atomically), then trims the folder to its bound. False when not kept.
    bool Store(const std::string& url, std::span<const uint8_t> bytes) const;
    // Bytes of the cache's own files now.
    [[nodiscard]] std::uintmax_t SizeOnDisk() const;

private:
    [[nodiscard]] std::string PathFor(const std::string& url) const;
    void Trim() const;

    std::string folder;
    std::uintmax_t bound;
};

}  // namespace florimo
