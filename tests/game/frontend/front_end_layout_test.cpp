// The title, selection and ending scenes against the design's layout: every button and patient
// where the design puts it, and the play and home buttons' hit boxes at their spots.
#include <gtest/gtest.h>

#include "game/frontend/last_scene.h"
#include "game/frontend/main_scene.h"
#include "game/frontend/selection.h"
#include "tests/game/layout_table.h"

using namespace scene_test;
using namespace tandrimo;
using tdm::Vec2;

namespace {

struct EndingOfPatientThree {
    static tdm::RefPtr<tdm::Scene> scene() {
        Selection::charSelected = 3;
        return LastScene::scene();
    }
};

TEST(MainSceneLayout, ButtonsStandWhereTheDesignPutsThem) {
    BootedScene<MainScene> title;
    expectLayout(title, {
                            {"main/name.png", frac(0.417383f, 0.778877f)},
                            {"main/play.png", frac(0.220833f, 0.180168f)},
                            {"main/RateUs.png", frac(0.1375f, 0.070703f)},
                            {"main/morefun.png", frac(0.309375f, 0.070703f)},
                            {"main/velmora.png", frac(0.92f, 0.05f), 4, 0, "*"},
                        });
}

TEST(SelectionLayout, PatientsStandOnTheirPlaces) {
    BootedScene<Selection> carousel;
    expectLayout(
        carousel,
        {
            {"selection/1.png", frac(0.603125f, 0.483333f), {}, 0, {}, {}, Vec2{0.7f, 0.7f}, 1},
            {"selection/2.png", frac(0.825f, 0.395833f), {}, 0, {}, {}, Vec2{0.7f, 0.7f}, 3},
            {"selection/3.png", frac(0.175f, 0.45f), {}, 0, {}, {}, Vec2{0.7f, 0.7f}, 2},
            {"selection/4.png", frac(0.501875f, 0.429167f), {}, 0, {}, {}, Vec2{1, 1}, 2},
        });
    carousel.d.wait(0.7);  // the heading has slid in and squashed
    expectLayout(carousel,
                 {{"selection/text.png", frac(0.5f, 0.813668f), {}, 0, {}, {}, Vec2{1, 1}}});
}

TEST(LastSceneLayout, PatientNurseAndButtonsStandWhereTheDesignPutsThem) {
    BootedScene<EndingOfPatientThree> ending;
    expectLayout(ending, {
                             {"last scene/c-3.png", frac(0.553678f, 0.432837f)},
                             {"last scene/nurse.png", frac(0.291178f, 0.455754f)},
                             {"main/home.png", frac(0.875834f, 0.820337f)},
                             {"main/RateUs.png", frac(0.875834f, 0.707369f)},
                             {"main/morefun.png", frac(0.875834f, 0.607369f)},
                         });
}

// Play (title) and home (ending) are point-in-box tests on their own boxes: a touch on the
// design's spot changes the scene, one just beyond the box does not.
TEST(FrontEndLayout, PlayAndHomeHitAtTheirSpotsAndMissJustOutside) {
    struct Case {
        const char* where;
        Vec2 off;  // from the spot, in halves of the button's box
        bool hits;
    };
    const Case cases[] = {{"on the spot", {0, 0}, true},
                          {"just right of the box", {1.1f, 0}, false},
                          {"just above the box", {0, 1.1f}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        {
            BootedScene<MainScene> title;
            tdm::Node* play = title.one("main/play.png");
            const tdm::Size box = play->boundingBox().size;  // pulses between 0.8 and 1.0
            title.down(frac(0.220833f, 0.180168f) +
                       Vec2(c.off.x * box.width / 2, c.off.y * box.height / 2));
            title.d.step();
            EXPECT_EQ(title.d.sceneName(), c.hits ? "Selection" : "MainScene") << "play";
        }
        {
            BootedScene<EndingOfPatientThree> ending;
            const tdm::Size box = ending.one("main/home.png")->boundingBox().size;
            ending.down(frac(0.875834f, 0.820337f) +
                        Vec2(c.off.x * box.width / 2, c.off.y * box.height / 2));
            ending.d.step();
            EXPECT_EQ(ending.d.sceneName(), c.hits ? "Selection" : "LastScene") << "home";
        }
    }
}

}  // namespace
