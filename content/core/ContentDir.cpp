#include "content/core/ContentDir.h"

#include <cstdlib>

namespace florimo::content {
namespace {
std::string overrideDir;
}

std::string ContentDir() {
    if (!overrideDir.empty()) return overrideDir;
    if (const char* env = std::getenv("FLORIMO_CONTENT"); env && *env) return env;
    return FLORIMO_CONTENT_DIR;
}

void SetContentDir(std::string dir) { overrideDir = std::move(dir); }

std::string ContentPath(const std::string& relative) { return ContentDir() + "/" + relative; }

}  // namespace florimo::content
