/*
 * Answers the game's static host calls on a desktop. callStatic matches class, method and
 * signature, then shows the exit dialog, logs an advertising request or passes an address to
 * openURL. An address reaches the browser only after isWebAddress has accepted it and grownUpCheck
 * has been answered correctly. DesktopHost asks, opens, quits and logs through DesktopServices;
 * SdlDesktopServices does this with SDL and stderr, and its message box blocks until it is
 * answered.
 */
#include "platform/desktop/desktop_host.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace tdm::desktop {
namespace {

constexpr std::string_view kNoArgs = "()V";
constexpr std::string_view kStringArg = "(Ljava/lang/String;)V";

// An address as it can safely appear in a log line: anything unprintable shown as \xNN.
std::string printable(std::string_view s) {
    std::string out;
    // Unsigned bytes matter where char is signed: 0xe9 would turn negative and print as ffffffe9
    // instead of \xe9. A newline becomes \x0a; four characters and the terminator fit in buf.
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    return out;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    // The length test must come first, because std::equal reads prefix.size() characters from s.
    return s.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

bool isWebAddress(std::string_view address) {
    std::string_view rest;
    if (startsWithNoCase(address, "https://"))
        rest = address.substr(8);
    else if (startsWithNoCase(address, "http://"))
        rest = address.substr(7);
    else
        return false;
    // The whole address is tested, not only the host, so a space or newline in the path or query
    // refuses it too.
    for (unsigned char c : address)
        if (c <= 0x20 || c >= 0x7f) return false;
    // The host part: up to the first path, query or fragment; it must not be empty.
    size_t end = rest.find_first_of("/?#");
    std::string_view host = rest.substr(0, end);
    if (size_t at = host.rfind('@'); at != std::string_view::npos) host = host.substr(at + 1);
    return !host.empty() && host.front() != ':';
}

// --- the SDL services ----------------------------------------------------------------------------

std::optional<int> SdlDesktopServices::ask(std::string_view title, std::string_view message,
                                           const std::vector<std::string>& buttons) {
    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < buttons.size(); ++i) {
        // Button 0 is the harmless answer; Escape gives it. Return gives nothing, so a key
        // pressed at random never leaves the game or opens a page.
        Uint32 flags = i == 0 ? SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT : 0;
        // SDL gets pointers into the caller's strings, so they must stay unchanged until the box
        // closes. The button id is the index, which is what ask returns.
        data.push_back({flags, static_cast<int>(i), buttons[i].c_str()});
    }
    // A string_view need not end in a null, but SDL reads C strings; these copies live until the
    // box is done.
    std::string t(title), m(message);
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = window_;
    box.title = t.c_str();
    box.message = m.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int pressed = -1;
    int shown = SDL_ShowMessageBox(&box, &pressed);
    // The box is modal: presses on the game window while it was up are not the game's, as a
    // phone's dialog keeps touches from the activity behind it. Releases stay, so a press
    // that began before the box still ends.
    SDL_PumpEvents();
    for (Uint32 type : {SDL_KEYDOWN, SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEWHEEL,
                        SDL_FINGERDOWN, SDL_FINGERMOTION})
        SDL_FlushEvent(type);
    if (shown != 0) {
        log(std::string("cannot show a message box: ") + SDL_GetError());
        return std::nullopt;
    }
    // A box closed without a button leaves pressed at -1, which is outside the index range and
    // becomes nullopt.
    if (pressed < 0 || pressed >= static_cast<int>(buttons.size())) return std::nullopt;
    return pressed;
}

bool SdlDesktopServices::openInBrowser(const std::string& address) {
    if (SDL_OpenURL(address.c_str()) == 0) return true;
    log(std::string("cannot open the browser: ") + SDL_GetError());
    return false;
}

void SdlDesktopServices::quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    // SDL copies the event into its queue, so a local is enough. InputMapper::map later turns it
    // into a Quit action, the same path as closing the window.
    SDL_PushEvent(&e);
}

void SdlDesktopServices::log(std::string_view line) {
    std::fprintf(stderr, "tandrimo: %.*s\n", static_cast<int>(line.size()), line.data());
}

// --- the host ------------------------------------------------------------------------------------

DesktopHost::DesktopHost(DesktopServices& services, unsigned seed)
    : services_(services), sums_(seed == 0 ? 1 : seed) {}

// True means the call was recognised, not that it had an effect: a refused address or a "Stay"
// still gives true. A known method with another signature counts as unknown.
bool DesktopHost::callStatic(std::string_view classPath, std::string_view method,
                             std::string_view signature, std::optional<std::string_view> arg) {
    if (classPath == kHostClass) {
        if (method == "showExitDialog" && signature == kNoArgs) {
            showExitDialog();
            return true;
        }
        if (method == "showChartBoostInterstital" && signature == kStringArg) {
            services_.log("interstitial \"" + printable(arg.value_or("")) +
                          "\" asked for (no advertising on the desktop)");
            return true;
        }
        if (method == "startAirPushAds" && signature == kNoArgs) {
            services_.log("push advertising asked for (no advertising on the desktop)");
            return true;
        }
    } else if (classPath == kActivityClass) {
        if (method == "openURL" && signature == kStringArg) {
            openURL(arg);
            return true;
        }
    }
    return false;
}

void DesktopHost::showExitDialog() {
    auto answer = services_.ask("Tandrimo", "Leave the game?", {"Stay", "Leave"});
    // An empty answer never equals 1, so a box that was closed or failed to show keeps the game
    // running.
    if (answer == 1) services_.quit();
}

void DesktopHost::openURL(std::optional<std::string_view> address) {
    if (!address || !isWebAddress(*address)) {
        services_.log("not opening \"" + printable(address.value_or("")) +
                      "\": only http and https addresses are opened");
        return;
    }
    if (!grownUpCheck()) {
        // isWebAddress has already limited the address to printable ASCII, so it is logged here
        // without printable().
        services_.log("not opening " + std::string(*address) +
                      ": the grown-ups' sum was not answered");
        return;
    }
    services_.openInBrowser(std::string(*address));
}

bool DesktopHost::grownUpCheck() {
    // Two two-digit numbers whose units carry: beyond a small child, easy for a parent.
    std::uniform_int_distribution<int> tens(1, 3), unitsA(3, 9);
    // The units of a set the lowest units of b: with 3, b ends in 7 to 9, so the units add up to
    // at least 10. For 23 + 18 the answers offered are 41, 51 and 40.
    int ua = unitsA(sums_);
    std::uniform_int_distribution<int> unitsB(10 - ua, 9);
    int a = tens(sums_) * 10 + ua;
    int b = tens(sums_) * 10 + unitsB(sums_);
    int sum = a + b;
    std::array<int, 3> answers{sum, sum + 10, sum - 1};
    // Only the sums are shuffled; "Cancel" is added afterwards so that it stays at index 0, the
    // button Escape presses.
    std::shuffle(answers.begin(), answers.end(), sums_);
    std::vector<std::string> buttons{"Cancel"};
    for (int n : answers) buttons.push_back(std::to_string(n));
    auto pressed = services_.ask(
        "For grown-ups",
        "This opens a web page.\nWhat is " + std::to_string(a) + " + " + std::to_string(b) + "?",
        buttons);
    // The order of the tests matters: no answer and Cancel are ruled out before the index is used.
    // The three sums always differ, so just one button passes.
    return pressed && *pressed > 0 && buttons[static_cast<size_t>(*pressed)] == std::to_string(sum);
}

}  // namespace tdm::desktop
