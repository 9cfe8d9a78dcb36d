// The bone surgery scene, last of patient 1's bone storyline. Six steps in a fixed order, each
// bound to one tool: shooting blood cells under the magnifier, straightening four bone pieces,
// fixing two plates, driving their screws, stitching the wound and fitting the bone rod. Then
// a pulsing next button leads to the ending scene.
//
// The set-up, the tool menu and the dispatch of touches are in surgery_scene.cpp; the mechanics
// of each tool in surgery_scene_tools.cpp.
#pragma once

#include <array>
#include <vector>

#include "game/shell/scene_frame.h"

namespace tandrimo {

class SurgeryScene : public SceneFrame<SurgeryScene> {
public:
    static constexpr const char* kClassName = "SurgeryScene";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;

    bool setUp();
    void onTouchesBegan(tdm::TouchSet touches) override;
    void onTouchesMoved(tdm::TouchSet touches) override;
    void onTouchesEnded(tdm::TouchSet touches) override;

    // A tool button: the same image both ways, mirrored, a touch larger while pressed.
    tdm::RefPtr<tdm::MenuItemSprite> createmenuitmFlipped(const char* image,
                                                          tdm::MenuCallback callback,
                                                          tdm::Vec2 position);

    void pickerbtn_tapped(tdm::MenuItem* sender);
    void boneplatebtn_tapped(tdm::MenuItem* sender);
    void stichingbtn_tapped(tdm::MenuItem* sender);
    void bonerodebtn_tapped(tdm::MenuItem* sender);

    // 1. blood check
    void MagnifyingGlasstopStartBlink();
    void makeMagnifyingGlasstopbottomInvisible();
    void MoveCells(tdm::Node* node);
    void KillBloodCells(tdm::Vec2 point);
    void Magnifyingglassgoingoutofscreen();
    // 2. bone straightening
    void RotateBones(tdm::Vec2 point);
    void SmallBigplacerstartvisible(tdm::Sprite* piece, tdm::Sprite* placer);
    void BoneplacerstartVisibleAgain();
    void Boneplacergoingoutofscreen();
    // 3. bone plates
    void Boneplateistouched(tdm::Vec2 point);
    void applyBonePlates(tdm::Vec2 point);
    // 4. plate screws
    void RotateScrewdrivers(tdm::Vec2 point);
    void MoveBigscrewDriver(tdm::Node* node);
    void MoveSmallscrewDriver(tdm::Node* node);
    void PlayScrewSound();
    void Screwdriversgoingoutofscreen();
    // 5. stitching
    void stichingmachineistouched(tdm::Vec2 point);
    void removeOthersprites();
    void startBoneRodebtnVisible();
    // 6. bone rod
    void RotateBoneRodeScrewdriver(tdm::Vec2 point);
    void changeScene();

    tdm::Sprite* Createscrewdriver(const char* image);
    void setNodeRotation(tdm::Node* node);
    void setnodeInvisible(tdm::Node* node);

private:
    void createBloodCells();
    void createStitchPoints();
    // One screwdriver of a plate: follows the finger until it drives its first screw.
    void driveFirstScrew(tdm::Vec2 point, tdm::Sprite* screwdriver, tdm::Sprite* screw, bool big);
    void moveScrewDriverToSecondScrew(tdm::Node* node, tdm::Sprite* screw);
    // Five turns of 30 degrees, each straightened back, with the screw sound on each or not.
    tdm::ActionPtr screwTurns(bool withSound);

    // tool buttons
    tdm::MenuItemSprite* bonePlacerButton = nullptr;
    tdm::MenuItemSprite* bonePlateButton = nullptr;
    tdm::MenuItemSprite* stitchingButton = nullptr;
    tdm::MenuItemSprite* boneRodButton = nullptr;

    // the opened wound
    tdm::Sprite* bg = nullptr;
    tdm::Sprite* leg = nullptr;
    tdm::Sprite* wound = nullptr;
    tdm::Sprite* openCut = nullptr;
    tdm::Sprite* woundFrame = nullptr;
    tdm::Sprite* woundTopFrame = nullptr;
    tdm::Sprite* skinOpenerFrame = nullptr;

    // the tilted bone pieces (tags 1 to 4) and the fingers pointing at them
    tdm::Sprite* boneUpperRight = nullptr;
    tdm::Sprite* boneLowerRight = nullptr;
    tdm::Sprite* boneUpperLeft = nullptr;
    tdm::Sprite* boneLowerLeft = nullptr;
    // lower left, lower right, upper left, upper right: the order pieces are tested in
    std::array<tdm::Sprite*, 4> bonePieces{};
    tdm::Sprite* handA = nullptr;
    tdm::Sprite* handB = nullptr;
    tdm::Sprite* handC = nullptr;
    tdm::Sprite* handD = nullptr;

    // 1. blood check
    tdm::Sprite* bloodCheckView = nullptr;
    tdm::Sprite* screenInner = nullptr;
    tdm::Sprite* blinkingScreen = nullptr;
    tdm::Sprite* cap = nullptr;
    tdm::Sprite* laser = nullptr;
    tdm::Sprite* laserTip = nullptr;
    tdm::ParticleSystem* smoke = nullptr;
    // The cells still to be shot; a shot cell leaves the list but keeps falling, hidden.
    std::vector<tdm::Sprite*> bloodCells;
    unsigned tvSound = 0;

    // 2. bone straightening
    tdm::Sprite* bonePlacer = nullptr;
    tdm::Sprite* smallPlacer = nullptr;
    tdm::Sprite* bigPlacer = nullptr;

    // 3. bone plates
    tdm::Sprite* instrumentTray = nullptr;
    std::vector<tdm::Sprite*> trayPlates;
    tdm::Sprite* selectedPlate = nullptr;
    tdm::Sprite* rightPlate = nullptr;
    tdm::Sprite* leftPlate = nullptr;

    // 4. plate screws (opacity 255 waiting, 250 driven)
    tdm::Sprite* screwR1 = nullptr;
    tdm::Sprite* screwR2 = nullptr;
    tdm::Sprite* screwL1 = nullptr;
    tdm::Sprite* screwL2 = nullptr;
    tdm::Sprite* bigScrewdriver = nullptr;
    tdm::Sprite* smallScrewdriver = nullptr;

    // 5. stitching
    tdm::Sprite* stitchPicture = nullptr;
    std::vector<tdm::Vec2> stitchPoints;
    int stitchIndex = 0;
    unsigned stitchSound = 0;
    tdm::Sprite* stitchingMachine = nullptr;
    tdm::Sprite* needle = nullptr;

    // 6. bone rod
    tdm::Sprite* boneRodView = nullptr;
    tdm::Sprite* boneRodMachine = nullptr;
    tdm::Sprite* rodScrew1 = nullptr;
    tdm::Sprite* rodScrew2 = nullptr;
    tdm::Sprite* rodScrew3 = nullptr;
    tdm::Sprite* rodScrewdriver = nullptr;

    tdm::Sprite* nextButton = nullptr;
    bool stitchingStep = false;
    bool platesStep = false;
};

}  // namespace tandrimo
