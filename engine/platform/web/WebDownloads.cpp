// The page hands a finished file to the browser as a download (the page's florimoOfferDownload).
#include <emscripten.h>

#include "engine/platform/Downloads.h"

namespace engine::Downloads {

void Offer(const std::string& path) {
    EM_ASM({ if (typeof florimoOfferDownload === 'function') florimoOfferDownload(UTF8ToString($0)); }, path.c_str());
}

}  // namespace engine::Downloads
