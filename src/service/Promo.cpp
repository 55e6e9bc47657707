/*
 * Takes one tile record from address checks to a finished texture. Load starts LoadSequence, which
 * tries a shipped file, then the cache, then a download; whichever supplies the bytes, Accept
 * decodes them and keeps the picture. Each path that runs to its end finishes in either Complete
 * or Fail, which set State before raising their event. State also guards Load: after success or
 * failure alike, a new load needs Clear first.
 */
#include "src/service/Promo.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/WebImage.h"
#include "engine/platform/WebRequest.h"

namespace florimo {

namespace fs = std::filesystem;

namespace {
// Only `text` is lowered, so the prefix must be given in lower case. The cast is needed because
// tolower is undefined for negative values.
bool PromoStartsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}
bool PromoIsWebAddress(const std::string& url, ServiceMode mode) {
    return PromoStartsWithNoCase(url, "https://") || (mode == ServiceMode::Local && PromoStartsWithNoCase(url, "http://"));
}
}  // namespace

bool Promo::IsOpenablePage(const std::string& url, ServiceMode mode) {
    if (!PromoIsWebAddress(url, mode)) return false;
    // Nothing a shell or a browser could read as more than one address.
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == '"' || c == '\\' || c == 0x7f; });
}

// An empty result means "not a shipped file", not an error; LoadSequence then treats the address
// as a web one.
std::optional<std::string> Promo::ShippedFile(const std::string& url) const {
    if (StreamingAssetsPath.empty()) return std::nullopt;
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(StreamingAssetsPath, ec);
    if (ec) return std::nullopt;
    const fs::path file = fs::weakly_canonical(url, ec);
    if (ec) return std::nullopt;
    // Inside the data folder, after every "..", link and "." is resolved.
    const auto [rootEnd, fileAt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    if (rootEnd != root.end() || fileAt == file.end()) return std::nullopt;
    return file.string();
}

void Promo::Load(const ServicePromoData& record, ServiceMode mode) {
    if (State != ServiceState::Unknown) return;
    State = ServiceState::Loading;
    started = engine::Time::realtimeSinceStartup;
    StartCoroutine(LoadSequence(record, mode));
}

// Raises no event and keeps the picture cache, so loading the same tile again may need no
// download.
void Promo::Clear() {
    StopAllCoroutines();  // the picture's transfer goes with the sequence
    State = ServiceState::Unknown;
    Error.clear();
    Record.reset();
    Image.reset();
    ImageFromCache = false;
    LoadSeconds = 0;
}

void Promo::Fail(std::string text) {
    engine::Log::Warning("The promotion tile cannot be shown: " + text);
    // Error and State are set before the event, so its handlers already see the final values.
    Error = std::move(text);
    State = ServiceState::Error;
    LoadSeconds = engine::Time::realtimeSinceStartup - started;
    OnError.Invoke(*this);
}

// Record and Image are set only after decoding succeeds, so a rejected picture leaves them
// untouched and the caller may try another source.
bool Promo::Accept(const std::vector<uint8_t>& bytes, const ServicePromoData& record, std::string& why) {
    engine::PngImage picture;
    if (!engine::WebImage::Decode(bytes, MaxImageSide, picture, why)) {
        why = "the picture at " + record.ImageUrl + " cannot be used: " + why;
        return false;
    }
    // Four bytes make one pixel: pixel 2 comes from bytes 8 to 11. Widening before the
    // multiplication keeps the product out of int arithmetic.
    std::vector<engine::Color32> pixels(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = {picture.rgba[i * 4], picture.rgba[i * 4 + 1], picture.rgba[i * 4 + 2], picture.rgba[i * 4 + 3]};
    Image = std::make_shared<engine::Texture2D>(1, 1);
    Image->name = "PromoTile";
    Image->wrapMode = engine::TextureWrapMode::Clamp;
    Image->Install(picture.width, picture.height, std::move(pixels));
    Record = record;
    return true;
}

void Promo::Complete() {
    State = ServiceState::Complete;
    LoadSeconds = engine::Time::realtimeSinceStartup - started;
    OnComplete.Invoke(*this);
}

// The record is taken by value, so it lives in the coroutine and stays valid while the download
// waits, even if the caller's copy is gone. The page address comes first, so no picture is read or
// fetched for a tile that could not be opened.
engine::Sequence Promo::LoadSequence(ServicePromoData record, ServiceMode mode) {
    if (!IsOpenablePage(record.PageUrl, mode)) {
        Fail("the page address is not an HTTPS address: " + record.PageUrl);
        co_return;
    }
    if (auto file = ShippedFile(record.ImageUrl)) {
        std::ifstream in(*file, std::ios::binary);
        std::vector<uint8_t> bytes;
        // A file that cannot be opened goes on to Accept as zero bytes. Shipped pictures do not
        // enter the cache.
        if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (bytes.size() > MaxImageBytes) {
            Fail("the picture " + *file + " is larger than " + std::to_string(MaxImageBytes) + " bytes");
            co_return;
        }
        std::string why;
        if (Accept(bytes, record, why))
            Complete();
        else
            Fail(why);
        co_return;
    }
    if (!PromoIsWebAddress(record.ImageUrl, mode)) {
        Fail("the picture's address is neither HTTPS nor a file of the game's data: " + record.ImageUrl);
        co_return;
    }
    // A cached picture passes the same decoding and size limit as a fresh one. If it fails, the
    // load falls through to the download, whose result is stored under the same address.
    if (auto cached = Cache.Find(record.ImageUrl)) {
        std::string why;
        if (Accept(*cached, record, why)) {
            ImageFromCache = true;
            Complete();
            co_return;
        }
        engine::Log::Warning("The cached promotion picture is fetched again: " + why);
    }
    engine::WebRequestPolicy policy;
    policy.allowPlainHttp = mode == ServiceMode::Local;
    // The policy takes milliseconds: the default 5 seconds become 5000.
    policy.connectTimeoutMs = static_cast<long>(ConnectTimeoutSeconds * 1000);
    policy.totalTimeoutMs = static_cast<long>(TotalTimeoutSeconds * 1000);
    policy.maxReplyBytes = MaxImageBytes;
    policy.extraCaFile = ExtraCaFile;
    engine::WebRequest request = engine::WebRequest::Get(record.ImageUrl, policy);
    co_await engine::WaitUntil{[&request] { return request.Done(); }};
    const engine::WebResponse& reply = request.Response();
    if (!reply.Ok()) {
        Fail("the picture could not be downloaded: " + reply.error);
        co_return;
    }
    // Ok does not settle the HTTP status, so an answer such as 404 is turned away here before its
    // body is taken for a picture.
    if (reply.status < 200 || reply.status > 299) {
        Fail("the picture could not be downloaded: HTTP status " + std::to_string(reply.status));
        co_return;
    }
    const std::vector<uint8_t> bytes(reply.body.begin(), reply.body.end());
    std::string why;
    if (!Accept(bytes, record, why)) {
        Fail(why);
        co_return;
    }
    // Stored only after Accept, so bytes that could not be decoded are not cached.
    Cache.Store(record.ImageUrl, bytes);
    Complete();
}

}  // namespace florimo
