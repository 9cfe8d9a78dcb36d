// How a host starts the game: the renderer initialisation of the phone host, which every host
// (desktop window, headless driver, the Java host's library) calls the same way.
#pragma once

namespace tandrimo {

// Called each time the host has a new drawing surface, with its size in pixels. The first call
// of the process creates the application delegate and starts the title scene; later calls only
// restore drawing resources, keeping the running scene.
void rendererInit(int width, int height);

// Back to the state of a process that has just started: no delegate, the progress flags at
// their initial values. The headless driver calls this so each driver is a fresh process.
void resetProcess();

}  // namespace tandrimo
