#pragma once
// The screen the game draws to: its size in pixels, density and orientation.
// Written by the window once per frame (and by headless runs at start-up); read by everyone.
// Screen positions are pixels with the origin at the bottom-left corner.
namespace engine {

// Values as the device reports them: 0 while unknown.
enum class ScreenOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4 };

struct Screen {
    static inline int width = 1280;
    static inline int height = 800;
    static inline float dpi = 96;  // dots per inch; desktops without a report get 96
    static inline ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    static inline bool fullScreen = false;

    // Sets the size (and the orientation it implies: landscape when wider than tall).
    static void SetSize(int w, int h);
    // Asks the window, if there is one, to enter or leave full screen; headless runs only note the wish.
    static void SetFullScreen(bool value);
    // The window installs this to act on SetFullScreen; null when there is no window.
    static inline void (*fullScreenHandler)(bool) = nullptr;
};

}  // namespace engine
