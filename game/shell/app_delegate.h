// The application delegate: configures the display once and starts the title scene; pauses
// and resumes the game when the host goes to the background and comes back.
#pragma once

#include "engine/core/director.h"

namespace tandrimo {

class AppDelegate : public tdm::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    // What the foreground may resume: music a scene had paused itself (the X-ray's scan) stays
    // paused. A second report of the background before the foreground changes nothing.
    bool inBackground_ = false;
    bool musicWasPlaying_ = false;
};

}  // namespace tandrimo
