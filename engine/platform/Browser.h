#pragma once
// Opening a web page in the system's browser.
#include <string>

namespace engine {

// True for an absolute http or https address without spaces or control characters: the only pages
// the game hands to the system.
[[nodiscard]] bool IsWebAddress(const std::string& url);
// Asks the system to open the page; false when the address is not a web address or the system could
// not. Returns at once (the browser runs on its own).
bool OpenInBrowser(const std::string& url);

}  // namespace engine
