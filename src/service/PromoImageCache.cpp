/*
 * Keeps picture bytes on disk, one file for an address's hash, and holds the folder to a byte
 * limit. Store and Find both reach a file through PathFor, so an address leads to the same name in
 * a later run. A file's last write time doubles as its time of last use: Find renews it, and Trim
 * removes the oldest first. No index is held in memory; sizes and times are read from the folder
 * when needed.
 */
#include "src/service/PromoImageCache.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace florimo {

namespace fs = std::filesystem;

namespace {
constexpr const char* PromoCacheSuffix = ".img";

// The product wraps modulo 2^64. The result names files that outlive the run, so changing either
// constant would leave pictures already stored unfound.
std::uint64_t PromoCacheHash(const std::string& text) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

struct PromoCacheEntry {
    fs::path path;
    std::uintmax_t size;
    fs::file_time_type used;
};

std::vector<PromoCacheEntry> PromoCacheEntries(const std::string& folder) {
    std::vector<PromoCacheEntry> entries;
    std::error_code ec;
    // A missing folder sets ec and gives an empty list. A file whose size or time cannot be read
    // is neither counted nor removed.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != PromoCacheSuffix) continue;
        std::error_code e1, e2;
        const auto size = it->file_size(e1);
        const auto used = it->last_write_time(e2);
        if (!e1 && !e2) entries.push_back({it->path(), size, used});
    }
    return entries;
}
}  // namespace

PromoImageCache::PromoImageCache(std::string f, std::uintmax_t b)
    : folder(f.empty() ? DefaultFolder() : std::move(f)), bound(b) {}

std::string PromoImageCache::DefaultFolder() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::string(xdg) + "/florimo/promo";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.cache/florimo/promo";
    return "";
}

std::string PromoImageCache::PathFor(const std::string& url) const {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(PromoCacheHash(url)));
    return folder + "/" + name + PromoCacheSuffix;
}

std::optional<std::vector<uint8_t>> PromoImageCache::Find(const std::string& url) const {
    if (folder.empty()) return std::nullopt;
    const std::string path = PathFor(url);
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file stored under a larger bound can exceed this one; it then counts as absent.
    if (bytes.empty() || bytes.size() > bound) return std::nullopt;
    std::error_code ec;
    fs::last_write_time(path, fs::file_time_type::clock::now(), ec);  // just used: trimmed last
    return bytes;
}

bool PromoImageCache::Store(const std::string& url, std::span<const uint8_t> bytes) const {
    // Let in, an oversized picture would make Trim empty the folder, itself included.
    if (folder.empty() || bytes.empty() || bytes.size() > bound) return false;
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::string error;
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!engine::Files::WriteAtomically(PathFor(url), view, error)) {
        engine::Log::Warning("The promotion picture could not be cached: " + error);
        return false;
    }
    Trim();
    return true;
}

std::uintmax_t PromoImageCache::SizeOnDisk() const {
    std::uintmax_t total = 0;
    for (const auto& e : PromoCacheEntries(folder)) total += e.size;
    return total;
}

void PromoImageCache::Trim() const {
    auto entries = PromoCacheEntries(folder);
    std::uintmax_t total = 0;
    for (const auto& e : entries) total += e.size;
    if (total <= bound) return;
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.used < b.used; });
    for (const auto& e : entries) {
        if (total <= bound) break;
        std::error_code ec;
        // Only a real removal lowers the total. With a bound of 4 and files of 2, 1.5 and 1,
        // oldest first, the total 4.5 drops to 2.5 and the loop stops.
        if (fs::remove(e.path, ec)) total -= e.size;
    }
}

}  // namespace florimo
