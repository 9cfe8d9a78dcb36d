/*
 * Plays a timed closing of the skin, then lets the player drag a machine that lays the stitches.
 * setUp starts a chain of delays on the hidden needle: runAnimation after 1 s, showTools 2.5 s
 * later. Until showTools makes the machine visible, onTouchesMoved ignores the finger. From then
 * on a move can advance stichingpointindex, which picks both the next point to meet and the
 * picture shown, until the last stitch leaves the scene.
 */
#include "game/storylines/tummy/stiching_scene.h"

#include "game/shell/helpers.h"
#include "game/shell/progress.h"
#include "game/shell/routes.h"

namespace tandrimo {

using namespace tdm;

bool StichingScene::setUp() {
    host::showChartBoostInterstital("mid");
    audio().stopAllEffects();
    audio().stopBackgroundMusic();
    stichingsound = 0;
    stichingpointindex = 0;

    openWound = add(sprite("tummyoperationscene/second/6.png").at(326, 464));
    SpriteFrameCache::instance().addSpriteFramesWithFile(
        "tummyoperationscene/second/animation.plist");
    skin = add(spriteFrame("w5.png").at(0.5f * w, 0.5f * h));
    closedTummy = add(sprite("tummyoperationscene/tool/tummy.png").at(0.5f * w, 0.5f * h).hidden());
    SpriteFrameCache::instance().addSpriteFramesWithFile(
        "tummyoperationscene/stiches/stichingsheet.plist");
    stitches = add(spriteFrame("f1.png").at(350, 450).z(1).hidden().scale(1, 0.65f));
    machine = add(sprite("tummyoperationscene/stiches/stiching-machine.png")
                      .at(0.25f * w, 0.5f * h)
                      .z(1)
                      .hidden());
    Size m = machine->contentSize();
    needle = add(sprite("tummyoperationscene/stiches/nidel.png")
                     .anchor(0.2f, 1)
                     .at(0.48f * m.width, 0.9f * m.height)
                     .z(1)
                     .hidden());

    // Down the wound; the middle point takes four stitches.
    float H = stitches->contentSize().height;
    // The offsets are shares of the height of frame f1: were H 200, the first point would lie at y
    // 510 and the last at y 390. The list needs kStitches entries, as the index runs up to 9.
    for (float k : {0.3f, 0.2f, 0.1f, 0.0f, 0.0f, 0.0f, 0.0f, -0.1f, -0.2f, -0.3f})
        stitchPoints.push_back({350, 450 + k * H});

    needle->runAction(seq(delay(1), call([this] { runAnimation(); })));
    celebration = showParticle1(this);
    return true;
}

void StichingScene::runAnimation() {
    // Five frames at 0.5 s take 2.5 s, the same as the delay on the needle, so the tools replace
    // the skin just as it has closed. Change both together.
    skin->runAction(Animation("w%d.png", 5, 0.5f, FrameOrder::Descending));
    needle->runAction(seq(delay(2.5f), call([this] { showTools(); })));
}

void StichingScene::showTools() {
    stitches->setVisible(true);
    machine->setVisible(true);
    needle->setVisible(true);
    openWound->setVisible(false);
    skin->setVisible(false);
    closedTummy->setVisible(true);
}

void StichingScene::startBoneRodebtnVisible() {
    audio().stopEffect(static_cast<unsigned>(stichingsound));
}

// The machine follows the finger only while the finger is on it; each move lays at most one
// stitch, at the next point in order.
void StichingScene::onTouchesMoved(TouchSet touches) {
    Vec2 p = touchPoint(touches);
    if (!machine->isVisible() || !machine->boundingBox().containsPoint(p)) return;
    machine->setPosition(p);
    // The needle is not a child of the machine, so it has to be moved along separately.
    needle->setPosition(p.x, p.y + 0.415f * machine->contentSize().height);

    const Vec2 next = stitchPoints[static_cast<size_t>(stichingpointindex)];
    if (!needle->boundingBox().containsPoint(next)) return;
    needle->runAction(seq(rotateBy(0.5f, -360), call(SetNidelRotation)));
    stichingsound = static_cast<int>(audio().playEffect("sounds/stitch.wav", false));
    // The tenth stitch takes the index from 9 to 10. It is set back to 9 so that it stays inside
    // stitchPoints and the frame below is f10. With the machine hidden, later moves return early
    // and the ending starts once.
    if (++stichingpointindex >= kStitches) {
        stichingpointindex = kStitches - 1;
        machine->setVisible(false);
        needle->setVisible(false);
        audio().playEffect("sounds/sparkle.wav", false);
        celebration->resetSystem();
        startBoneRodebtnVisible();
        routes::stichingToLast();
    }
    // One frame ahead of the count: frame 2 after the first stitch, 10 from the ninth on.
    std::string frame = numbered("f%d.png", stichingpointindex + 1);
    stitches->setVisible(true);
    stitches->setDisplayFrameWithName(frame);
}

}  // namespace tandrimo
