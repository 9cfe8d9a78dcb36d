// The host's services on a desktop: the exit dialog as a native message box, no advertising,
// and links opened in the system browser only for web addresses and only after a grown-up
// has answered a sum a small child is unlikely to know.
#pragma once

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/host_bridge.h"

struct SDL_Window;

namespace tdm::desktop {

// What the host needs from the desktop, apart so that tests can answer the questions.
class DesktopServices {
public:
    virtual ~DesktopServices() = default;
    // A question with buttons; the index of the button pressed, or nothing when the box was
    // closed or could not be shown.
    virtual std::optional<int> ask(std::string_view title, std::string_view message,
                                   const std::vector<std::string>& buttons) = 0;
    // Hands a checked address to the system browser; false when that failed.
    virtual bool openInBrowser(const std::string& address) = 0;
    virtual void quit() = 0;
    virtual void log(std::string_view line) = 0;
};

// Message boxes through SDL, links through SDL_OpenURL (which starts the browser directly,
// never through a shell), quitting by posting SDL_QUIT, log lines to stderr.
class SdlDesktopServices : public DesktopServices {
public:
    // The boxes are shown over this window (none: on their own).
    void setWindow(SDL_Window* window) { window_ = window; }
    std::optional<int> ask(std::string_view title, std::string_view message,
                           const std::vector<std::string>& buttons) override;
    bool openInBrowser(const std::string& address) override;
    void quit() override;
    void log(std::string_view line) override;

private:
    SDL_Window* window_ = nullptr;
};

// True for an http or https address with a host and nothing a browser launcher could take
// for something else: no spaces, control characters or non-ASCII bytes.
bool isWebAddress(std::string_view address);

class DesktopHost : public HostBridge {
public:
    static constexpr std::string_view kHostClass = "com/quinfell/tandrimo/Tandrimo";
    static constexpr std::string_view kActivityClass = "com/quinfell/tandrimo/TandrimoActivity";

    // `services` is not owned. The grown-ups' sums come from their own generator, never from
    // the game's lrand48, whose sequence the scenes depend on.
    explicit DesktopHost(DesktopServices& services, unsigned seed = std::random_device{}());

    bool callStatic(std::string_view classPath, std::string_view method, std::string_view signature,
                    std::optional<std::string_view> arg) override;

private:
    void showExitDialog();
    void openURL(std::optional<std::string_view> address);
    bool grownUpCheck();

    DesktopServices& services_;
    std::minstd_rand sums_;
};

}  // namespace tdm::desktop
