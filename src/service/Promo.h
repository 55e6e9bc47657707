#pragma once
// The promotion tile's content: once the service has a tile record, its picture is fetched (or found in
// the picture cache), checked and decoded, and its page address checked, so the home screen can show
// the tile. The page itself is never fetched by the game: the tile opens it in the system browser, and
// only after the parental gate.
//
// The picture must be a PNG or JPEG of at most MaxImageBytes and MaxImageSide pixels a side, at an
// HTTPS address (plain HTTP too against a Local server), or a file inside the data folder that ships
// with the game. The page must be an HTTPS address (plain HTTP too in Local mode).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/render/Texture2D.h"
#include "src/service/PromoImageCache.h"
#include "src/service/Service.h"

namespace florimo {

class Promo : public engine::Component {
public:
    engine::Event<Promo&> OnComplete;  // the tile can be shown
    engine::Event<Promo&> OnError;     // it cannot; Error says why

    ServiceState State = ServiceState::Unknown;
    std::string Error;
    std::optional<ServicePromoData> Record;     // the tile loaded last, once complete
    std::shared_ptr<engine::Texture2D> Image;   // its picture, once complete
    bool ImageFromCache = false;
    float LoadSeconds = 0;                      // real seconds from Load to complete (or error)

    // Starts loading the tile of `record` (in the service's mode) when nothing is loading or loaded.
    void Load(const ServicePromoData& record, ServiceMode mode);
    // Stops a running load (its reply is dropped) and forgets the tile.
    void Clear();
    [[nodiscard]] bool IsComplete() const { return State == ServiceState::Complete; }

    // Whether the system browser may be sent to url from a tile in this mode.
    [[nodiscard]] static bool IsOpenablePage(const std::string& url, ServiceMode mode);

    // --- Scene values ---
    size_t MaxImageBytes = 2 * 1024 * 1024;
    int MaxImageSide = 1024;
    float ConnectTimeoutSeconds = 5;
    float TotalTimeoutSeconds = 15;
    std::string ExtraCaFile;          // trust anchors added for a test server
    std::string StreamingAssetsPath;  // the data folder a record's file path must stay inside
    PromoImageCache Cache;

private:
    engine::Sequence LoadSequence(ServicePromoData record, ServiceMode mode);
    // Decodes and keeps the picture; false with `why` when it cannot be used.
    bool Accept(const std::vector<uint8_t>& bytes, const ServicePromoData& record, std::string& why);
    void Complete();
    void Fail(std::string text);
    [[nodiscard]] std::optional<std::string> ShippedFile(const std::string& url) const;
    float started = 0;
};

}  // namespace florimo
