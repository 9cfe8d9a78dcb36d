// The check-up room's layout, its page arrows, home and next buttons, the rule that calls in
// the X-ray button, and the order in which every touch handler tests things.
#include "game/checkup/check_up_scene.h"

#include <algorithm>
#include <string>

#include "game/checkup/check_up_scene_parts.h"
#include "game/checkup/xray.h"
#include "game/frontend/selection.h"
#include "game/shell/helpers.h"
#include "game/shell/routes.h"

namespace tandrimo {

using namespace tdm;
using namespace checkup;

namespace {

// What differs from patient to patient in the room (fractions of the screen).
struct PatientRow {
    // The two x positions are per patient, but both tears share one height, 0.739712, fixed in
    // layOutRoom.
    float leftTearX, rightTearX;
    Vec2 eyesClosed, face;
};
// Indexed by patient - 1, so setUp has to bring the patient number into 1 to 4 before layOutRoom
// reads a row.
constexpr PatientRow kPatients[4] = {
    {0.439095f, 0.557845f, {0.49847f, 0.752629f}, {0.497168f, 0.658423f}},
    {0.420345f, 0.551595f, {0.48597f, 0.752629f}, {0.491439f, 0.666496f}},
    {0.425f, 0.564095f, {0.489095f, 0.754713f}, {0.495345f, 0.66272f}},
    {0.41722f, 0.539095f, {0.48597f, 0.752629f}, {0.490397f, 0.669427f}},
};

// Where the buttons wait above the screen at set-up, and where page 1 brings them to rest.
constexpr float kButtonStart[10] = {1.171379f, 1.333887f, 1.506379f, 1.676379f, 1.846379f,
                                    1.111379f, 1.281379f, 1.443887f, 1.616379f, 1.786379f};
// These are the first five start heights less one whole screen: button 0 goes from 1.171379 to
// 0.171379. Page 2 has no such table; turnPage works out its places by subtracting kPageDrop from
// the start heights.
constexpr float kButtonRest[5] = {0.171379f, 0.333887f, 0.506379f, 0.676379f, 0.846379f};
constexpr const char* kButtonIcons[10] = {
    "checkup scene/buttons/stethoscope.png",   "checkup scene/buttons/thermometer.png",
    "checkup scene/buttons/oxygen.png",        "checkup scene/buttons/eye-drop.png",
    "checkup scene/buttons/tweezer.png",       "checkup scene/buttons/injection.png",
    "checkup scene/buttons/mirror-picker.png", "checkup scene/buttons/wound-recovery-careem.png",
    "checkup scene/buttons/plaster.png",       "checkup scene/buttons/ecg 2.png",
};
// A page turn moves the column by this much.
constexpr float kPageDrop = 1000;
// Marks a button's page-turn script, so a new turn can replace one still running.
constexpr int kPageTurn = 71;

}  // namespace

// Builds the room and then resets the flags the touch handlers read. layOutButtons must come
// before layOutTools, which copies the icon pointers out of the icons array; the other way round,
// the tools would hold null icons.
bool CheckUpScene::setUp() {
    host::showChartBoostInterstital("mid");
    patient = Selection::charSelected;
    // The number is both a table index and the name of an image folder, so a value such as 0 would
    // read before the table and ask for pictures in "characters/0". It is replaced before anything
    // is laid out.
    if (patient < 1 || patient > 4) {
        log::warn("CheckUpScene: no patient chosen (Selection::charSelected = " +
                  std::to_string(patient) + "); showing patient 1");
        patient = 1;
    }

    layOutRoom();
    layOutWounds();
    layOutButtons();
    layOutTools();
    layOutProps();

    // Kept in a member because checkCompletion restarts this same particle system when the tenth
    // examination is done.
    burst = showParticle1(this);
    resetScanFlags();
    // pressButtons accepts the injection button only while this count is 0 and injectionAllowed is
    // set.
    injections = 0;
    leftTear->setOpacity(0);
    rightTear->setOpacity(0);
    leftEyeMark = false;
    rightEyeMark = false;
    injectionAllowed = true;
    xrayAllowed = true;
    // Until this is set, pressButtons returns at once, so no tool button answers before the room
    // is complete.
    toolFree = true;
    return true;
}

void CheckUpScene::layOutRoom() {
    const PatientRow& row = kPatients[patient - 1];
    // Builds a path inside the patient's own folder: for patient 2, "sad.png" becomes "checkup
    // scene/characters/2/sad.png".
    auto character = [this](const char* file) {
        return "checkup scene/characters/" + std::to_string(patient) + "/" + file;
    };

    auto* bg = add(sprite("checkup scene/bg.png"));
    // Placed by half its own size, unlike the other pictures here, which stand at fractions of the
    // screen.
    bg->setPosition(bg->contentSize().width / 2, bg->contentSize().height / 2);
    add(sprite("checkup scene/bed.png").at(0.47f * w, 0.5f * h));
    add(sprite(character("body.png")).at(0.5f * w, 0.5f * h));

    // Both tears start with no height as well as no opacity, so showing one takes a change to
    // both. The anchor at 0.7 is the level that stays put while the tear stretches.
    leftTear = add(sprite("checkup scene/tools/eye-drop-3.png")
                       .at(row.leftTearX * w, 0.739712f * h)
                       .anchor(0.5f, 0.7f)
                       .scale(1, 0)
                       .opacity(0));
    rightTear = add(sprite("checkup scene/tools/eye-drop-3.png")
                        .at(row.rightTearX * w, 0.739712f * h)
                        .anchor(0.5f, 0.7f)
                        .scale(1, 0)
                        .opacity(0));

    eyesClosed =
        add(sprite(character("eye-close.png")).at(row.eyesClosed.x * w, row.eyesClosed.y * h));
    // A blink of 0.2 s every 4.2 s.
    eyesClosed->runAction(forever(seq(delay(0.2f), fadeOut(0), delay(4), fadeIn(0))));

    // The three expressions lie on exactly the same spot, so a change of face is a matter of
    // visibility alone. The room opens with the neutral one.
    Vec2 face{row.face.x * w, row.face.y * h};
    sad = add(sprite(character("sad.png")).at(face).hidden());
    neutral = add(sprite(character("simple.png")).at(face));
    happy = add(sprite(character("smile.png")).at(face).hidden());
}

void CheckUpScene::layOutWounds() {
    lowerCreamWound = add(sprite("checkup scene/wounds/5.png").at(0.53125f * w, 0.158333f * h));
    upperCreamWound = add(sprite("checkup scene/wounds/5.png").at(0.384375f * w, 0.433333f * h));
    injectionWound = add(
        sprite("checkup scene/wounds/3.png").at(0.609375f * w, 0.410417f * h).anchor(0.2f, 0.5f));

    // Waits just below the lower edge of the screen. The seven designs are its children, so their
    // positions are relative to it and they travel with it when it moves.
    grid = add(sprite("checkup scene/grid.png").at(0.5f * w, -0.089583f * h).z(4).tag(0));
    constexpr float kDesignX[7] = {0.082845f, 0.236595f, 0.37597f, 0.509095f,
                                   0.63347f,  0.78347f,  0.94f};
    for (int k = 1; k <= 7; ++k)
        bandageDesigns[k - 1] = grid->add(sprite(numbered("checkup scene/bandages/grid/%d.png", k))
                                              .at(kDesignX[k - 1] * w, 0.081796f * h));

    // Serves for the bandage targets further down too. The rotation is applied only to the
    // tweezers' thorns, where the third one is turned by -30; the other two loops ignore it.
    struct Thorn {
        float x, y;
        bool mirrored;
        float rotation;
    };
    constexpr Thorn kTweezersThorns[6] = {
        {0.63222f, 0.394296f, true, 0},    {0.37097f, 0.478054f, false, 0},
        {0.35572f, 0.418462f, false, -30}, {0.489095f, 0.109712f, true, 0},
        {0.42347f, 0.233879f, false, 0},   {0.42447f, 0.173462f, false, 0},
    };
    for (const Thorn& t : kTweezersThorns) {
        auto b = sprite("checkup scene/wounds/2.png").at(t.x * w, t.y * h).rotation(t.rotation);
        // std::move is only a cast here, and b is used again on the next line, so this counts on
        // flippedX changing b in place.
        if (t.mirrored) std::move(b).flippedX();
        // The lists are appended to and not cleared first, so setting up the same scene object
        // twice would leave pointers from the first time in them.
        tweezers.thorns.push_back(add(std::move(b)));
    }
    constexpr Thorn kMirrorThorns[4] = {
        {0.564095f, 0.244296f, true, 0},
        {0.430345f, 0.153054f, false, 0},
        {0.35672f, 0.398462f, false, 0},
        {0.56097f, 0.170129f, true, 0},
    };
    for (const Thorn& t : kMirrorThorns) {
        auto b = sprite("checkup scene/wounds/1.png").at(t.x * w, t.y * h);
        if (t.mirrored) std::move(b).flippedX();
        mirrorPicker.thorns.push_back(add(std::move(b)));
    }

    constexpr Thorn kBandageTargets[4] = {
        {0.54847f, 0.204713f, true, 0},
        {0.462845f, 0.121387f, false, 0},
        {0.60472f, 0.435545f, false, 0},
        {0.366595f, 0.363879f, true, 0},
    };
    for (int k = 1; k <= 4; ++k) {
        const Thorn& t = kBandageTargets[k - 1];
        // The tag, 1 to 4, identifies the target and is one more than its slot in bandageTargets.
        auto b = sprite("checkup scene/wounds/4.png").at(t.x * w, t.y * h).tag(k);
        if (t.mirrored) std::move(b).flippedX();
        bandageTargets[k - 1] = add(std::move(b));
    }

    // Starts beyond the lower left corner, at negative x and y.
    thornTray = add(sprite("checkup scene/thorn_collecting_tray.png")
                        .at(-0.298405f * w, -0.136955f * h)
                        .scale(0.7f));
    // Both drops lie on or almost on their wounds: the upper one has the very coordinates of
    // upperCreamWound. They stay transparent until something raises their opacity.
    lowerCreamDrop = add(
        sprite("checkup scene/drop.png").at(0.52972f * w, 0.156795f * h).scale(0.3f).opacity(0));
    upperCreamDrop = add(
        sprite("checkup scene/drop.png").at(0.384375f * w, 0.433333f * h).scale(0.3f).opacity(0));
}

// Creates the tool column, its arrows and the two wide buttons. Everything a touch could reach too
// early starts hidden or off the screen.
void CheckUpScene::layOutButtons() {
    // Hidden until click() runs at the end of the intro. pageArrowTouched ignores a hidden arrow,
    // so the page can't be turned while page 1 is still sliding in.
    lowerArrow =
        add(sprite("selection/btn.png").at(0.070345f * w, 0.060962f * h).flippedY().hidden());
    upperArrow = add(sprite("selection/btn.png").at(0.070345f * w, 0.871379f * h).hidden());

    for (int k = 0; k < 10; ++k) {
        buttons[k] =
            add(sprite("checkup scene/buttons/button.png").at(0.08597f * w, kButtonStart[k] * h));
        // The icon is a child of its button and so follows the slides and page turns without
        // actions of its own.
        icons[k] = buttons[k]->add(sprite(kButtonIcons[k]).at(0.08597f * w, 0.063046f * h));
    }
    // Page 1 slides in at once; page 2 waits above the screen until the page is turned.
    for (int k = 0; k < 5; ++k) {
        // Button k waits 0.1 * k seconds and then slides for 0.5, so button 4 is the last to land,
        // 0.4 + 0.5 = 0.9 s after the start.
        ActionList intro{delay(0.1f * static_cast<float>(k)),
                         moveTo(0.5f, {0.08597f * w, kButtonRest[k] * h})};
        // Only the last button to land reports back, and it does so before its squash.
        if (k == 4) intro.push_back(call([this] { click(); }));
        intro.push_back(squash());
        buttons[k]->runAction(seq(std::move(intro)));
    }

    tissueButton = add(sprite("checkup scene/buttons/button for x-ray and tissu.png")
                           .at(1.91097f * w, 0.188045f * h));
    tissueIcon = tissueButton->add(
        sprite("checkup scene/buttons/tissue-box.png").at(0.08597f * w, 0.063046f * h));
    // Waits one screen width to the right of its final place: checkCompletion later moves it from
    // 1.91097 to 0.91097 of the width.
    xrayButton = add(sprite("checkup scene/buttons/button for x-ray and tissu.png")
                         .at(1.91097f * w, 0.188045f * h));
    xrayButton->add(sprite("checkup scene/buttons/x-ray 3.png").at(0.08597f * w, 0.069295f * h));
    // The pulse works on the scale and the later slide on the position, so the two can run
    // together.
    xrayButton->runAction(pulse(0.8f, 1.0f, 0.5f));
}

// Fills in the Tool records that the press, grab, drag and release code shares. Buttons 5 and 9,
// the injection and the ECG, have no record here; pressButtons sends them to pressInjection and
// pressEcg.
void CheckUpScene::layOutTools() {
    // A button index of -1 means the tool has no icon in the column. The tissue uses it, as its
    // button is not one of the ten, and it passes a null visible function as well.
    auto tool = [this](Tool& t, const char* image, Vec2 home, Vec2 anchor, int button,
                       bool hasInUse, void (CheckUpScene::*visible)()) {
        t.sprite = add(sprite(image).at(home).anchor(anchor.x, anchor.y).hidden());
        t.home = home;
        t.icon = button >= 0 ? icons[button] : nullptr;
        t.hasInUse = hasInUse;
        t.visible = visible;
    };
    const Vec2 centre{0.5f, 0.5f};
    tool(stethoscope, "checkup scene/tools/stethoscope.png", {0.17972f * w, 0.160962f * h},
         {0.9f, 0.2f}, 0, true, &CheckUpScene::stethoVisible);
    tool(thermometer, "checkup scene/tools/thermometer.png", {0.139095f * w, 0.352629f * h}, centre,
         1, true, &CheckUpScene::thermoVisible);
    tool(mask, "checkup scene/tools/oxygen.png", {0.09222f * w, 0.481795f * h}, {0.7f, 0.9f}, 2,
         true, &CheckUpScene::oxywireVisible);
    tool(dropper, "checkup scene/tools/eye-drop.png", {0.095345f * w, 0.694295f * h}, centre, 3,
         true, &CheckUpScene::eyeDropperVisible);

    tool(tweezers.tool, "checkup scene/tools/tweezer.png", {0, 0.850545f * h}, {0.1f, 0.9f}, 4,
         false, &CheckUpScene::tweezerVisible);
    // A hidden child, placed in the tool picture's own coordinates, so that it keeps its place on
    // the tool wherever the tool is dragged.
    tweezers.tip = tweezers.tool.sprite->add(
        sprite("checkup scene/wounds/6.png").at(0.232845f * w, 0.010962f * h).hidden());
    // Shares the empty tool's home and anchor, so that either picture, set to the same position,
    // is held at the same point.
    tweezers.holding = add(sprite("checkup scene/tools/tweezer-2.png")
                               .at(tweezers.tool.home)
                               .anchor(0.1f, 0.9f)
                               .hidden());
    // The tweezers and the mirror picker go through the same dragThornTool; the wiggle, the mark
    // and the pictures are what set them apart.
    tweezers.wiggle = 30;
    tweezers.mark = kTweezersThornsMark;

    tool(mirrorPicker.tool, "checkup scene/tools/mirror-picker.png", {0.109095f * w, 0.219295f * h},
         {0.1f, 0.6f}, 6, false, &CheckUpScene::mirrorVisible);
    // The tool helper takes no scale, so it is set afterwards. The holding picture below needs the
    // same 0.7, or the tool would change size when the pictures are swapped.
    mirrorPicker.tool.sprite->setScale(0.7f);
    mirrorPicker.tip = mirrorPicker.tool.sprite->add(
        sprite("checkup scene/wounds/6.png").at(0.44222f * w, 0.033879f * h).hidden());
    mirrorPicker.holding = add(sprite("checkup scene/tools/mirror-picker-2.png")
                                   .at(mirrorPicker.tool.home)
                                   .anchor(0.1f, 0.6f)
                                   .scale(0.7f)
                                   .hidden());
    mirrorPicker.wiggle = 60;
    mirrorPicker.mark = kMirrorPickerThornsMark;

    tool(cream, "checkup scene/tools/wound-recovery-careem.png", {0.101595f * w, 0.394295f * h},
         centre, 7, false, &CheckUpScene::woundVisible);
    creamTip = cream.sprite->add(
        sprite("checkup scene/wounds/6.png").at(0.00472f * w, 0.035962f * h).hidden());
    tool(plaster, "checkup scene/bandages/1.png", {0.09375f * w, 0.575f * h}, centre, 8, false,
         &CheckUpScene::plasterVisible);
    tool(tissue, "checkup scene/tools/tissue.png", {0.575f * w, 0.279167f * h}, centre, -1, true,
         nullptr);

    mouth = add(sprite("checkup scene/wounds/6.png").at(0.489095f * w, 0.650545f * h).hidden());
    leftDrop = add(
        sprite("checkup scene/tools/eye-drop-2.png").at(0.43597f * w, 0.742212f * h).opacity(0));
    rightDrop = add(
        sprite("checkup scene/tools/eye-drop-2.png").at(0.576595f * w, 0.748462f * h).opacity(0));
}

// Places the machines, props, bubbles and trays, most of them hidden, transparent or off the
// screen until an examination calls for them. It also gives the tools from layOutTools their
// bubbles.
void CheckUpScene::layOutProps() {
    point = add(
        sprite("checkup scene/point.png").at(0.551595f * w, 0.521378f * h).scale(0.6f).hidden());
    point->runAction(pulse(0.4f, 0.6f, 0.5f));

    // Parked beyond the right edge. The backdrop, the bellows and the on button are its children
    // and come in with it; the steam belongs to the room and has to be shown separately.
    oxygenMachine = add(sprite("checkup scene/tools/2.png").at(1.856685f * w, 0.229692f * h).z(3));
    oxygenMachine->add(sprite("checkup scene/tools/bg.png").at(0.174565f * w, 0.131776f * h).z(-3));
    bellows = oxygenMachine->add(
        sprite("checkup scene/tools/3.png").at(0.162065f * w, 0.104692f * h).z(-3));
    onButton = oxygenMachine->add(
        sprite("checkup scene/tools/onbtn.png").at(0.055815f * w, 0.131776f * h).z(3));
    onButton->runAction(pulse(0.8f, 1.0f, 0.5f));
    steam = add(
        sprite("checkup scene/tools/steam.png").at(0.474565f * w, 0.670526f * h).z(2).opacity(0));

    // Uses the same picture as the tweezers' thorns, as the mirror picker's falling thorn does
    // with its own, so that it can stand in for a picked one.
    tweezers.falling =
        add(sprite("checkup scene/wounds/2.png").at(0.3125f * w, 0.160416f * h).opacity(0));
    mirrorPicker.falling =
        add(sprite("checkup scene/wounds/1.png").at(0.3125f * w, 0.160416f * h).opacity(0));

    syringe = add(sprite("checkup scene/injection/1.png")
                      .at(0.136916f * w, 0.126572f * h)
                      .z(3)
                      .hidden()
                      .flippedY()
                      .scale(0.8f));
    // These are points inside the syringe picture, not fractions of the screen.
    plunger = syringe->add(
        sprite("checkup scene/injection/3.png").at(34.56267f, 65.40677f).z(-1).flippedY());
    // With a vertical scale of 0 the barrel starts empty. The anchor on the liquid's edge holds
    // that edge in place as the scale grows.
    barrelLiquid = syringe->add(sprite("checkup scene/injection/2.png")
                                    .at(34.12509f, 139.72763f)
                                    .z(-1)
                                    .anchor(0.5f, 1)
                                    .scale(1, 0));
    // The vial and its liquid stand at fixed points, so unlike their neighbours they don't shift
    // with w and h. Their equal rotation keeps them aligned.
    vial = add(sprite("checkup scene/injection/4.png")
                   .at(571.72186f, 724.50421f)
                   .z(3)
                   .opacity(0)
                   .rotation(10));
    vialLiquid = add(sprite("checkup scene/injection/5.png")
                         .at(607.71875f, 676.81183f)
                         .z(3)
                         .anchor(1, 0)
                         .opacity(0)
                         .rotation(10));
    injectionTarget =
        add(sprite("checkup scene/injection/2.png").at(0.63394f * w, 0.404692f * h).z(3).hidden());

    handPointer =
        add(sprite("checkup scene/chracter.png").at(0.871926f * w, 0.326756f * h).z(12).hidden());

    layOutXray();

    // Waits exactly one screen width to the right of terma2 and terma3, at the same height. Once
    // moved left by w it lies where they are, and one can replace another without a jump.
    terma = add(sprite("terma.png").at(1.849258f * w, 0.519919f * h));
    terma2 = add(sprite("terma2.png").at(0.849258f * w, 0.519919f * h).hidden());
    terma3 = add(sprite("terma3.png").at(0.849258f * w, 0.519919f * h).hidden());

    // homeOrNextTouched passes over this button while it is hidden, so the storyline can't be
    // opened before it is shown.
    nextButton = add(sprite("selection/next.png").at(0.914095f * w, 0.835962f * h).hidden());
    homeButton = add(sprite("main/home.png").at(0.915345f * w, 0.063046f * h).scale(1.5f));

    for (int k = 1; k <= 9; ++k)
        bubbles[k - 1] =
            add(sprite(numbered("thinking/%d.png", k)).at(0.747429f * w, 0.81449f * h).hidden());
    // Written as picture number less one: the stethoscope's bubble is "thinking/6.png", which sits
    // in slot 5.
    stethoscope.bubble = bubbles[6 - 1];
    thermometer.bubble = bubbles[7 - 1];
    mask.bubble = bubbles[4 - 1];
    dropper.bubble = bubbles[9 - 1];
    tweezers.tool.bubble = bubbles[3 - 1];
    // The injection is not a Tool, so its bubble has a member to itself.
    injectionBubble = bubbles[1 - 1];
    mirrorPicker.tool.bubble = bubbles[2 - 1];
    cream.bubble = bubbles[8 - 1];
    plaster.bubble = bubbles[5 - 1];

    heartBubble = add(sprite("thinking/0.png").at(0.728679f * w, 0.616573f * h).hidden());
    auto* heart = heartBubble->add(sprite("thinking/heart.png").at(0.125554f * w, 0.10199f * h));
    heart->runAction(pulse(0.8f, 1.0f, 0.2f));

    // The box is a child of the tray and the loose tissue a child of the box, so moving the tray
    // up from below the screen brings all three.
    tissueTray = add(sprite("thinking/tray.png").at(0.5f * w, -1.122823f * h));
    tissueBox = tissueTray->add(sprite("thinking/tissu-box.png").at(0.428679f * w, 0.17074f * h));
    tissueInBox = tissueBox->add(sprite("thinking/tissu.png").at(0.159929f * w, 0.143657f * h));

    ecgWire = add(sprite("checkup scene/buttons/wire.png").at(0.494304f * w, -1.354074f * h));
    ecgMachine = add(sprite("checkup scene/buttons/ecg.png").at(1.772429f * w, 0.179074f * h));
    ecgTrace = ecgMachine->add(
        sprite("checkup scene/buttons/current.png").at(0.091179f * w, 0.156157f * h));
}

// Called when page 1 has slid in.
void CheckUpScene::click() {
    lowerArrow->setVisible(true);
}

// Despite its name this frees the tool buttons, under the same X-ray condition as freeTools.
void CheckUpScene::lockFun() {
    freeTools();
}

// A tool's step that ends while the X-ray runs must not free the buttons: a tool taken then
// would end by stopping every effect, the X-ray's loops with them.
void CheckUpScene::freeTools() {
    // A call made during the X-ray is dropped, not remembered: the flag keeps its value, and
    // another call is needed once xrayRunning is false.
    if (!xrayRunning) toolFree = true;
}

// --- touches -------------------------------------------------------------------------------------

void CheckUpScene::onTouchesBegan(TouchSet touches) {
    const Vec2 p = touchPoint(touches);
    // Home and next leave the scene, so nothing else may act on that touch. The results of the
    // later tests are ignored, so one touch can still reach several handlers.
    if (homeOrNextTouched(p)) return;
    pageArrowTouched(p);
    xrayButtonTouched(p);
    handleTouched(p);
    pressButtons(p);
    // Before the grabs, so that the touch that takes the tissue out of its box can hold it.
    tissueBoxTouched(p);
    grabTools(p);
    onButtonTouched(p);
    creamDropTouched(p);
    bandageDesignTouched(p);
    syringeTouched(p);
}

void CheckUpScene::onTouchesMoved(TouchSet touches) {
    // No test is made here of which tool is held: the point goes to all ten drag functions, which
    // have to work that out for themselves.
    const Vec2 p = touchPoint(touches);
    dragStethoscope(p);
    dragThermometer(p);
    dragMask(p);
    dragDropper(p);
    dragTissue(p);
    dragThornTool(tweezers, p);
    dragThornTool(mirrorPicker, p);
    dragPlaster(p);
    dragCream(p);
    dragSyringe(p);
}

void CheckUpScene::onTouchesEnded(TouchSet) {
    // Completion is looked at when a finger lifts, not when a mark is set, so the X-ray button
    // comes in on the first lift after the tenth mark.
    checkCompletion();
    thornListsEmptied();
    releaseTools();
}

bool CheckUpScene::homeOrNextTouched(Vec2 p) {
    if (homeButton->isVisible() && homeButton->boundingBox().containsPoint(p)) {
        // Selection's set-up silences this scene's effects: the click comes after it.
        routes::checkUpToSelection();
        play("sounds/btn_click.wav");
        return true;
    }
    if (nextButton->isVisible() && nextButton->boundingBox().containsPoint(p)) {
        // The storylines' first scenes leave the effects alone: a loop of the room's (the ECG's,
        // pressed after the X-ray) would play on through the whole storyline.
        audio().stopAllEffects();
        play("sounds/btn_click.wav");
        routes::checkUpToStoryline(Selection::charSelected);
        return true;
    }
    return false;
}

bool CheckUpScene::pageArrowTouched(Vec2 p) {
    if (lowerArrow->isVisible() && lowerArrow->boundingBox().containsPoint(p)) {
        play("sounds/btn_click.wav");
        // The arrows are swapped before the turn begins, so just one of them can be pressed and
        // its direction fits the page being shown.
        lowerArrow->setVisible(false);
        upperArrow->setVisible(true);
        play("sounds/ToolsComingGoing.mp3");
        turnPage(true);
        return true;
    }
    if (upperArrow->isVisible() && upperArrow->boundingBox().containsPoint(p)) {
        play("sounds/btn_click.wav");
        upperArrow->setVisible(false);
        lowerArrow->setVisible(true);
        play("sounds/ToolsComingGoing.mp3");
        turnPage(false);
        return true;
    }
    return false;
}

// Page 1 leaves downwards as page 2 comes in, one button after another, and back. Each button
// goes to its place on the page being shown rather than 1000 points from wherever it is: an
// arrow pressed while the last turn is still running would otherwise leave the column stranded
// half-way, with some tools out of reach for the rest of the visit.
void CheckUpScene::turnPage(bool down) {
    page = down ? 2 : 1;
    for (int k = 0; k < 10; ++k) {
        // The button's height while page 1 shows: at rest for the first five, still above the
        // screen for the other five.
        float pageOneY = (k < 5 ? kButtonRest[k] : kButtonStart[k]) * h;
        // The drop is in points, not a fraction of the height. With h at 1024, say, button 5 goes
        // from about 1138 to 138, into view, while button 0 goes from about 175 to -825, out of
        // it.
        Vec2 to{buttons[k]->positionX(), page == 2 ? pageOneY - kPageDrop : pageOneY};
        // Button 0 leads on the way down and button 9 on the way back; the last to start waits 0.9
        // s.
        float wait = 0.1f * static_cast<float>(down ? k : 9 - k);
        // Without this, two moves would pull at the same button. The set-up slide carries no such
        // tag and would not be stopped, but the arrow stays hidden until that slide has ended.
        buttons[k]->stopActionByTag(kPageTurn);
        ActionPtr turn = seq(delay(wait), moveTo(0.3f, to), squash());
        turn->setTag(kPageTurn);
        buttons[k]->runAction(turn);
    }
}

void CheckUpScene::pressButtons(Vec2 p) {
    if (!toolFree) return;
    // Each press clears the tool-free flag, so one touch presses one button at most.
    if (buttonTouched(0, p)) {
        pressTool(stethoscope);
        return;
    }
    if (buttonTouched(9, p)) {
        pressEcg();
        return;
    }
    if (tissueButtonTouched(p)) return;
    if (buttonTouched(6, p)) {
        pressTool(mirrorPicker.tool);
        return;
    }
    if (buttonTouched(8, p)) {
        pressTool(plaster);
        return;
    }
    if (buttonTouched(4, p)) {
        pressTool(tweezers.tool);
        return;
    }
    if (buttonTouched(3, p)) {
        pressTool(dropper);
        return;
    }
    if (buttonTouched(1, p)) {
        // Clears this display before the thermometer is used again, in case an earlier use left it
        // showing.
        terma3->setVisible(false);
        pressTool(thermometer);
        return;
    }
    if (buttonTouched(7, p)) {
        pressTool(cream);
        return;
    }
    if (buttonTouched(2, p)) {
        pressTool(mask);
        return;
    }
    // When the injection isn't allowed or has been given, the press does nothing and the other
    // tools stay available.
    if (buttonTouched(5, p) && injectionAllowed && injections == 0) pressInjection();
}

void CheckUpScene::grabTools(Vec2 p) {
    // The in-use flag counts only for tools that keep one: a thermometer in use can't be grabbed,
    // while the cream can be whenever it is shown.
    auto grabbable = [p](const Tool& t) {
        return t.sprite->isVisible() && !(t.hasInUse && t.inUse) &&
               t.sprite->boundingBox().containsPoint(p);
    };
    if (grabbable(stethoscope)) {
        // Back to its set-up place on each grab, so the hint starts from the same spot if it has
        // been moved since.
        point->setPosition(0.551595f * w, 0.521378f * h);
        point->setVisible(true);
        grabTool(stethoscope);
    }
    // There is no early exit, so a touch where two shown tools overlap grabs both.
    for (Tool* t :
         {&thermometer, &mask, &dropper, &tissue, &tweezers.tool, &mirrorPicker.tool, &cream})
        if (grabbable(*t)) grabTool(*t);
    if (grabbable(plaster)) {
        play("sounds/click.mp3");
        // Tag 1 is what carried() reads; without it releaseTools would leave the plaster where it
        // was dropped.
        plaster.sprite->setTag(1);
    }
}

// Once all ten examinations are marked, the X-ray button comes in, once.
void CheckUpScene::checkCompletion() {
    if (!std::all_of(marks.begin(), marks.end(), [](int m) { return m == 1; })) return;
    burst->resetSystem();
    play("sounds/sparkle.wav");
    // Any value other than 1 makes the test above fail from now on, which is what keeps the button
    // from being called in at every later lift. Writing 1 here again would set it all off once
    // more.
    marks[kStethoscopeMark] = 9;
    xrayButton->runAction(moveTo(1, {0.91097f * w, 0.327212f * h}));
}

void CheckUpScene::releaseTools() {
    // A tool in use is left where it is, so that its examination can run on after the finger
    // lifts. One merely shown goes home on any lift, whether or not it was held.
    auto idleAndShown = [](const Tool& t) { return t.sprite->isVisible() && !t.inUse; };
    if (idleAndShown(stethoscope)) {
        point->setVisible(false);
        sendHome(stethoscope);
    }
    for (Tool* t : {&mask, &thermometer, &dropper})
        if (idleAndShown(*t)) sendHome(*t);
    // These two keep no in-use flag, so being visible is enough to send them home.
    for (Tool* t : {&mirrorPicker.tool, &tweezers.tool})
        if (t->sprite->isVisible()) sendHome(*t);
    // The cream and the plaster go back only when tagged as carried. The tissue is in none of
    // these groups, so lifting the finger doesn't send it home from here.
    for (Tool* t : {&cream, &plaster})
        if (t->sprite->isVisible() && t->carried()) sendHome(*t);
}

}  // namespace tandrimo
