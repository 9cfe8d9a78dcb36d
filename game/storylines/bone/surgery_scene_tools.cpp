// The bone surgery scene's six tools: what each touch does to them, and the timed scripts that
// end each step.

#include "game/shell/helpers.h"
#include "game/storylines/bone/surgery_scene.h"

namespace tandrimo {

using namespace tdm;

namespace {

// The eight blood cells fall down lanes across the magnifier, damaged and white ones taking
// turns. Start at (x, top); the first fall ends n * J lower than the common first stop; every
// later fall goes from the lane's top down by `fall` times the view's height.
struct CellLane {
    float x, top, fall;
    int n;
    const char* image;
};
constexpr const char* kDamagedCell = "operationscene/blood checking/demage-blood-parical.png";
constexpr const char* kWhiteCell = "operationscene/blood checking/white-blood-partical.png";
constexpr CellLane kCellLanes[8] = {
    {0.95f, 0.75f, 0.5f, 1, kDamagedCell},  {0.82f, 0.775f, 0.525f, 2, kWhiteCell},
    {0.69f, 0.8f, 0.55f, 3, kDamagedCell},  {0.56f, 0.825f, 0.575f, 4, kWhiteCell},
    {0.43f, 0.85f, 0.55f, 3, kDamagedCell}, {0.30f, 0.825f, 0.525f, 2, kWhiteCell},
    {0.17f, 0.8f, 0.5f, 1, kDamagedCell},   {0.04f, 0.775f, 0.475f, 0, kWhiteCell},
};

}  // namespace

// --- 1. blood check ------------------------------------------------------------------------------

void SurgeryScene::createBloodCells() {
    float viewHeight = bloodCheckView->contentSize().height;
    float J = 0.025f * h;
    for (int tag = 1; tag <= 8; ++tag) {
        const CellLane& lane = kCellLanes[tag - 1];
        Sprite* cell = add(sprite(lane.image).at(lane.x * w, lane.top * h).hidden().z(1).tag(tag));
        bloodCells.push_back(cell);
        cell->setScale(0.4f + 0.6f * random01());
        Vec2 firstStop{cell->positionX(), 0.75f * h - 0.475f * viewHeight - lane.n * J};
        cell->runAction(
            seq(moveTo(3 * random01(), firstStop), call([this](Node* n) { MoveCells(n); })));
    }
}

void SurgeryScene::MagnifyingGlasstopStartBlink() {
    bloodCheckView->setVisible(true);
    blinkingScreen->runAction(
        seq(delay(1), blink(1, 1), call([this] { makeMagnifyingGlasstopbottomInvisible(); })));
    tvSound = audio().playEffect("sounds/tv distorted.wav", true);
}

void SurgeryScene::makeMagnifyingGlasstopbottomInvisible() {
    audio().stopEffect(tvSound);
    screenInner->setVisible(false);
    blinkingScreen->setVisible(false);
    for (Sprite* cell : bloodCells) cell->setVisible(true);
    cap->setVisible(true);
    laser->setVisible(true);
}

void SurgeryScene::MoveCells(Node* node) {
    if (node->tag() < 1 || node->tag() > 8) return;
    const CellLane& lane = kCellLanes[node->tag() - 1];
    float viewHeight = bloodCheckView->contentSize().height;
    node->setScale(0.4f + 0.6f * random01());
    node->setPosition(node->positionX(), lane.top * h);
    Vec2 bottom{node->positionX(), lane.top * h - lane.fall * viewHeight};
    node->runAction(seq(moveTo(3 * random01(), bottom), call([this](Node* n) { MoveCells(n); })));
}

void SurgeryScene::KillBloodCells(Vec2 point) {
    for (auto it = bloodCells.begin(); it != bloodCells.end();) {
        Sprite* cell = *it;
        if (!cell->isVisible() || !cell->boundingBox().containsPoint(point)) {
            ++it;
            continue;
        }
        cell->setVisible(false);
        laserTip->stopAllActions();
        laserTip->setOpacity(255);
        laserTip->runAction(fadeTo(1, 0));
        smoke->setPosition(cell->position());
        smoke->setVisible(true);
        smoke->resetSystem();
        it = bloodCells.erase(it);
        audio().playEffect("sounds/killing white blood cells.wav", false);
    }
}

void SurgeryScene::Magnifyingglassgoingoutofscreen() {
    if (!bloodCells.empty()) return;
    bloodCheckView->setVisible(false);
    cap->setVisible(false);
    laser->setVisible(false);
    bonePlacerButton->setVisible(true);
    for (Sprite* piece : bonePieces) piece->setVisible(true);
    for (Sprite* hand : {handA, handB, handC, handD}) hand->setVisible(true);
}

// --- 2. bone straightening -----------------------------------------------------------------------

void SurgeryScene::RotateBones(Vec2 point) {
    for (Sprite* piece : bonePieces) {
        // The finger itself must be on the piece; a piece already turning is left alone.
        if (piece->rotation() < 7 || !piece->boundingBox().containsPoint(point)) continue;
        piece->runAction(rotateBy(0.5f, -7));
        bonePlacer->setVisible(false);
        switch (piece->tag()) {
            case 1:
                SmallBigplacerstartvisible(piece, bigPlacer);
                handB->setVisible(false);
                break;
            case 2:
                SmallBigplacerstartvisible(piece, bigPlacer);
                handA->setVisible(false);
                break;
            case 3:
                SmallBigplacerstartvisible(piece, smallPlacer);
                handC->setVisible(false);
                break;
            case 4:
                SmallBigplacerstartvisible(piece, smallPlacer);
                handD->setVisible(false);
                break;
            default:
                break;
        }
        audio().playEffect("sounds/bone placement.wav", false);
    }
}

void SurgeryScene::SmallBigplacerstartvisible(Sprite* piece, Sprite* placer) {
    placer->setPosition(piece->positionX(), piece->positionY() - placer->contentSize().height / 2);
    placer->setRotation(7);
    placer->setVisible(true);
    placer->runAction(seq(rotateBy(0.5f, -7), call([this] { BoneplacerstartVisibleAgain(); })));
}

void SurgeryScene::BoneplacerstartVisibleAgain() {
    smallPlacer->setVisible(false);
    bigPlacer->setVisible(false);
    bonePlacer->setPosition(0.25f * w, 0.5f * h);
    bonePlacer->setVisible(true);
}

void SurgeryScene::Boneplacergoingoutofscreen() {
    for (Sprite* piece : bonePieces)
        if (piece->rotation() != 0) return;
    bonePlacer->setVisible(false);
    bonePlateButton->setVisible(true);
}

// --- 3. bone plates ------------------------------------------------------------------------------

void SurgeryScene::Boneplateistouched(Vec2 point) {
    for (Sprite* plate : trayPlates) {
        if (plate->isVisible() && plate->boundingBox().containsPoint(point)) {
            selectedPlate = plate;
            plate->setTag(1);
            return;
        }
    }
}

void SurgeryScene::applyBonePlates(Vec2 point) {
    if (!selectedPlate || !selectedPlate->isVisible() || selectedPlate->tag() != 1) return;
    Sprite* plate = selectedPlate;
    plate->setPosition(point);
    for (Sprite* piece : bonePieces) {
        if (!piece->isVisible() || !plate->boundingBox().intersectsRect(piece->boundingBox()))
            continue;
        bool left = piece->tag() == 3 || piece->tag() == 4;
        Sprite* screwdriver = left ? smallScrewdriver : bigScrewdriver;
        Sprite* first = left ? screwL1 : screwR1;
        Sprite* second = left ? screwL2 : screwR2;
        if (left) {
            plate->setPosition(piece->positionX(), 0.65f * h);
            leftPlate = plate;
        } else {
            plate->setPosition(0.675f * w, 0.65f * h);
            rightPlate = plate;
        }
        std::erase(trayPlates, plate);
        // A second plate on a pair whose screws are already in brings no screwdriver back:
        // it would have nothing to drive, never hide, and hold back the stitching button.
        if (first->opacity() == 255) screwdriver->setVisible(true);
        first->setVisible(true);
        second->setVisible(true);
        return;
    }
}

// --- 4. plate screws -----------------------------------------------------------------------------

ActionPtr SurgeryScene::screwTurns(bool withSound) {
    ActionPtr turn = seq(rotateBy(0.5f, -30), call([this](Node* n) { setNodeRotation(n); }));
    if (withSound) turn = seq(call([this] { PlayScrewSound(); }), turn);
    return repeat(turn, 5);
}

void SurgeryScene::RotateScrewdrivers(Vec2 point) {
    driveFirstScrew(point, bigScrewdriver, screwR1, true);
    driveFirstScrew(point, smallScrewdriver, screwL1, false);
}

void SurgeryScene::driveFirstScrew(Vec2 point, Sprite* screwdriver, Sprite* screw, bool big) {
    if (!screwdriver->isVisible() || !screwdriver->boundingBox().containsPoint(point)) return;
    if (screw->opacity() == 255) screwdriver->setPosition(point);

    Size size = screwdriver->contentSize();
    Vec2 tip{point.x - 0.4f * size.width, point.y + 0.5f * size.height};
    if (!screw->boundingBox().containsPoint(tip) || screw->opacity() != 255) return;
    screw->setOpacity(250);
    if (big) handA->setVisible(false);
    screwdriver->setAnchorPoint({0.2f, 0.9f});
    screwdriver->setPosition(screw->position());
    screw->runAction(screwTurns(true));
    screwdriver->runAction(screwTurns(false));
    screwdriver->runAction(seq(delay(3), call([this, big](Node* n) {
                                   if (big)
                                       MoveBigscrewDriver(n);
                                   else
                                       MoveSmallscrewDriver(n);
                               })));
}

void SurgeryScene::MoveBigscrewDriver(Node* node) {
    moveScrewDriverToSecondScrew(node, screwR2);
}

void SurgeryScene::MoveSmallscrewDriver(Node* node) {
    moveScrewDriverToSecondScrew(node, screwL2);
}

void SurgeryScene::moveScrewDriverToSecondScrew(Node* node, Sprite* screw) {
    node->runAction(moveTo(0.5f, screw->position()));
    node->runAction(screwTurns(true));
    screw->runAction(screwTurns(false));
    node->runAction(seq(delay(3), call([this](Node* n) { setnodeInvisible(n); })));
}

void SurgeryScene::PlayScrewSound() {
    audio().stopAllEffects();
    audio().playEffect("sounds/screw tight.wav", false);
}

void SurgeryScene::Screwdriversgoingoutofscreen() {
    if (!platesStep || !trayPlates.empty() || bigScrewdriver->isVisible() ||
        smallScrewdriver->isVisible() || stitchingButton->isVisible())
        return;
    stitchingButton->setVisible(true);
    platesStep = false;
}

// --- 5. stitching --------------------------------------------------------------------------------

void SurgeryScene::stichingmachineistouched(Vec2 point) {
    if (!stitchingStep || !stitchingMachine->isVisible() ||
        !stitchingMachine->boundingBox().containsPoint(point))
        return;
    Size machine = stitchingMachine->contentSize();
    stitchingMachine->setPosition(point);
    needle->setPosition(point.x, point.y + 0.415f * machine.height);

    if (stitchPicture->opacity() != 255 ||
        !needle->boundingBox().containsPoint(stitchPoints[static_cast<size_t>(stitchIndex)]))
        return;
    needle->runAction(seq(rotateBy(0.5f, -360), call([](Node* n) { SetNidelRotation(n); })));
    stitchSound = audio().playEffect("sounds/stitch.wav", false);
    int n = ++stitchIndex;
    std::string frame = numbered("f%d.png", n);
    if (n >= static_cast<int>(stitchPoints.size())) {
        stitchIndex = 9;
        stitchingMachine->setVisible(false);
        needle->setVisible(false);
        startBoneRodebtnVisible();
    }
    stitchPicture->setVisible(true);
    stitchPicture->setDisplayFrameWithName(frame);
    removeOthersprites();
}

void SurgeryScene::removeOthersprites() {
    woundTopFrame->setVisible(false);
    woundFrame->setVisible(false);
    for (Sprite* piece : bonePieces) piece->setVisible(false);
    for (Sprite* screw : {screwL1, screwL2, screwR1, screwR2}) screw->setVisible(false);
    wound->setVisible(false);
    openCut->setOpacity(0);
    if (leftPlate) leftPlate->setVisible(false);
    if (rightPlate) rightPlate->setVisible(false);
}

void SurgeryScene::startBoneRodebtnVisible() {
    audio().stopEffect(stitchSound);
    boneRodButton->setVisible(true);
}

// --- 6. bone rod ---------------------------------------------------------------------------------

// The rod screwdriver drives the first screw by hand, then the other two by itself: 2.5 s of
// turns at each screw and 0.5 s between them, 8.5 s in all, before the next button shows.
void SurgeryScene::RotateBoneRodeScrewdriver(Vec2 point) {
    if (!rodScrewdriver->isVisible() || !rodScrewdriver->boundingBox().containsPoint(point)) return;
    if (rodScrew1->opacity() == 255) rodScrewdriver->setPosition(point);

    Size size = rodScrewdriver->contentSize();
    Vec2 tip{point.x - 0.4f * size.width, point.y + 0.5f * size.height};
    if (!rodScrew1->boundingBox().containsPoint(tip) || rodScrew1->opacity() != 255) return;
    rodScrew1->setOpacity(250);
    handA->setVisible(false);
    rodScrewdriver->setAnchorPoint({0.2f, 0.9f});
    rodScrewdriver->setPosition(rodScrew1->position());
    rodScrew1->runAction(screwTurns(false));
    rodScrewdriver->runAction(seq(screwTurns(true), moveTo(0.5f, rodScrew2->position()),
                                  screwTurns(true), moveTo(0.5f, rodScrew3->position()),
                                  screwTurns(true), call([this](Node* n) { setnodeInvisible(n); }),
                                  call([this] { changeScene(); })));
    rodScrew2->runAction(seq(delay(3), screwTurns(false)));
    rodScrew3->runAction(seq(delay(6), screwTurns(false)));
}

void SurgeryScene::changeScene() {
    nextButton->setVisible(true);
}

// --- callbacks at the end of timed actions -------------------------------------------------------

void SurgeryScene::setNodeRotation(Node* node) {
    SetNidelRotation(node);
}

void SurgeryScene::setnodeInvisible(Node* node) {
    setnodeinvisible(node);
}

}  // namespace tandrimo
