// The SDL source turns SDL events handed to it into the snapshot; events are made by hand, so no
// window or device is needed.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/sdl/SdlInputSource.h"
#include "engine/platform/Screen.h"

using namespace engine;

namespace {

// Feeds hand-made SDL events to an SdlInputSource and checks what Input and Runtime report
// afterwards. The fixture passes the source to the InputSystem and keeps a plain pointer to it, so
// the helpers can call HandleEvent directly. An event shows up in the queries only after the next
// runtime.Step, so a test sends its events, steps, then checks. Events sent between two steps land
// in the same snapshot. The last test goes without the fixture and lets the source read SDL's own
// queue instead.
class SdlInput : public ::testing::Test {
protected:
    SdlInput() {
        Log::SetEcho(false);
        Screen::SetSize(1000, 500);
        auto s = std::make_unique<SdlInputSource>();
        // Taken before the move, which leaves s empty.
        source = s.get();
        input.SetSource(std::move(s));
    }
    ~SdlInput() override { Log::SetEcho(true); }

    void Finger(uint32_t type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        EXPECT_TRUE(source->HandleEvent(e));
    }
    void Mouse(uint32_t type, Uint32 which, int x, int y, uint8_t button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union: motion and button events keep their fields in different members,
        // so the one matching the type must be filled.
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        source->HandleEvent(e);
    }
    void Window(uint8_t event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        source->HandleEvent(e);
    }
    void Key(uint32_t type, SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat ? 1 : 0;
        source->HandleEvent(e);
    }

    Runtime runtime;
    // Declared after runtime because it is built from it; members are destroyed in reverse order,
    // so input also goes first.
    InputSystem input{runtime};
    SdlInputSource* source = nullptr;
};

TEST_F(SdlInput, FingersBecomePixelsFromTheBottomLeftWithSmallIds) {
    Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.2f);
    Finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f);
    runtime.Step(1 / 60.0f);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    // SDL gives fractions from the top left: 0.25 * 1000 = 250 and (1 - 0.2) * 500 = 400.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(250, 400));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);

    Finger(SDL_FINGERUP, 9001, 0.25f, 0.2f);
    Finger(SDL_FINGERMOTION, 42, 0.6f, 0.5f);
    runtime.Step(1 / 60.0f);
    // A lifted finger stays in the list for one step, still at its old place, so finger 42 is at
    // index 1 here.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(600, 250));

    // The freed id is handed to the next finger.
    Finger(SDL_FINGERDOWN, 77, 0.1f, 0.1f);
    runtime.Step(1 / 60.0f);
    ASSERT_EQ(Input::touchCount(), 2);
    // List index and fingerId differ now: finger 42 moved up to index 0 but keeps id 1, while the
    // newcomer sits at index 1 with id 0.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
}

TEST_F(SdlInput, MouseEventsThatSdlMadeFromTouchesAreIgnored) {
    // SDL_TOUCH_MOUSEID marks mouse events that SDL derives from a finger; taking them too would
    // report one touch twice.
    Mouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 10, 10);
    runtime.Step(1 / 60.0f);
    EXPECT_FALSE(Input::GetMouseButton(0));

    Mouse(SDL_MOUSEBUTTONDOWN, 0, 100, 100, SDL_BUTTON_RIGHT);
    runtime.Step(1 / 60.0f);
    // SDL's right button, number 3, is button 1 here. Mouse y is flipped as well: 500 - 100 = 400.
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_EQ(Input::mousePosition(), Vector2(100, 400));

    Mouse(SDL_MOUSEMOTION, 0, 300, 0);
    Mouse(SDL_MOUSEBUTTONUP, 0, 300, 0, SDL_BUTTON_RIGHT);
    runtime.Step(1 / 60.0f);
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_EQ(Input::mousePosition(), Vector2(300, 500));
}

TEST_F(SdlInput, FocusLossAndMinimisingPauseUntilBothAreOver) {
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    runtime.Step(1 / 60.0f);
    EXPECT_TRUE(runtime.ApplicationPaused());

    // Focus returns while the window is still minimised, so the two causes must be tracked apart;
    // a single flag would resume here.
    Window(SDL_WINDOWEVENT_MINIMIZED);
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    runtime.Step(1 / 60.0f);
    EXPECT_TRUE(runtime.ApplicationPaused()) << "still minimised";

    Window(SDL_WINDOWEVENT_RESTORED);
    runtime.Step(1 / 60.0f);
    EXPECT_FALSE(runtime.ApplicationPaused());
}

TEST_F(SdlInput, BackKeyIsEscapeAndRepeatsAreNoNewPresses) {
    Key(SDL_KEYDOWN, SDLK_AC_BACK);
    runtime.Step(1 / 60.0f);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));

    Key(SDL_KEYUP, SDLK_AC_BACK);
    Key(SDL_KEYDOWN, SDLK_LALT);
    // The repeat comes in the same step as the real press and must not cancel it.
    Key(SDL_KEYDOWN, SDLK_LALT, true);
    runtime.Step(1 / 60.0f);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftAlt));

    // A repeat in a later step leaves the key held, but GetKeyDown must stay false.
    Key(SDL_KEYDOWN, SDLK_LALT, true);
    runtime.Step(1 / 60.0f);
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftAlt));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::LeftAlt));
}

// Checks the ends of the letters, single digit and function keys, and that a key without a
// counterpart gives None.
TEST(SdlKeys, TranslationCoversTheRanges) {
    EXPECT_EQ(SdlInputSource::TranslateKey(SDLK_a), KeyCode::A);
    EXPECT_EQ(SdlInputSource::TranslateKey(SDLK_z), KeyCode::Z);
    EXPECT_EQ(SdlInputSource::TranslateKey(SDLK_0), KeyCode::Alpha0);
    EXPECT_EQ(SdlInputSource::TranslateKey(SDLK_F12), KeyCode::F12);
    EXPECT_EQ(SdlInputSource::TranslateKey(SDLK_ESCAPE), KeyCode::Escape);
    EXPECT_EQ(SdlInputSource::TranslateKey(SDLK_CAPSLOCK), KeyCode::None);
}

}  // namespace

namespace {

// Pumping mode reads SDL's own queue, as the game does beside the window.
TEST(SdlQueue, PumpingReadsTheQueueAndHonoursQuit) {
    Log::SetEcho(false);
    Screen::SetSize(800, 600);
    Runtime runtime;
    SdlInputSettings settings;
    // With this set the source fetches events itself during Step, so nothing here calls
    // HandleEvent.
    settings.pumpEvents = true;
    InputSystem input(runtime, std::make_unique<SdlInputSource>(settings));

    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 5;
    e.tfinger.fingerId = 1;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.0f;
    // SDL copies the event into its queue and returns 1 when it was added; 0 means filtered out
    // and a negative value an error.
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    runtime.Step(1 / 60.0f);
    ASSERT_EQ(Input::touchCount(), 1);
    // 0.5 * 800 = 400, and y = 0 is SDL's top edge, so it becomes the full height of 600.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(400, 600));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(runtime.QuitRequested());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    runtime.Step(1 / 60.0f);
    EXPECT_TRUE(runtime.QuitRequested());
    Log::SetEcho(true);
}

}  // namespace
