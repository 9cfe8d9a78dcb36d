// The booted-scene fixture's lookup: a node the scene does not show fails the test that asked
// for it, by name, and the test goes on without crashing the test program.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "game/storylines/kidney/stich_scene.h"
#include "tests/game/booted_scene.h"

TEST(BootedScene, AMissingNodeFailsTheTestByNameAndIsSafeToUse) {
    scene_test::BootedScene<tandrimo::StichScene> s;
    tdm::Node* found = nullptr;
    EXPECT_NONFATAL_FAILURE(found = s.one("no/such.png", 3), "no/such.png with tag 3");
    ASSERT_NE(found, nullptr);
    // What scene tests do with a node: read it, move it, look at its tip.
    found->setPosition(10, 10);
    EXPECT_EQ(found->children().size(), 1u);
    EXPECT_NE(s.one("bodycutscene/bg.png"), found);
}
