// The bone surgery scene's set-up, its tool menu and the order in which touches reach the tools.
#include "game/storylines/bone/surgery_scene.h"

#include "game/shell/helpers.h"
#include "game/shell/routes.h"

namespace tandrimo {

using namespace tdm;

bool SurgeryScene::setUp() {
    stitchIndex = 0;
    stitchingStep = true;
    platesStep = true;

    bg = add(sprite("operationscene/bg.png").at(0.5f * w, 0.5f * h));
    leg = add(sprite("operationscene/LEG.png").at(0.5f * w, 0.5f * h));
    wound = add(sprite("operationscene/wound.png").at(0.65f * w, 0.65f * h));

    // All four buttons share one place at the left edge; only one is ever shown.
    float buttonX = Sprite::create("operationscene/button/button1.png")->contentSize().width / 2;
    Vec2 buttonAt{buttonX, 0.75f * h};
    auto addToolButton = [&](const char* image, void (SurgeryScene::*tapped)(MenuItem*)) {
        auto item = createmenuitmFlipped(
            image, [this, tapped](MenuItem* sender) { (this->*tapped)(sender); }, buttonAt);
        item->setVisible(false);
        auto menu = Menu::create({item});
        menu->setPosition(0, 0);
        addChild(menu, 1);
        return item.get();
    };
    bonePlacerButton =
        addToolButton("operationscene/button/5.png", &SurgeryScene::pickerbtn_tapped);
    bonePlateButton =
        addToolButton("operationscene/button/6.png", &SurgeryScene::boneplatebtn_tapped);
    stitchingButton =
        addToolButton("operationscene/button/7.png", &SurgeryScene::stichingbtn_tapped);
    boneRodButton = addToolButton("operationscene/button/8.png", &SurgeryScene::bonerodebtn_tapped);

    openCut = add(sprite("operationscene/cutter/cutt.png").at(0.63f * w, 0.64f * h));
    SpriteFrameCache::instance().addSpriteFramesWithFile(
        "operationscene/snatcher/snachersheet.plist");
    woundFrame = add(spriteFrame("wound3.png").at(wound->position()));

    boneUpperRight = add(sprite("operationscene/rotatedbone/r-top.png")
                             .at(0.675f * w, 0.75f * h)
                             .hidden()
                             .rotation(7)
                             .tag(1));
    boneLowerRight = add(sprite("operationscene/rotatedbone/r-down.png")
                             .at(0.665f * w, boneUpperRight->positionY() - 0.225f * h)
                             .hidden()
                             .rotation(7)
                             .tag(2));
    boneUpperLeft = add(sprite("operationscene/rotatedbone/left-top.png")
                            .at(0.575f * w, 0.75f * h)
                            .hidden()
                            .rotation(7)
                            .tag(3));
    boneLowerLeft = add(sprite("operationscene/rotatedbone/left-down.png")
                            .at(0.57f * w, boneUpperLeft->positionY() - 0.225f * h)
                            .hidden()
                            .rotation(7)
                            .tag(4));
    bonePieces = {boneLowerLeft, boneLowerRight, boneUpperLeft, boneUpperRight};

    handA =
        add(sprite("operationscene/xrayscene_hand.png").at(boneLowerRight->position()).hidden());
    handB = add(
        sprite("operationscene/xrayscene_hand.png").at(boneUpperRight->position()).hidden().z(2));
    handC = add(
        sprite("operationscene/xrayscene_hand.png").at(boneUpperLeft->position()).hidden().z(2));
    handD = add(
        sprite("operationscene/xrayscene_hand.png").at(boneLowerLeft->position()).hidden().z(2));
    for (Sprite* hand : {handA, handB, handC, handD}) hand->runAction(pulse(0.8f, 1.0f, 1));

    woundTopFrame = add(spriteFrame("top2.png").at(wound->position()).z(1));
    skinOpenerFrame = add(spriteFrame("snacher3.png").at(wound->positionX(), 0.375f * h).z(1));

    bloodCheckView =
        add(sprite("operationscene/blood checking/bg.png").at(0.5f * w, 0.5f * h).hidden().z(1));
    createBloodCells();
    Size view = bloodCheckView->contentSize();
    screenInner = bloodCheckView->add(sprite("operationscene/blood checking/machine-insude.png")
                                          .at(0.505f * view.width, 0.52f * view.height));
    blinkingScreen = bloodCheckView->add(sprite("operationscene/blood checking/3.png")
                                             .at(0.505f * view.width, 0.52f * view.height)
                                             .z(1));
    cap = add(sprite("operationscene/blood checking/CAP.png")
                  .at(bloodCheckView->position())
                  .hidden()
                  .z(1));

    auto puff = ParticleSystem::createSmoke();
    puff->setPosition(0.5f * w, 0.5f * h);
    puff->setLife(0.5f);
    puff->setDuration(0.5f);
    puff->setStartColor({0.65098f, 0.65098f, 0.65098f, 1});
    puff->setEndColor({0, 0, 0, 1});
    puff->setGravity({0, 100});
    puff->setEmissionRate(250);
    smoke = addChild(puff, 1);
    smoke->stopSystem();
    smoke->setVisible(false);

    laser = add(sprite("operationscene/blood checking/lazer.png")
                    .anchor(0.2f, 0.8f)
                    .at(0.5f * w, 0.5f * h)
                    .hidden()
                    .z(1));
    Size laserSize = laser->contentSize();
    laserTip = laser->add(sprite("operationscene/lazer-tip.png")
                              .at(0.15f * laserSize.width, 0.925f * laserSize.height)
                              .opacity(0));

    bonePlacer = add(
        sprite("operationscene/rotatedbone/bone-placer.png").at(0.25f * w, 0.5f * h).hidden().z(1));
    smallPlacer = add(sprite("operationscene/rotatedbone/bone-placer-small.png")
                          .at(0.5f * w, 0.5f * h)
                          .hidden()
                          .z(1));
    bigPlacer = add(sprite("operationscene/rotatedbone/bone-placer-big.png")
                        .at(0.5f * w, 0.5f * h)
                        .hidden()
                        .z(1));

    instrumentTray = add(sprite("operationscene/xrayscene_instrument-tray.png").hidden().z(1));
    instrumentTray->setPosition(0.5f * w, instrumentTray->contentSize().height / 2);
    for (float x : {0.2f * w, 0.3f * w}) {
        Sprite* plate = add(sprite("operationscene/plates/3.png").hidden().z(1));
        plate->setPosition(x, plate->contentSize().height / 2);
        trayPlates.push_back(plate);
    }

    screwR1 = add(
        sprite("operationscene/plates/screwdriver/2.png").at(0.675f * w, 0.705f * h).hidden().z(1));
    screwR2 = add(
        sprite("operationscene/plates/screwdriver/2.png").at(0.665f * w, 0.61f * h).hidden().z(1));
    screwL1 = add(
        sprite("operationscene/plates/screwdriver/2.png").at(0.575f * w, 0.7f * h).hidden().z(1));
    screwL2 = add(
        sprite("operationscene/plates/screwdriver/2.png").at(0.575f * w, 0.61f * h).hidden().z(1));
    bigScrewdriver = Createscrewdriver("operationscene/plates/screwdriver/4.png");
    bigScrewdriver->setVisible(false);
    smallScrewdriver = Createscrewdriver("operationscene/plates/screwdriver/4.png");
    smallScrewdriver->setVisible(false);

    SpriteFrameCache::instance().addSpriteFramesWithFile(
        "operationscene/stiches/stichingsheet.plist");
    stitchPicture = add(spriteFrame("f1.png").at(wound->position()).hidden().z(1));
    createStitchPoints();
    stitchingMachine = add(sprite("operationscene/stiches/stiching-machine.png")
                               .at(0.25f * w, 0.5f * h)
                               .hidden()
                               .z(1));
    Size machine = stitchingMachine->contentSize();
    needle = add(sprite("operationscene/stiches/nidel.png")
                     .anchor(0.2f, 1)
                     .at(0.48f * machine.width, 0.9f * machine.height)
                     .hidden()
                     .z(1));

    boneRodView =
        add(sprite("operationscene/bonerode/bg.png").at(0.5f * w, 0.5f * h).hidden().z(1));
    boneRodMachine =
        add(sprite("operationscene/bonerode/machine.png").at(0.502f * w, 0.5f * h).hidden().z(1));
    rodScrew1 = add(
        sprite("operationscene/plates/screwdriver/2.png").at(0.55f * w, 0.735f * h).hidden().z(1));
    rodScrew2 = add(
        sprite("operationscene/plates/screwdriver/2.png").at(0.575f * w, 0.565f * h).hidden().z(1));
    rodScrew3 = add(
        sprite("operationscene/plates/screwdriver/2.png").at(0.6f * w, 0.395f * h).hidden().z(1));
    rodScrewdriver = Createscrewdriver("operationscene/plates/screwdriver/4.png");
    rodScrewdriver->setVisible(false);

    nextButton =
        add(sprite("operationscene/next.png").at(0.914095f * w, 0.835962f * h).hidden().z(10));
    nextButton->runAction(forever(seq(scaleTo(0.9f, 0.7f), scaleTo(1.1f, 1.0f))));

    audio().stopBackgroundMusic();
    audio().playBackgroundMusic("sounds/knee surgery background.wav", true);
    for (const char* effect :
         {"sounds/skin opener.wav", "sounds/stitch.wav", "sounds/tv distorted.wav",
          "sounds/skinopen cutting.wav", "sounds/killing white blood cells.wav",
          "sounds/screw tight.wav", "sounds/boneparticlesound.wav", "sounds/bone placement.wav"})
        audio().preloadEffect(effect);

    rightPlate = nullptr;
    leftPlate = nullptr;
    MagnifyingGlasstopStartBlink();
    return true;
}

// With H the frame's height, the points run from 0.4 H above the centre to 0.4 H below it; the
// fifth and sixth are the same point, so the sixth stitch follows the fifth on the next move.
void SurgeryScene::createStitchPoints() {
    Vec2 at = stitchPicture->position();
    float frameHeight = stitchPicture->contentSize().height;
    for (float k : {0.4f, 0.3f, 0.2f, 0.1f, 0.0f, 0.0f, -0.1f, -0.2f, -0.3f, -0.4f})
        stitchPoints.push_back({at.x, at.y + k * frameHeight});
}

Sprite* SurgeryScene::Createscrewdriver(const char* image) {
    return add(sprite(image).at(0.4f * w, 0.5f * h).z(1));
}

// --- the tool menu -------------------------------------------------------------------------------

RefPtr<MenuItemSprite> SurgeryScene::createmenuitmFlipped(const char* image, MenuCallback callback,
                                                          Vec2 position) {
    auto normal = Sprite::create(image);
    normal->setFlippedX(true);
    auto selected = Sprite::create(image);
    selected->setFlippedX(true);
    selected->setScale(1.1f);
    // Disabled, it shows the normal image.
    auto item = MenuItemSprite::create(normal, selected, nullptr, std::move(callback));
    item->setPosition(position);
    return item;
}

void SurgeryScene::pickerbtn_tapped(MenuItem* sender) {
    bonePlacerButton->setVisible(false);
    bonePlacer->setVisible(true);
}

void SurgeryScene::boneplatebtn_tapped(MenuItem* sender) {
    bonePlateButton->setVisible(false);
    instrumentTray->setVisible(true);
    for (Sprite* plate : trayPlates) plate->setVisible(true);
    handA->setPosition(0.675f * w, 0.7f * h);
    handA->setVisible(true);
}

void SurgeryScene::stichingbtn_tapped(MenuItem* sender) {
    stitchingButton->setVisible(false);
    instrumentTray->setVisible(false);
    for (Sprite* plate : trayPlates) plate->setVisible(false);
    skinOpenerFrame->setVisible(false);
    stitchingMachine->setVisible(true);
    needle->setVisible(true);
}

void SurgeryScene::bonerodebtn_tapped(MenuItem* sender) {
    boneRodButton->setVisible(false);
    boneRodView->setVisible(true);
    boneRodMachine->setVisible(true);
    rodScrew1->setVisible(true);
    rodScrew2->setVisible(true);
    rodScrew3->setVisible(true);
    rodScrewdriver->setVisible(true);
    handA->setPosition(rodScrew1->positionX() + 0.05f * w, rodScrew1->positionY());
    reorderChild(handA, 2);
    handA->setVisible(true);
}

// --- touches: every test runs, in this order; a hit does not stop the later ones --------------

void SurgeryScene::onTouchesBegan(TouchSet touches) {
    Vec2 p = touchPoint(touches);
    if (nextButton->isVisible() && nextButton->boundingBox().containsPoint(p)) {
        audio().playEffect("sounds/click.mp3", false);
        routes::surgeryToLast();
    }
    host::startAirPushAds();
    if (laser->isVisible()) {
        laser->setTag(1);
        laser->setPosition(p.x + 0.025f * h, p.y - 0.125f * h);
        KillBloodCells(p);
    }
    if (bonePlacer->isVisible() && bonePlacer->boundingBox().containsPoint(p)) {
        bonePlacer->setTag(1);
        bonePlacer->setPosition(p);
    }
    Boneplateistouched(p);
}

void SurgeryScene::onTouchesMoved(TouchSet touches) {
    Vec2 p = touchPoint(touches);
    if (bonePlacer->isVisible() && bonePlacer->tag() == 1) {
        bonePlacer->setPosition(p);
        RotateBones(p);
    }
    RotateScrewdrivers(p);
    RotateBoneRodeScrewdriver(p);
    if (selectedPlate && selectedPlate->isVisible() && selectedPlate->tag() == 1)
        selectedPlate->setPosition(p);
    stichingmachineistouched(p);
}

void SurgeryScene::onTouchesEnded(TouchSet touches) {
    Vec2 p = touchPoint(touches);
    if (laser->tag() == 1) {
        laser->setTag(0);
        Magnifyingglassgoingoutofscreen();
    }
    if (bonePlacer->tag() == 1) {
        bonePlacer->setTag(0);
        Boneplacergoingoutofscreen();
    }
    applyBonePlates(p);
    if (selectedPlate && selectedPlate->isVisible() && selectedPlate->tag() == 1)
        selectedPlate->setTag(0);
    Screwdriversgoingoutofscreen();
}

}  // namespace tandrimo
