// The check-up room every patient passes through between patient selection and the storyline:
// the chosen patient on the bed, a column of tool buttons on two pages, ten examinations in any
// order, then the X-ray, whose next button opens the patient's storyline.
//
// The code is split by concern:
//   check_up_scene.cpp         layout, page arrows, home and next, completion, touch dispatch
//   check_up_scene_tools.cpp   the common tool protocol, stethoscope, thermometer, oxygen,
//                              eye drops, tissue and ECG
//   check_up_scene_wounds.cpp  tweezers, mirror picker, bandage, wound cream and injection
//   check_up_scene_xray.cpp    the X-ray sequence and the per-frame update of its window
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "game/shell/scene_frame.h"

namespace tandrimo {

class CheckUpScene : public SceneFrame<CheckUpScene> {
public:
    static constexpr const char* kClassName = "CheckUpScene";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;

    // The ten examinations, in the order of their marks.
    enum Examination {
        kStethoscopeMark,
        kTissueMark,
        kOxygenMark,
        kEyeDropsMark,
        kEcgMark,
        kThermometerMark,
        kTweezersThornsMark,
        kMirrorPickerThornsMark,
        kDropSoundMark,
        kBandageDesignMark,
        kExaminationCount
    };
    // 1 once the examination is done; the stethoscope's becomes 9 once the X-ray button has been
    // called in. Read by tests and `tandrimo run`.
    const std::array<int, kExaminationCount>& examinationMarks() const { return marks; }
    // Whether a tool button may be pressed now.
    bool isToolFree() const { return toolFree; }

    bool setUp();
    void onTouchesBegan(tdm::TouchSet touches) override;
    void onTouchesMoved(tdm::TouchSet touches) override;
    void onTouchesEnded(tdm::TouchSet touches) override;
    // Moves the X-ray window with the machine while the sweep runs.
    void update(float dt) override;

private:
    // A tool dragged from the column: its sprite, the icon on its button, its thought bubble.
    struct Tool {
        tdm::Sprite* sprite = nullptr;
        tdm::Sprite* icon = nullptr;
        tdm::Sprite* bubble = nullptr;
        tdm::Vec2 home;
        // Only some tools keep an in-use flag; the others can be grabbed whenever shown.
        bool hasInUse = false;
        bool inUse = false;
        void (CheckUpScene::*visible)() = nullptr;
        bool carried() const { return sprite->tag() == 1; }
    };
    // The tweezers and the mirror picker: a tool, its picture holding a thorn, its tip, and
    // the thorns still in the patient.
    struct ThornTool {
        Tool tool;
        tdm::Sprite* holding = nullptr;
        tdm::Sprite* tip = nullptr;
        std::vector<tdm::Sprite*> thorns;
        tdm::Sprite* falling = nullptr;
        float wiggle = 0;
        Examination mark = kTweezersThornsMark;
    };

    // --- set-up (check_up_scene.cpp) -----------------------------------------------------------
    void layOutRoom();
    void layOutWounds();
    void layOutButtons();
    void layOutTools();
    void layOutProps();
    void click();
    void lockFun();
    // Sets the tool-free flag, unless the X-ray runs.
    void freeTools();
    void turnPage(bool down);

    // --- touch handling, in the order each handler tests things ------------------------------
    bool homeOrNextTouched(tdm::Vec2 p);
    bool pageArrowTouched(tdm::Vec2 p);
    void pressButtons(tdm::Vec2 p);
    void grabTools(tdm::Vec2 p);
    void checkCompletion();
    void releaseTools();

    // --- faces, sounds, the common protocol (check_up_scene_tools.cpp) -------------------------
    void sadFace(bool squash);
    void neutralFace();
    void happyFace();
    void showFace(tdm::Sprite* face);
    void painSound(bool afterInjection, size_t thornIndex = 0);
    static unsigned play(std::string_view path, bool loop = false);
    bool buttonTouched(int index, tdm::Vec2 p) const;
    void pressTool(Tool& tool);
    void showBubble(tdm::Sprite* bubble);
    void grabTool(Tool& tool);
    void sendHome(Tool& tool);
    void toolVisible(Tool& tool);

    // --- examination tools (check_up_scene_tools.cpp) ------------------------------------------
    void dragStethoscope(tdm::Vec2 p);
    void stethoEnd();
    void stethoVisible();
    void dragThermometer(tdm::Vec2 p);
    void drip();
    void temp1Fun();
    void temp2Fun();
    void temp3Fun();
    void thermoEnd();
    void thermoVisible();
    void dragMask(tdm::Vec2 p);
    bool onButtonTouched(tdm::Vec2 p);
    void oxygen();
    void oxygenEnd();
    void oxywireVisible();
    void dragDropper(tdm::Vec2 p);
    void dropOnEye(tdm::Sprite* tear, tdm::Sprite* drop, tdm::Vec2 dropperAt, tdm::Vec2 dropTo);
    void dropperEnd();
    void eyeDropperVisible();
    void dropSound();
    bool tissueButtonTouched(tdm::Vec2 p);
    bool tissueBoxTouched(tdm::Vec2 p);
    void dragTissue(tdm::Vec2 p);
    void tissueEnd();
    void tissueVisible();
    void pressEcg();
    void toolsound();

    // --- wound tools (check_up_scene_wounds.cpp) -----------------------------------------------
    void dragThornTool(ThornTool& t, tdm::Vec2 p);
    void pickThorn(ThornTool& t, size_t index);
    void dropThorn(ThornTool& t);
    void thornListsEmptied();
    void tweezerVisible();
    void mirrorVisible();
    void dragPlaster(tdm::Vec2 p);
    bool bandageDesignTouched(tdm::Vec2 p);
    void stich();
    void plasterVisible();
    void dragCream(tdm::Vec2 p);
    bool creamDropTouched(tdm::Vec2 p);
    void woundVisible();
    void pressInjection();
    void injectionFill();
    bool syringeTouched(tdm::Vec2 p);
    void dragSyringe(tdm::Vec2 p);
    void wound2Action();

    // --- X-ray (check_up_scene_xray.cpp) -------------------------------------------------------
    void layOutXray();
    bool xrayButtonTouched(tdm::Vec2 p);
    bool handleTouched(tdm::Vec2 p);
    void xrayComesOnScreen();
    void xrayHandPointer();
    void xrayRemovegrayBlackLayer();
    void xrayMovesOnscreen();
    void xrayLegsShow();
    void xrayLegsShow1();
    void xrayDoosra();
    void XrayStartsAgain();
    void teesraChaker();
    void xrayMovesOnscreen1();
    void beep();
    void xrayLegsShow2();
    void xrayLegsShow3();
    void xrayStop();
    void showpreviousState();
    void resetScanFlags();

    // --- state ----------------------------------------------------------------------------------
    // The patient whose room this is, 1 to 4.
    int patient = 1;
    bool toolFree = false;
    std::array<int, kExaminationCount> marks{};
    bool xrayAllowed = false;
    bool xrayRunning = false;  // from the X-ray button's press to xrayStop
    bool injectionAllowed = false;
    int injections = 0;
    int injectionFills = 0;
    bool leftEyeMark = false, rightEyeMark = false;
    bool tissueAllowed = false;
    bool tissueBoxTappable = false;
    bool onButtonActive = false;
    bool syringeReadyForFilling = false;
    bool syringeReadyForGrabbing = false;
    // Which page of the tool column is showing (1 or 2).
    int page = 1;

    // The X-ray window's scan flags (see resetScanFlags for their start values).
    bool xrayFirstPass = false;
    bool xrayFollow = false;
    bool xraySecondPass = false;
    bool xrayHold = false;
    bool xrayStopOnHold = false;
    bool xrayHandOver = false;
    unsigned machineSound = 0;
    unsigned scanSound = 0;

    // --- the room -------------------------------------------------------------------------------
    tdm::Sprite* leftTear = nullptr;
    tdm::Sprite* rightTear = nullptr;
    tdm::Sprite* eyesClosed = nullptr;
    tdm::Sprite* sad = nullptr;
    tdm::Sprite* neutral = nullptr;
    tdm::Sprite* happy = nullptr;

    tdm::Sprite* lowerCreamWound = nullptr;
    tdm::Sprite* upperCreamWound = nullptr;
    tdm::Sprite* lowerCreamDrop = nullptr;
    tdm::Sprite* upperCreamDrop = nullptr;
    tdm::Sprite* injectionWound = nullptr;
    tdm::Sprite* grid = nullptr;
    std::array<tdm::Sprite*, 7> bandageDesigns{};
    std::array<tdm::Sprite*, 4> bandageTargets{};
    tdm::Sprite* chosenWound = nullptr;
    tdm::Sprite* thornTray = nullptr;

    tdm::Sprite* lowerArrow = nullptr;
    tdm::Sprite* upperArrow = nullptr;
    std::array<tdm::Sprite*, 10> buttons{};
    std::array<tdm::Sprite*, 10> icons{};
    tdm::Sprite* tissueButton = nullptr;
    tdm::Sprite* tissueIcon = nullptr;
    tdm::Sprite* xrayButton = nullptr;

    // --- the tools ------------------------------------------------------------------------------
    Tool stethoscope, thermometer, mask, dropper, cream, plaster, tissue;
    ThornTool tweezers, mirrorPicker;
    tdm::Sprite* mouth = nullptr;
    tdm::Sprite* creamTip = nullptr;
    tdm::Sprite* leftDrop = nullptr;
    tdm::Sprite* rightDrop = nullptr;
    tdm::Sprite* point = nullptr;
    tdm::Sprite* oxygenMachine = nullptr;
    tdm::Sprite* bellows = nullptr;
    tdm::Sprite* onButton = nullptr;
    tdm::Sprite* steam = nullptr;
    tdm::Sprite* syringe = nullptr;
    tdm::Sprite* plunger = nullptr;
    tdm::Sprite* barrelLiquid = nullptr;
    tdm::Sprite* vial = nullptr;
    tdm::Sprite* vialLiquid = nullptr;
    tdm::Sprite* injectionTarget = nullptr;
    tdm::Sprite* injectionBubble = nullptr;
    tdm::Sprite* handPointer = nullptr;

    // --- X-ray ----------------------------------------------------------------------------------
    tdm::Sprite* xrayMachine = nullptr;
    tdm::Sprite* handle = nullptr;
    tdm::Sprite* handleCover = nullptr;
    tdm::Sprite* scanSheet = nullptr;
    tdm::Sprite* problemMarker = nullptr;

    // --- hints, displays and buttons ------------------------------------------------------------
    tdm::Sprite* terma = nullptr;
    tdm::Sprite* terma2 = nullptr;
    tdm::Sprite* terma3 = nullptr;
    tdm::Sprite* nextButton = nullptr;
    tdm::Sprite* homeButton = nullptr;
    std::array<tdm::Sprite*, 9> bubbles{};  // "thinking/1.png" .. "thinking/9.png"
    tdm::Sprite* heartBubble = nullptr;
    tdm::Sprite* tissueTray = nullptr;
    tdm::Sprite* tissueBox = nullptr;
    tdm::Sprite* tissueInBox = nullptr;
    tdm::Sprite* ecgWire = nullptr;
    tdm::Sprite* ecgMachine = nullptr;
    tdm::Sprite* ecgTrace = nullptr;
    tdm::ParticleSystem* burst = nullptr;
};

}  // namespace tandrimo
