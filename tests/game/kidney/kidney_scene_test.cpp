// The kidney scene: the skin marker's five dashes, the tongs' disinfecting, the scalpel's four
// cuts by its tip, the bovie sealing the blood spots, and the fade to the clamp scene.
#include "game/storylines/kidney/kidney_scene.h"

#include <algorithm>

#include "tests/game/kidney/kidney_support.h"

using namespace kidney_test;
using tandrimo::KidneyScene;

namespace {

constexpr const char* kLine = "bodycutscene/single line marker.png";

// The base boots the scene before these members are set, which is why they can look up nodes in
// their initialisers. The pointers do not own the nodes and must not be used once the scene is
// gone.
struct Kidney : Booted<KidneyScene> {
    Node* marker = one("bodycutscene/marker-base.png");
    // Index 0 is the highest dash and index 4 the lowest; the tests pass these indices to cutAt.
    std::vector<Node*> lines = onLayer(kLine);
    Node* tongs = one("bodycutscene/tongs.png");
    Node* scalpel = one("bodycutscene/scalpel.png");
    Node* bovie = one("bodycutscene/bovie.png");
    Node* pointer = one("bodycutscene/hand.png");
    std::vector<Node*> stages = {one("bodycutscene/cut/1.png"), one("bodycutscene/cut/2.png"),
                                 one("bodycutscene/cut/3.png"), one("bodycutscene/cut/4.png")};
    // Blood spots 1 to 7, in the scene's order.
    std::vector<Node*> spots() const {
        // Looks only at the layer's own sprites, because the tip markers on the scalpel and the
        // bovie use the picture of spots 2 and 5.
        auto ones = onLayer("bodycutscene/1.png");
        auto twos = onLayer("bodycutscene/2.png");
        auto threes = onLayer("bodycutscene/3.png");
        // The last two spots share picture 3, so the order breaks its pattern there: spot 6 is
        // threes[1] and spot 7 is threes[2].
        return {ones[0], twos[0], threes[0], ones[1], twos[1], threes[1], threes[2]};
    }
    std::vector<bool> linesShown() const {
        std::vector<bool> out;
        for (Node* l : lines) out.push_back(l->isVisible());
        return out;
    }
    std::vector<bool> stagesShown() const {
        std::vector<bool> out;
        for (Node* s : stages) out.push_back(s->isVisible());
        return out;
    }
    std::vector<int> spotOpacities() const {
        // Spots are judged by opacity, not visibility: 0 is not yet bleeding or sealed, 255 is
        // fully welled up, and anything between is a fade under way.
        std::vector<int> out;
        for (Node* s : spots()) out.push_back(s->opacity());
        return out;
    }
    // Up to the scalpel, held (turned to cut).
    void holdScalpel() {
        // Both earlier steps must be finished, or the scalpel is still hidden and cannot be picked
        // up.
        walk::kidney::markSkin(d);
        walk::kidney::disinfectSkin(d);
        // Pressed and not lifted, so the moves that follow steer the scalpel.
        down(centre(scalpel));
    }
    // Works out the finger's place anew on each call from the scalpel as it stands, so
    // holdScalpel() must have run first. The line is counted from 0.
    void cutAt(int line) { move(fingerForTip(scalpel, lines[line]->position())); }
};

}  // namespace

TEST(KidneyScene, SetUpStartsTheStorylineMusicWithOnlyTheMarkerOut) {
    Kidney k;
    auto& all = k.d.events().all();
    std::vector<std::string> audio;
    // Music and effects go into one list, so the check covers their order across both kinds.
    for (const Event& e : all)
        if (e.kind == Event::Kind::Music || e.kind == Event::Kind::Effect)
            audio.push_back(e.op + " " + e.path);
    // Everything is silenced before the new track starts. An event without a path still gets the
    // separating space, hence the trailing blanks.
    EXPECT_EQ(audio, (std::vector<std::string>{"stop_all ", "stop ",
                                               "play sounds/knee surgery background.wav"}));
    EXPECT_TRUE(k.d.audio().musicPlaying());

    EXPECT_TRUE(k.marker->isVisible());
    EXPECT_TRUE(k.pointer->isVisible());
    for (Node* tool : {k.tongs, k.scalpel, k.bovie}) EXPECT_FALSE(tool->isVisible());
    EXPECT_EQ(k.linesShown(), std::vector<bool>(5, false));
    EXPECT_EQ(k.spotOpacities(), std::vector<int>(7, 0));
    EXPECT_EQ(k.one("bodycutscene/liquidspread.png")->opacity(), 0);
}

TEST(KidneyScene, MarkerShowsTheFirstHiddenLineItCrossesOnePerMove) {
    Kidney k;
    k.down(centre(k.marker));
    EXPECT_FALSE(k.pointer->isVisible());

    // Far from the cutting line the marker follows the finger and draws nothing.
    k.move({560, 200});
    expectNear(k.marker->position(), {560, 200});
    EXPECT_EQ(k.linesShown(), std::vector<bool>(5, false));

    // Held on the third dash its box also crosses the second and the fourth: one line per move,
    // in order, and never one it does not cross.
    Vec2 third = k.lines[2]->position();
    using Shown = std::vector<bool>;
    // Each move scans from the first dash and stops at the first hidden one that the marker
    // crosses: the second, then the third, then the fourth. The last row repeats because nothing
    // hidden is left under the marker.
    for (const Shown& expected :
         {Shown{false, true, false, false, false}, Shown{false, true, true, false, false},
          Shown{false, true, true, true, false}, Shown{false, true, true, true, false}}) {
        k.move(third);
        EXPECT_EQ(k.linesShown(), expected);
    }
}

TEST(KidneyScene, MarkerStepEndsOnTheMoveAfterTheFifthLine) {
    Kidney k;
    k.down(centre(k.marker));
    // One move per dash is enough when taken from the top: at each dash the ones above are already
    // shown, so the first hidden one crossed is the dash itself.
    for (Node* line : k.lines) k.move(line->position());
    EXPECT_EQ(k.linesShown(), std::vector<bool>(5, true));
    EXPECT_FALSE(k.tongs->isVisible()) << "the move that showed the fifth line ended the step";
    EXPECT_EQ(k.marker->tag(), 1);

    Vec2 last = k.lines[4]->position();
    // The step ends only on a move that finds all five dashes already shown, so one more is
    // needed. Five units down keeps it near the last dash.
    k.move(last + Vec2(0, -5));
    EXPECT_TRUE(k.tongs->isVisible());
    EXPECT_TRUE(k.pointer->isVisible());
    EXPECT_NE(k.marker->tag(), 1);
    k.up(last);
    // The marker slides 700 units to the left in about a second, which takes it from x 259 to
    // about -441, off the screen.
    k.d.wait(1.1);
    EXPECT_NEAR(k.marker->positionX(), last.x - 700, 0.01f);
    // Let go, it stays where it went.
    k.down({300, 300});
    // With the step over, the marker no longer follows the finger, so this drag must leave it
    // where it slid to.
    k.move({310, 310});
    EXPECT_NEAR(k.marker->positionX(), last.x - 700, 0.01f);
}

TEST(KidneyScene, LiftingTheFingerDoesNotDropAHeldTool) {
    Kidney k;
    k.down(centre(k.marker));
    // The up event does not clear the held state; the tool is let go when its step ends. Tests
    // that lift the finger between steps rely on this.
    k.up(centre(k.marker));
    // A new touch anywhere, not on the marker: its first move brings the marker back.
    k.down({100, 100});
    k.move({120, 110});
    expectNear(k.marker->position(), {120, 110});
}

TEST(KidneyScene, TongsPickTheCottonDipItAndDisinfectAtTheThirdLine) {
    Kidney k;
    walk::kidney::markSkin(k.d);
    // The cotton in the tongs uses the same picture, but it is a child of the tongs, so the
    // layer's first match is the one on the tray.
    Node* trayCotton = k.onLayer("bodycutscene/cotton-ball-clean.png").at(0);
    // The dipped cotton is child 0 and the clean one child 1. The asserts below stop the test if
    // that order changes, before the two can be mixed up.
    Node* clean = k.tongs->children()[1].get();
    Node* dipped = k.tongs->children()[0].get();
    ASSERT_EQ(Driver::imageOf(clean), "bodycutscene/cotton-ball-clean.png");
    ASSERT_EQ(Driver::imageOf(dipped), "bodycutscene/cotton-ball-dipped.png");
    Node* spread = k.one("bodycutscene/liquidspread.png");

    k.down(centre(k.tongs));
    EXPECT_EQ(k.tongs->tag(), 1);
    EXPECT_EQ(k.tongs->rotation(), -125);
    // An idle tool pulses to draw the eye, and that action must be gone once it is held.
    EXPECT_EQ(k.tongs->numberOfRunningActions(), 0u) << "the pulse stops in the hand";

    // The order matters from here: cotton from the tray, then the dip, then the skin. Each move
    // puts the tongs on the next target.
    k.move(centre(trayCotton));
    EXPECT_FALSE(trayCotton->isVisible());
    EXPECT_TRUE(clean->isVisible());
    // Dipping only swaps which of the two children is visible; no sprite is created or moved.
    k.move(centre(k.one("bodycutscene/dissinfectent-liquid.png")));
    EXPECT_TRUE(dipped->isVisible());
    EXPECT_FALSE(clean->isVisible());
    EXPECT_EQ(k.played("sounds/dipsound.mp3"), 1u);

    k.move(k.lines[2]->position());
    EXPECT_FALSE(k.pointer->isVisible());
    EXPECT_EQ(k.played("sounds/piperemovesound.mp3"), 1u);
    // Five units from the dash still counts as touching it, so this move would start the step
    // again if it were not guarded. It also shows that the tongs follow the finger during the
    // step.
    Vec2 heldAt = k.lines[2]->position() + Vec2(0, 5);
    k.move(heldAt);
    EXPECT_EQ(k.played("sounds/piperemovesound.mp3"), 1u) << "the step starts once";

    k.d.wait(2);
    EXPECT_EQ(spread->opacity(), 255);
    // 3.8 s into the step the scalpel must still be hidden, and at 4.1 s it must be out, so the
    // end falls between the two checks.
    k.d.wait(1.8);
    EXPECT_FALSE(k.scalpel->isVisible());
    EXPECT_EQ(k.tongs->tag(), 1) << "still held until the step ends";
    k.d.wait(0.3);
    EXPECT_TRUE(k.scalpel->isVisible());
    EXPECT_TRUE(k.pointer->isVisible());
    EXPECT_EQ(k.tongs->tag(), 0);
    // The exit starts from where the tongs were last held, not from the dash, and ends 700 units
    // further left.
    k.d.wait(1);
    expectNear(k.tongs->position(), heldAt - Vec2(700, 0));
}

TEST(KidneyScene, ScalpelCutsByItsTipAndNeverAtTheSecondLine) {
    Kidney k;
    k.holdScalpel();
    EXPECT_EQ(k.scalpel->rotation(), -125);
    EXPECT_FALSE(k.pointer->isVisible());

    // Its middle over the third line does nothing: only the tip cuts.
    k.move(k.lines[2]->position());
    EXPECT_EQ(k.played("sounds/cutsound.mp3"), 0u);

    // The second line alone is never cut.
    k.cutAt(1);
    EXPECT_EQ(k.played("sounds/cutsound.mp3"), 0u);
    EXPECT_EQ(k.linesShown(), std::vector<bool>(5, true));
    EXPECT_EQ(k.stagesShown(), std::vector<bool>(4, false));

    // The cuts in any order; each hides its lines, shows its stage, wells up its spots.
    struct Cut {
        int line;
        std::vector<bool> lines, stages;
        std::vector<int> spots;  // spots (0-based) that start welling up
    };
    const Cut cuts[] = {
        {4, {true, true, true, true, false}, {false, false, false, true}, {5, 6}},
        {2, {true, false, false, true, false}, {false, true, false, true}, {2}},
        {0, {false, false, false, true, false}, {true, true, false, true}, {0, 1}},
        {3, {false, false, false, false, false}, {true, true, true, true}, {3, 4}},
    };
    size_t sounds = 0;
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.line + 1);
        // Taken before the cut, so spots that are already welling up can be told from those that
        // have not begun.
        std::vector<int> before = k.spotOpacities();
        k.cutAt(cut.line);
        EXPECT_EQ(k.played("sounds/cutsound.mp3"), ++sounds);
        EXPECT_EQ(k.linesShown(), cut.lines);
        EXPECT_EQ(k.stagesShown(), cut.stages);
        std::vector<int> after = k.spotOpacities();
        // A spot started by this cut must have left 0, and one that was at 0 and is not listed
        // must stay there. Spots already fading in are skipped, as their opacity keeps changing.
        for (int s = 0; s < 7; ++s) {
            bool starts = std::find(cut.spots.begin(), cut.spots.end(), s) != cut.spots.end();
            if (starts) {
                EXPECT_GT(after[s], 0) << "spot " << s + 1;
            } else if (before[s] == 0) {
                EXPECT_EQ(after[s], 0) << "spot " << s + 1;
            }
        }
    }
    EXPECT_FALSE(k.bovie->isVisible()) << "the step ends on the next move";
    // As with the marker, the move after the last cut is what ends the step and brings out the
    // bovie.
    k.move({300, 300});
    EXPECT_TRUE(k.one("bodycutscene/cut.png")->isVisible());
    EXPECT_TRUE(k.bovie->isVisible());
    EXPECT_EQ(k.scalpel->tag(), 0);
}

TEST(KidneyScene, EveryTouchOnTheVisibleScalpelAsksForPushAds) {
    Kidney k;
    auto ads = [&] { return k.d.events().hostCalls("startAirPushAds").size(); };
    // The hidden scalpel lies where the marker starts: touching the marker there asks nothing.
    k.d.tap(centre(k.scalpel));
    walk::kidney::markSkin(k.d);
    walk::kidney::disinfectSkin(k.d);
    EXPECT_EQ(ads(), 0u);

    for (size_t n = 1; n <= 3; ++n) {
        // The centre is read again each time, because the first tap picks the scalpel up and it
        // may no longer stand where it did.
        k.d.tap(centre(k.scalpel));
        EXPECT_EQ(ads(), n);
    }
    k.d.tap({600, 900});
    EXPECT_EQ(ads(), 3u);
}

TEST(KidneyScene, BovieSealsASpotOnlyOnceItIsFullyOpaque) {
    Kidney k;
    k.holdScalpel();
    // Index 1 is left out because the second dash cannot be cut; these four cuts start all seven
    // spots.
    for (int line : {0, 2, 3, 4}) k.cutAt(line);
    k.move({300, 300});
    k.up({300, 300});
    // Spot 6 is started by the last cut in the loop, so its fade-in is among the youngest. The
    // assert makes sure that it is still incomplete, or the first move below would seal it.
    Node* sixth = k.spots()[5];
    ASSERT_LT(sixth->opacity(), 255);

    k.down(centre(k.bovie));
    EXPECT_EQ(k.bovie->tag(), 1);
    // Worked out after the press, so it uses the bovie as it is held.
    Vec2 onSixth = fingerForTip(k.bovie, sixth->position());
    k.move(onSixth);
    EXPECT_EQ(k.played("sounds/rubsound.mp3"), 0u);
    // The fade-in needs under 2 s. The bovie rests on the spot all this time, yet sealing is
    // tested on a move, so another one follows.
    k.d.wait(2);
    ASSERT_EQ(sixth->opacity(), 255) << "its fade-in went on under the bovie";

    k.move(onSixth);
    EXPECT_EQ(k.played("sounds/rubsound.mp3"), 1u);
    // The seal's fade-out has begun, so the spot is no longer at 255 and the same opacity test
    // rejects it.
    k.move(onSixth);
    EXPECT_EQ(k.played("sounds/rubsound.mp3"), 1u) << "a fading spot is not sealed twice";
    k.d.wait(0.5);
    EXPECT_EQ(sixth->opacity(), 0);
}

TEST(KidneyScene, LastSealHandsOverWithAOneSecondFadeWhileTheBovieLeaves) {
    Kidney k;
    k.holdScalpel();
    for (int line : {0, 2, 3, 4}) k.cutAt(line);
    k.move({300, 300});
    k.up({300, 300});
    // Lets every spot reach full opacity first; otherwise the quick sweep below would pass over
    // some of them without sealing.
    k.d.wait(2);
    k.down(centre(k.bovie));
    std::vector<Node*> spots = k.spots();
    Vec2 at;
    // One move per spot, with the finger placed so that the tip covers it. The last point stays in
    // at and is used again for the moves that follow.
    for (Node* spot : spots) {
        at = fingerForTip(k.bovie, spot->position());
        k.move(at);
    }
    EXPECT_EQ(k.played("sounds/rubsound.mp3"), 7u);
    // The spots are still fading: the scene goes on.
    k.move(at);
    EXPECT_EQ(k.d.sceneName(), "KidneyScene");
    k.d.wait(0.5);
    EXPECT_EQ(k.spotOpacities(), std::vector<int>(7, 0));

    Node* bovie = k.bovie;
    // The check for the end runs on a move: with all seven spots at 0, this one starts the fade
    // and lets go of the bovie.
    k.move(at);
    EXPECT_EQ(k.sceneChanges(), (std::vector<std::string>{"KidneyScene/0", "Operation/1"}));
    EXPECT_TRUE(k.d.inTransition());
    EXPECT_EQ(bovie->tag(), 0);
    // The bovie's exit goes on during the fade, so after 0.4 s it must be over 200 units left of
    // the finger's last point.
    k.d.wait(0.4);
    EXPECT_LT(bovie->positionX(), at.x - 200) << "the old scene runs on while it fades";
    // 1.1 s since the hand-over, past the one second fade. The old scene's nodes are not read
    // after this, only the driver.
    k.d.wait(0.7);
    EXPECT_EQ(k.d.sceneName(), "Operation");
    EXPECT_FALSE(k.d.inTransition());
}
