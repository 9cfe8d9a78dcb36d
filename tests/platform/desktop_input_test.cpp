// How the desktop window's events reach the game: the mouse as one finger, real fingers with
// their own ids, the back keys, and trips to the background.
#include <gtest/gtest.h>

#include <vector>

#include "platform/desktop/input.h"

namespace tdm::desktop {
namespace {

using Kind = InputAction::Kind;

// The which field tells a real mouse, 0 here, from the mouse events SDL makes out of a touch,
// which carry SDL_TOUCH_MOUSEID.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Finger positions are fractions of the window from 0 to 1, unlike the mouse's window points. The
// default device is any touch device other than SDL_MOUSE_TOUCHID.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// SDL sets repeat to a nonzero value on the key-down events it sends while a key is held.
SDL_Event key(SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// Keeps one mapper for the whole test, so held fingers and the background state carry over from
// one feed to the next. Only the list of actions starts afresh.
struct Recorder {
    InputMapper mapper;
    std::vector<InputAction> out;
    // One event as a batch of its own.
    std::vector<InputAction> feed(const SDL_Event& e) { return batch({e}); }
    // Maps the events in order and calls settle once after the last. Where the batch ends
    // therefore matters: a hide and a show in one batch can cancel out, but in two batches they
    // cannot.
    std::vector<InputAction> batch(std::initializer_list<SDL_Event> events) {
        out.clear();
        for (const SDL_Event& e : events) mapper.map(e, out);
        mapper.settle(out);
        return out;
    }
};

// Expects exactly one action. The ASSERT protects got[0], but it leaves only this helper: the
// calling test carries on.
void expectTouch(const std::vector<InputAction>& got, TouchPhase phase, int id, Vec2 at) {
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, Kind::Touch);
    EXPECT_EQ(got[0].phase, phase);
    EXPECT_EQ(got[0].touch.id, id);
    EXPECT_FLOAT_EQ(got[0].touch.view.x, at.x);
    EXPECT_FLOAT_EQ(got[0].touch.view.y, at.y);
}

TEST(DesktopInput, MouseIsOneFingerWhileTheLeftButtonIsDown) {
    Recorder r;
    // Window size first, then size in pixels. They are equal here, so positions come through
    // unchanged.
    r.mapper.setSizes({640, 960}, {640, 960});
    EXPECT_TRUE(r.feed(mouseMotion(10, 10)).empty()) << "hovering touches nothing";
    expectTouch(r.feed(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200)), TouchPhase::Began, 0,
                {100, 200});
    expectTouch(r.feed(mouseMotion(110, 190)), TouchPhase::Moved, 0, {110, 190});
    // Another button, pressed far away while the left one is held, neither adds a finger nor moves
    // the one that is down.
    EXPECT_TRUE(r.feed(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_BUTTON_RIGHT)).empty());
    // The end carries the position of the release itself, not that of the last move.
    expectTouch(r.feed(mouseButton(SDL_MOUSEBUTTONUP, 120, 180)), TouchPhase::Ended, 0, {120, 180});
    EXPECT_TRUE(r.feed(mouseMotion(130, 170)).empty());
    EXPECT_EQ(r.mapper.fingersDown(), 0u);
}

TEST(DesktopInput, MouseCoordinatesScaleToPixelsOnDenseScreens) {
    Recorder r;
    // Twice as many pixels as window points each way, so (100, 200) becomes (200, 400).
    r.mapper.setSizes({320, 480}, {640, 960});
    expectTouch(r.feed(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200)), TouchPhase::Began, 0,
                {200, 400});
}

TEST(DesktopInput, FingersGetSmallIdsOfTheirOwnAndMouseCopiesAreIgnored) {
    Recorder r;
    r.mapper.setSizes({640, 960}, {640, 960});
    // SDL's id 9001 becomes 0, the lowest free one. The position is 0.5 x 640 = 320 and 0.25 x 960
    // = 240.
    expectTouch(r.feed(finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f)), TouchPhase::Began, 0,
                {320, 240});
    // The mouse events SDL makes from that finger are not a second finger.
    EXPECT_TRUE(
        r.feed(mouseButton(SDL_MOUSEBUTTONDOWN, 320, 240, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID))
            .empty());
    EXPECT_TRUE(r.feed(mouseMotion(330, 240, SDL_TOUCH_MOUSEID)).empty());
    // Nor are the fingers SDL could make from the mouse.
    EXPECT_TRUE(r.feed(finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f, SDL_MOUSE_TOUCHID)).empty());

    // Id 1 also shows that the ignored copies above took no id: had one of them been counted, this
    // finger would get 2.
    expectTouch(r.feed(finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f)), TouchPhase::Began, 1, {160, 480});
    expectTouch(r.feed(finger(SDL_FINGERMOTION, 9001, 0.5f, 0.5f)), TouchPhase::Moved, 0,
                {320, 480});
    expectTouch(r.feed(finger(SDL_FINGERUP, 9001, 0.5f, 0.5f)), TouchPhase::Ended, 0, {320, 480});
    EXPECT_TRUE(r.feed(finger(SDL_FINGERMOTION, 9001, 0.6f, 0.5f)).empty()) << "a lifted finger";
    // The freed id goes to the next finger; the second finger keeps its own.
    expectTouch(r.feed(finger(SDL_FINGERDOWN, 5, 0, 0)), TouchPhase::Began, 0, {0, 0});
    // Finger 77 still ends as 1, although id 0 was freed and given out again in the meantime.
    expectTouch(r.feed(finger(SDL_FINGERUP, 77, 0.25f, 0.5f)), TouchPhase::Ended, 1, {160, 480});
}

TEST(DesktopInput, BackKeysAreOnePressEach) {
    Recorder r;
    // No key-up is sent between the keys, so each fresh press has to count without one.
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK}) {
        auto got = r.feed(key(k));
        ASSERT_EQ(got.size(), 1u) << k;
        EXPECT_EQ(got[0].kind, Kind::Back);
        // The same key with the repeat flag set gives nothing, so holding Escape goes back once.
        EXPECT_TRUE(r.feed(key(k, 1)).empty()) << "key repeat is not another press";
    }
    EXPECT_TRUE(r.feed(key(SDLK_SPACE)).empty());
}

TEST(DesktopInput, LeavingTheWindowIsTheBackgroundOnceAndCancelsHeldFingers) {
    Recorder r;
    r.mapper.setSizes({640, 960}, {640, 960});
    // The mouse and a real finger are both down, which makes two touches to cancel.
    r.feed(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
    r.feed(finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));

    auto got = r.feed(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    // Both cancellations come before the Background action, so no touch is left open when the game
    // is told it is away.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].phase, TouchPhase::Cancelled);
    EXPECT_EQ(got[1].phase, TouchPhase::Cancelled);
    EXPECT_EQ(got[2].kind, Kind::Background);
    EXPECT_TRUE(r.mapper.inBackground());
    EXPECT_EQ(r.mapper.fingersDown(), 0u);

    // The window now has two reasons to be away, minimized and unfocused, but the second is not
    // reported again.
    EXPECT_TRUE(r.feed(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)).empty()) << "already away";
    EXPECT_TRUE(r.feed(key(SDLK_ESCAPE)).empty()) << "no back key from the background";
    // Undoes only the minimizing. Foreground waits until the focus is back as well.
    EXPECT_TRUE(r.feed(windowEvent(SDL_WINDOWEVENT_RESTORED)).empty()) << "still unfocused";
    got = r.feed(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, Kind::Foreground);
    // Cancelling also forgot the mouse press, so its late release has nothing to end.
    EXPECT_TRUE(r.feed(mouseButton(SDL_MOUSEBUTTONUP, 100, 100)).empty())
        << "the cancelled press does not end again";
}

TEST(DesktopInput, AWindowThatOnlyFlickersStaysInTheForeground) {
    Recorder r;
    // What X11 sends for a new window, and a message box taking the focus and giving it back.
    EXPECT_TRUE(
        r.batch({windowEvent(SDL_WINDOWEVENT_SHOWN), windowEvent(SDL_WINDOWEVENT_HIDDEN),
                 windowEvent(SDL_WINDOWEVENT_SHOWN), windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)})
            .empty());
    // The focus is lost and regained before settle runs, so neither change is reported.
    EXPECT_TRUE(r.batch({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
                         windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)})
                    .empty());
    EXPECT_FALSE(r.mapper.inBackground());
    // The same hidden event as in the first batch, now with nothing after it to undo it, does
    // become Background.
    auto got = r.batch({windowEvent(SDL_WINDOWEVENT_HIDDEN)});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, Kind::Background);
}

TEST(DesktopInput, WindowAndRendererEventsBecomeHostEvents) {
    Recorder r;
    // The window field matters only for SDL_WINDOWEVENT; the other rows leave it 0. Both renderer
    // resets lead to the same SurfaceLost.
    struct Case {
        Uint32 type;
        Uint8 window;
        Kind expected;
    } cases[] = {
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_SIZE_CHANGED, Kind::Resized},
        {SDL_RENDER_DEVICE_RESET, 0, Kind::SurfaceLost},
        {SDL_RENDER_TARGETS_RESET, 0, Kind::SurfaceLost},
        {SDL_QUIT, 0, Kind::Quit},
    };
    for (const Case& c : cases) {
        SDL_Event e{};
        e.type = c.type;
        // SDL_Event is a union whose members all begin with the type, so this write leaves the
        // type set above intact.
        e.window.event = c.window;
        auto got = r.feed(e);
        ASSERT_EQ(got.size(), 1u) << c.type;
        EXPECT_EQ(got[0].kind, c.expected) << c.type;
    }
}

}  // namespace
}  // namespace tdm::desktop
