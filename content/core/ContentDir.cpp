/*
 * Finds the folder that JSON assets are read from and parses them without exceptions, so a bad
 * file costs one log line.
 */
#include "content/core/ContentDir.h"

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace florimo::content {
namespace {
std::string overrideDir;
}

std::string ContentDir() {
    if (!overrideDir.empty()) return overrideDir;
    if (const char* env = std::getenv("FLORIMO_CONTENT"); env && *env) return env;
    return FLORIMO_CONTENT_DIR;
}

// An empty string drops the override, and ContentDir goes back to the environment lookup.
void SetContentDir(std::string dir) { overrideDir = std::move(dir); }

std::string ContentPath(const std::string& relative) { return ContentDir() + "/" + relative; }

nlohmann::json ReadContentObject(const std::string& relative, const std::string& fallback) {
    const std::string path = ContentPath(relative);
    std::ifstream in(path);
    // A failed parse yields a discarded value, which fails the is_object test below too.
    nlohmann::json doc = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    if (!doc.is_object()) {
        engine::Log::Error(path + ": missing, malformed or not a JSON object; " + fallback);
        return nlohmann::json::object();
    }
    return doc;
}

}  // namespace florimo::content
