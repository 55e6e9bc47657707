/*
 * Updates the shared screen values, raising sizes to at least 1 and passing full-screen requests
 * to the installed handler when there is one.
 */
#include "engine/platform/Screen.h"

namespace engine {

void Screen::SetSize(int w, int h) {
    width = w > 0 ? w : 1;
    height = h > 0 ? h : 1;
    // A square counts as landscape: 800x800 gives LandscapeLeft.
    orientation = width >= height ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

void Screen::SetFullScreen(bool value) {
    if (fullScreenHandler)
        fullScreenHandler(value);
    else
        fullScreen = value;
}

}  // namespace engine
