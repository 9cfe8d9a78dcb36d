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
};

}  // namespace tandrimo
