// Turns SDL's window events into what a phone host would tell the game: fingers (the mouse is
// one more finger), the back key, going to the background and coming back, a new surface size.
// Plain data out, so the window loop stays a loop and the mapping can be tested on its own.
#pragma once

#include <SDL.h>

#include <map>
#include <vector>

#include "engine/core/director.h"

namespace tdm::desktop {

struct InputAction {
    enum class Kind {
        Touch,        // one finger: phase, id and where, in view pixels
        Back,         // the back key
        Background,   // minimised, hidden or the window lost
        Foreground,   // and back again
        Resized,      // the drawable changed size: pixels() has the new one
        SurfaceLost,  // the drawing context was reset: textures must be made again
        Quit,
    };
    Kind kind;
    TouchPhase phase = TouchPhase::Began;
    TouchInput touch;
};

class InputMapper {
public:
    // The window's size in its own coordinates (mouse positions) and in pixels (the drawing
    // surface, the view the game's touches are in). They differ on high-density screens.
    void setSizes(Size window, Size pixels);
    Size pixels() const { return pixels_; }

    // Appends what one SDL event means for the game (often nothing).
    void map(const SDL_Event& event, std::vector<InputAction>& out);
    // After a batch of events: reports going to the background or coming back, when the window
    // ended the batch in another state than it began. A window that only flickers (X11 hides
    // and shows a new window at once; a message box takes the focus and gives it back) stays.
    void settle(std::vector<InputAction>& out);

    bool inBackground() const { return background_; }
    size_t fingersDown() const { return fingers_.size() + (mouseDown_ ? 1 : 0); }

private:
    Vec2 fromWindow(float x, float y) const;
    Vec2 fromNormalised(float x, float y) const;
    int takeId();
    void releaseId(int id);
    void cancelAll(std::vector<InputAction>& out);

    Size window_{640, 960}, pixels_{640, 960};
    std::map<SDL_FingerID, std::pair<int, Vec2>> fingers_;  // SDL finger -> game id, last place
    bool mouseDown_ = false;
    int mouseId_ = 0;
    Vec2 mouseAt_;
    std::vector<int> ids_;  // game ids in use
    bool minimised_ = false, hidden_ = false, unfocused_ = false, appAway_ = false;
    bool background_ = false;
};

}  // namespace tdm::desktop
