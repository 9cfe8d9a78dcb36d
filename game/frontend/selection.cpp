#include "game/frontend/selection.h"

#include <algorithm>

#include "game/shell/helpers.h"
#include "game/shell/routes.h"
#include "game/storylines/tummy/target_show_scene.h"

namespace tandrimo {

using namespace tdm;

namespace {
// The front patient is the one at full size; the others stand at 0.7, and while the carousel
// turns nobody is at full size, so swipes and taps wait for the turn to end.
bool atFront(const Sprite* s) {
    return s->scale() == 1.0f;
}
}  // namespace

bool Selection::setUp() {
    host::showChartBoostInterstital("main");

    // Every visit to the tummy storyline starts with all its mini-games open.
    TargetShowScene::flagtarget1 = true;
    TargetShowScene::flagtarget2 = true;
    TargetShowScene::flagtarget3 = true;

    audio().stopAllEffects();
    audio().stopBackgroundMusic();
    audio().playBackgroundMusic("sounds/backgruondmusic.mp3", true);

    auto* bg = add(sprite("selection/bg.png"));
    bg->setPosition(bg->contentSize().width / 2, bg->contentSize().height / 2);

    struct Place {
        Vec2 at;
        int z;
        float scale;
    };
    const Place places[4] = {
        {{0.603125f * w, 0.483333f * h}, 1, 0.7f},
        {{0.825f * w, 0.395833f * h}, 3, 0.7f},
        {{0.175f * w, 0.45f * h}, 2, 0.7f},
        {{0.501875f * w, 0.429167f * h}, 2, 1.0f},  // the front patient
    };
    for (int i = 0; i < 4; ++i) {
        std::string image = numbered("selection/%d.png", i + 1);
        const Place& place = places[i];
        Sprite* s = add(sprite(image).at(place.at).scale(place.scale).z(place.z));
        patients[i] = s;
    }
    // Patient 1 faces the other way for its whole life.
    patients[0]->setFlippedX(true);

    text = add(sprite("selection/text.png").at(-0.5f * w, 0.813668f * h));
    text->runAction(seq(moveTo(0.4f, {0.5f * w, 0.813668f * h}), scaleTo(0.1f, 0.7f, 1.0f),
                        scaleTo(0.1f, 1.0f, 1.0f)));

    turns = 0;
    return true;
}

void Selection::onTouchesBegan(TouchSet touches) {
    touchStart = touchPoint(touches);
}

void Selection::onTouchesMoved(TouchSet touches) {
    Vec2 p = touchPoint(touches);
    // The front patient follows the finger sideways only, at the height of the front place.
    for (int i = 3; i >= 0; --i) {
        Sprite* s = patients[i];
        if (atFront(s) && s->boundingBox().containsPoint(p))
            s->setPosition(std::min(std::max(p.x, 0.42f * w), 0.57f * w), 0.429167f * h);
    }
}

void Selection::onTouchesEnded(TouchSet touches) {
    touchEnd = touchPoint(touches);
    float dx = touchEnd.x - touchStart.x;
    for (int i = 3; i >= 0; --i) {
        Sprite* s = patients[i];
        if (dx > -10 && dx < 10) {
            if (s->scale() >= 1.0f && s->boundingBox().containsPoint(touchEnd)) {
                audio().playEffect("sounds/click.mp3", false);
                s->runAction(seq(scaleTo(0.1f, 0.8f), scaleTo(0.1f, 1.0f)));
                charSelected = i + 1;
                routes::selectionToCheckUp();
            }
            continue;
        }
        if (!atFront(s)) continue;
        // Where the front patient was let go decides the way round; the swipe itself need
        // not have touched it.
        float x = s->positionX();
        if (x > 320 && x < 420)
            turn(s, true);
        else if (x > 200 && x < 320)
            turn(s, false);
    }
}

void Selection::turn(Sprite* front, bool forward) {
    front->setPosition(320, front->positionY());
    turns += forward ? 1 : -1;

    int m = ((turns % 4) + 4) % 4;
    for (int i = 0; i < 4; ++i) reorderChild(patients[i], i == 3 - m ? 1 : 0);

    // Every patient takes the place of its neighbour, read before anyone moves.
    Vec2 at[4];
    float scale[4];
    for (int i = 0; i < 4; ++i) {
        at[i] = patients[i]->position();
        scale[i] = patients[i]->scale();
    }
    for (int i = 0; i < 4; ++i) {
        int to = forward ? (i + 1) % 4 : (i + 3) % 4;
        patients[i]->runAction(spawn(scaleTo(0.25f, scale[to]), moveTo(0.25f, at[to])));
    }
}

}  // namespace tandrimo
