/*
 * Translates SDL events into InputActions in two stages. map takes one event at a time: touches,
 * back, quit and resize are appended at once, while changes of window state only set flags.
 * settle, called after a batch, combines the flags, reports a move to or from the background and
 * cancels contacts still down. Mouse and fingers share one pool of ids, and a contact keeps its id
 * from Began to Ended or Cancelled. Positions depend on the sizes last given to setSizes.
 */
#include "platform/desktop/input.h"

#include <algorithm>

namespace tdm::desktop {

void InputMapper::setSizes(Size window, Size pixels) {
    window_ = window;
    pixels_ = pixels;
}

Vec2 InputMapper::fromWindow(float x, float y) const {
    // A 640 by 960 window with 1280 by 1920 pixels gives a factor of 2, so (100, 50) becomes (200,
    // 100). A window size of zero gives factor 1 instead of a division by zero.
    float sx = window_.width > 0 ? pixels_.width / window_.width : 1;
    float sy = window_.height > 0 ? pixels_.height / window_.height : 1;
    return {x * sx, y * sy};
}

Vec2 InputMapper::fromNormalised(float x, float y) const {
    // SDL reports fingers as fractions of the window, so the window's own size plays no part:
    // (0.5, 0.25) on 640 by 960 pixels is (320, 240).
    return {x * pixels_.width, y * pixels_.height};
}

// Fingers get the smallest free id, as a phone numbers them: one finger, or the mouse, is 0.
int InputMapper::takeId() {
    // ids_ is in order of arrival, not sorted, so each candidate is looked up from 0: with 0 and 2
    // in use, the next is 1.
    int id = 0;
    while (std::find(ids_.begin(), ids_.end(), id) != ids_.end()) ++id;
    ids_.push_back(id);
    return id;
}

void InputMapper::releaseId(int id) {
    ids_.erase(std::remove(ids_.begin(), ids_.end(), id), ids_.end());
}

// Reports the last stored positions, since no event brings new ones. Because the contacts are
// forgotten here, a release that SDL sends later finds nothing down and is dropped, so no touch is
// both cancelled and ended.
void InputMapper::cancelAll(std::vector<InputAction>& out) {
    if (mouseDown_) {
        out.push_back({InputAction::Kind::Touch, TouchPhase::Cancelled, {mouseId_, mouseAt_}});
        releaseId(mouseId_);
        mouseDown_ = false;
    }
    for (const auto& [finger, state] : fingers_) {
        out.push_back(
            {InputAction::Kind::Touch, TouchPhase::Cancelled, {state.first, state.second}});
        releaseId(state.first);
    }
    fingers_.clear();
}

void InputMapper::settle(std::vector<InputAction>& out) {
    // One flag is enough to be away: a window both minimised and unfocused stays in the background
    // after it is restored, until the focus returns too.
    bool away = minimised_ || hidden_ || unfocused_ || appAway_;
    // A window hidden and shown again within one batch ends up equal here, and nothing is
    // reported.
    if (away == background_) return;
    background_ = away;
    if (away) {
        // A phone cancels the fingers of an app that leaves the screen; so do we, or a press
        // held while minimising would stay down for ever.
        cancelAll(out);
        out.push_back({InputAction::Kind::Background});
    } else {
        out.push_back({InputAction::Kind::Foreground});
    }
}

void InputMapper::map(const SDL_Event& e, std::vector<InputAction>& out) {
    using Kind = InputAction::Kind;
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            out.push_back({Kind::Quit});
            return;

        case SDL_MOUSEBUTTONDOWN:
            // Touch screens also send mouse events made from the fingers; the fingers count.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            // A second press while one is held is ignored. background_ changes only in settle, so
            // a press that follows a focus loss in the same batch still begins here, and settle
            // then cancels it.
            if (mouseDown_ || background_) return;
            mouseDown_ = true;
            mouseId_ = takeId();
            mouseAt_ = fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            out.push_back({Kind::Touch, TouchPhase::Began, {mouseId_, mouseAt_}});
            return;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return;
            mouseAt_ = fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            out.push_back({Kind::Touch, TouchPhase::Moved, {mouseId_, mouseAt_}});
            return;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            if (!mouseDown_) return;
            mouseDown_ = false;
            mouseAt_ = fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            out.push_back({Kind::Touch, TouchPhase::Ended, {mouseId_, mouseAt_}});
            releaseId(mouseId_);
            return;

        case SDL_FINGERDOWN: {
            // Fingers SDL makes up from the mouse would come twice.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || background_) return;
            // A repeated down for a known finger would take a second id and overwrite the first,
            // which could then never be released.
            if (fingers_.count(e.tfinger.fingerId)) return;
            int id = takeId();
            Vec2 at = fromNormalised(e.tfinger.x, e.tfinger.y);
            fingers_[e.tfinger.fingerId] = {id, at};
            out.push_back({Kind::Touch, TouchPhase::Began, {id, at}});
            return;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            auto it = fingers_.find(e.tfinger.fingerId);
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || it == fingers_.end()) return;
            Vec2 at = fromNormalised(e.tfinger.x, e.tfinger.y);
            // The place is kept because cancelAll has to report it if the finger never lifts.
            it->second.second = at;
            bool up = e.type == SDL_FINGERUP;
            out.push_back(
                {Kind::Touch, up ? TouchPhase::Ended : TouchPhase::Moved, {it->second.first, at}});
            if (up) {
                // The id is read from the map entry, so it must be released before the entry is
                // erased.
                releaseId(it->second.first);
                fingers_.erase(it);
            }
            return;
        }

        case SDL_KEYDOWN:
            if (e.key.repeat) return;  // a held key is one press, not a dialog per repeat
            switch (e.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_BACKSPACE:
                case SDLK_AC_BACK:
                    if (!background_) out.push_back({Kind::Back});
                    return;
                default:
                    return;
            }

        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimised_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                // A minimised window can come back maximised, so this event ends the minimised
                // state as well.
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimised_ = false;
                    break;
                case SDL_WINDOWEVENT_HIDDEN:
                    hidden_ = true;
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                    hidden_ = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    unfocused_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    unfocused_ = false;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // Only a notice: window_ and pixels_ keep their old values until setSizes is
                    // called, and positions mapped before that use the old scale.
                    out.push_back({Kind::Resized});
                    return;
                default:
                    return;
            }
            return;

        case SDL_APP_WILLENTERBACKGROUND:
            // Kept apart from the window flags, so the app's return does not undo a window that is
            // still minimised or hidden.
            appAway_ = true;
            return;
        case SDL_APP_DIDENTERFOREGROUND:
            appAway_ = false;
            return;

        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            out.push_back({Kind::SurfaceLost});
            return;

        default:
            return;
    }
}

}  // namespace tdm::desktop
