// What one scene leaves for another: the progress flags and the process-wide variables that
// belong to single scenes. They live for the whole process, start from their initial values at
// each start of the process, and are never saved.
//
// The flags shared between scenes are static members of the scene that owns them:
//   Selection::charSelected            the chosen patient, 1 to 4 (0 until the first choice)
//   TargetShowScene::flagtarget1..3    the tummy mini-games not yet started
//   Xray::xray, Xray::point            the X-ray picture and the corner of its window
// Those that belong to one scene alone are plain globals, declared here.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tandrimo {

// The leg opening scene's one-shot guard of its closing step (0 at each of its set-ups).
extern int abc;
// The tummy stitching scene's stitching-sound handle and next stitch point (0 at set-up).
extern int stichingsound;
extern int stichingpointindex;
// The handle of the looped rubbing sound of the tummy operation scene.
extern int rubsound;

// Back to the values every process starts with.
void resetProgress();

// Every flag and variable by its name in the code, with its value as JSON text
// ("3", "true", "null", "[120,700]"), for `tandrimo run`'s `flags` command.
std::vector<std::pair<std::string, std::string>> progressFlags();

}  // namespace tandrimo
