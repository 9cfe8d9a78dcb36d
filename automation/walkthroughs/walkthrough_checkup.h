// Plays the check-up room through the headless driver the way a player would: every tool is
// found by its picture, dragged to where its target really is, and each step waits for the
// room's own scripts to finish. Used by the check-up tests, the storyline walkthroughs and
// `tandrimo autoplay`.
//
//   tandrimo::Selection::charSelected = 3;
//   d.bootScene(tandrimo::CheckUpScene::scene());
//   walkthrough::completeCheckUp(d);  // all ten examinations, the X-ray, then the next button
//   EXPECT_EQ(d.sceneName(), "KidneyScene");
//
// Every step throws walkthrough::Stuck, saying what it could not find or what did not happen
// in time, rather than walking on in a room that has gone wrong.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "automation/walkthroughs/walkthrough.h"

namespace tdm::headless::walkthrough::checkup {

// --- looking -----------------------------------------------------------------------------------

// The one node showing `image`; throws when there is none. With several, the first in tree order.
tdm::Node* node(const Driver& d, std::string_view image);
// The nodes showing `image` that sit directly on the room's layer (not inside a tool).
std::vector<tdm::Node*> onLayer(const Driver& d, std::string_view image);
// A node's position in design points.
tdm::Vec2 worldPosition(const tdm::Node* n);

// --- the column --------------------------------------------------------------------------------

// Waits for page 1 to slide in.
void waitForIntro(Driver& d);
// Turns the column to page 1 or 2 (nothing when it already shows) and waits for it to settle.
void showPage(Driver& d, int page);
// The icon of a tool button ("checkup scene/buttons/stethoscope.png"), after turning to its page.
tdm::Node* buttonIcon(Driver& d, std::string_view icon);

// --- the examinations, each from an idle room to its tool back on its button ------------------

void listenToHeart(Driver& d);    // stethoscope onto the pulsing point
void takeTemperature(Driver& d);  // thermometer into the mouth
void giveOxygen(Driver& d);       // mask onto the mouth, then the machine's on-button
void putInEyeDrops(Driver& d);    // left eye, then right eye (also marks the drop sound)
void wipeTears(Driver& d);        // tissue button, tissue box, wipe (after the eye drops)
void recordEcg(Driver& d);        // ECG button, then its 5.5 s reading
void pluckThorns(Driver& d, bool tweezers);  // every thorn of the list into the dish
void applyBandage(Driver& d, int design = 1);
// The two extras, which mark nothing but the drop sound (cream).
void applyCream(Driver& d);
void giveInjection(Driver& d);

// A touch that begins and ends on a bare part of the room: the check that calls in the X-ray
// button runs at touch ends.
void touchNothing(Driver& d);
// The ten examinations in a row, then the touch end that calls in the X-ray button.
void allExaminations(Driver& d);
// With the X-ray button in: press it, pull the handle, wait for the next button.
void takeXray(Driver& d);
void tapNext(Driver& d);

}  // namespace tdm::headless::walkthrough::checkup
