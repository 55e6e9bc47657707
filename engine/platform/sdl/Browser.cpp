/*
 * Opens a web address through SDL, but only after its scheme, length and characters have passed a
 * check; a refusal or a failure is logged and returned as false.
 */
#include "engine/platform/Browser.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

bool IsWebAddress(const std::string& url) {
    const bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!scheme || url.size() > 2048) return false;
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f || c == '"' || c == '\'' || c == '\\' || c == '`') return false;
    return url.find("://") + 3 < url.size();
}

bool OpenInBrowser(const std::string& url) {
    if (!IsWebAddress(url)) {
        Log::Warning("Browser: not a web address, not opened: " + url);
        return false;
    }
#if SDL_VERSION_ATLEAST(2, 0, 14)
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    Log::Warning(std::string("Browser: could not open the page: ") + SDL_GetError());
#else
    Log::Warning("Browser: this SDL cannot open pages");
#endif
    return false;
}

}  // namespace engine
