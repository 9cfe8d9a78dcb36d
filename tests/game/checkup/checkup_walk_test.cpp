// The whole room, played through for each patient, ends in the patient's own storyline.
#include <gtest/gtest.h>

#include "tests/game/checkup/checkup_room.h"

using namespace checkup_test;

TEST(CheckUpWalk, EveryPatientLeavesForTheirOwnStoryline) {
    const struct {
        int patient;
        const char* storyline;
    } cases[] = {
        {1, "OperationScene"}, {2, "DirtScene"}, {3, "KidneyScene"}, {4, "TummyOperationScene"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.patient);
        Room room(c.patient);
        tdm::headless::walkthrough::completeCheckUp(room.d);
        EXPECT_EQ(room.d.sceneName(), c.storyline);
    }
}
