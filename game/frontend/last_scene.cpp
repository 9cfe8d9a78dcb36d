/*
 * Builds the closing picture once and afterwards reacts to touches. setUp stores the three buttons
 * it adds and onTouchesBegan tests each touch against their boxes, so setUp has to run first. The
 * patient shown comes from Selection::charSelected, which is static and so is still there after
 * the selection scene has gone.
 */
#include "game/frontend/last_scene.h"

#include "game/frontend/links.h"
#include "game/frontend/selection.h"
#include "game/shell/helpers.h"
#include "game/shell/routes.h"

namespace tandrimo {

using namespace tdm;

namespace {
// Gives null for a number outside 1 to 4, including the 0 that stands before the first choice;
// setUp then adds no patient sprite.
const char* patientPicture(int patient) {
    switch (patient) {
        case 1:
            return "last scene/c-1.png";
        case 2:
            return "last scene/c-2.png";
        case 3:
            return "last scene/c-3.png";
        case 4:
            return "last scene/c-4.png";
        default:
            return nullptr;
    }
}
}  // namespace

bool LastScene::setUp() {
    host::showChartBoostInterstital("last");

    audio().stopAllEffects();
    audio().playBackgroundMusic("sounds/backgruondmusic.mp3", true);

    auto* bg = add(sprite("last scene/bg.png"));
    bg->setPosition(bg->contentSize().width / 2, bg->contentSize().height / 2);

    if (const char* picture = patientPicture(Selection::charSelected))
        patient = add(sprite(picture).at(0.553678f * w, 0.432837f * h));
    nurse = add(sprite("last scene/nurse.png").at(0.291178f * w, 0.455754f * h));

    home = add(sprite("main/home.png").at(0.875834f * w, 0.820337f * h));
    // Swings between 1.4 and 1.2, so after the first half second the button stays above scale 1.
    home->runAction(pulse(1.4f, 1.2f, 0.5f));
    rate = add(sprite("main/RateUs.png").at(0.875834f * w, 0.707369f * h));
    rate->runAction(pulse(1.4f, 1.2f, 0.5f));
    moreGames = add(sprite("main/morefun.png").at(0.875834f * w, 0.607369f * h));
    moreGames->runAction(pulse(1.4f, 1.2f, 0.5f));
    return true;
}

void LastScene::openURL(const char* address) {
    host::openURL(address);
}

void LastScene::onTouchesBegan(TouchSet touches) {
    Vec2 p = touchPoint(touches);
    // The three tests are independent, with no return between them, so a touch inside two
    // overlapping boxes answers for both.
    if (home->boundingBox().containsPoint(p)) {
        // Selection's set-up silences this scene's effects: the click comes after it.
        routes::lastToSelection();
        audio().playEffect("sounds/click.mp3", false);
    }
    if (rate->boundingBox().containsPoint(p)) {
        openURL(links::kStorePage);
        // Meant, here and for more games: two clicks, "Sounds/" with a capital, as designed.
        audio().playEffect("Sounds/click.mp3", false);
        audio().playEffect("Sounds/click.mp3", false);
    }
    if (moreGames->boundingBox().containsPoint(p)) {
        openURL(links::kDeveloperPage);
        audio().playEffect("Sounds/click.mp3", false);
        audio().playEffect("Sounds/click.mp3", false);
    }
}

}  // namespace tandrimo
