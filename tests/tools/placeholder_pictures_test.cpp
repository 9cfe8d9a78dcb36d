// The generated pack must not hide the game: what a scene shows through a machine or under a
// wound's edges is seen in the headless picture. Each check draws the frame twice, with and
// without one node, and looks at what that node changes on screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "automation/walkthroughs/walkthrough.h"
#include "engine/core/director.h"
#include "game/checkup/xray.h"
#include "game/storylines/bone/surgery_scene.h"
#include "platform/sdl/screenshot.h"
#include "tests/game/booted_scene.h"
#include "tests/game/checkup/checkup_room.h"

namespace {

namespace walk = tdm::headless::walkthrough;
using tdm::Node;
using tdm::Rect;
using tdm::sdl::RgbaImage;

RgbaImage picture() {
    tdm::sdl::SoftwareCanvas canvas;
    EXPECT_TRUE(canvas.ok()) << canvas.error();
    canvas.render(tdm::Director::instance().buildDrawList());
    return canvas.image();
}

// Kept beside the test's temporary files, so a failure can be looked at.
std::string keep(const RgbaImage& image, const std::string& name) {
    std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / (name + ".png");
    tdm::sdl::writePng(image, file);
    return file.string();
}

// The share of pixels inside `area` (design points) that differ between the two pictures.
double changed(const RgbaImage& a, const RgbaImage& b, Rect area) {
    int x0 = std::max(0, static_cast<int>(area.origin.x));
    int x1 = std::min(a.width, static_cast<int>(area.origin.x + area.size.width));
    // Design points rise from the bottom; picture rows run down from the top.
    int y0 = std::max(0, a.height - static_cast<int>(area.origin.y + area.size.height));
    int y1 = std::min(a.height, a.height - static_cast<int>(area.origin.y));
    long total = 0, differ = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            ++total;
            tdm::Color4B p = a.at(x, y), q = b.at(x, y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24) ++differ;
        }
    return total > 0 ? static_cast<double>(differ) / static_cast<double>(total) : 0;
}

// The picture with and without `node`.
struct WithAndWithout {
    RgbaImage with, without;
    explicit WithAndWithout(Node* node) {
        with = picture();
        bool was = node->isVisible();
        node->setVisible(false);
        without = picture();
        node->setVisible(was);
    }
    double changed(Rect area) const { return ::changed(with, without, area); }
};

Rect inset(Rect r, float by) {
    return {r.origin.x + by, r.origin.y + by, r.size.width - 2 * by, r.size.height - 2 * by};
}

class XrayPictures : public ::testing::Test {
protected:
    checkup_test::Room room{1};
    Node* machine() const { return room.find("x-ray/m-1.png"); }
    // Through the ten examinations and the handle, to the second sweep resting on the
    // patient's problem spot with its marker shown.
    void sweepToTheSpot() {
        checkup_walk::allExaminations(room.d);
        room.d.wait(1.1);
        room.d.tap(checkup_test::centre(room.find("checkup scene/buttons/x-ray 3.png")->parent()));
        room.d.wait(1.1);
        room.d.tap(checkup_test::centre(room.find("x-ray/m-2.png")));
        room.d.wait(9.6);
    }
    Rect window() const { return {tandrimo::Xray::point.x, tandrimo::Xray::point.y, 450, 200}; }
};

TEST_F(XrayPictures, ParkedMachineStaysOutOfTheRoom) {
    room.intro();
    WithAndWithout shots(machine());
    EXPECT_EQ(shots.changed({0, 0, 640, 960}), 0) << keep(shots.with, "xray-parked");
}

TEST_F(XrayPictures, SweepShowsTheXrayAndTheMarkerThroughTheWindow) {
    room.intro();
    sweepToTheSpot();
    Node* marker = room.find("x-ray/wound.png");
    ASSERT_EQ(marker->opacity(), 255) << "the marker shows while the machine rests on the spot";
    ASSERT_NEAR(machine()->positionY(), 0.076572f * 960, 1);
    Rect window = this->window();

    WithAndWithout machineShots(machine());
    std::string file = keep(machineShots.with, "xray-sweep");
    // The band frames the window and covers nothing inside it.
    EXPECT_EQ(machineShots.changed(inset(window, 3)), 0) << file;
    Rect bandAbove{window.origin.x, window.origin.y + window.size.height + 6, window.size.width,
                   12};
    EXPECT_GT(machineShots.changed(bandAbove), 0.8) << file;

    // The X-ray picture is what fills the window.
    WithAndWithout pictureShots(tandrimo::Xray::xray);
    EXPECT_GT(pictureShots.changed(inset(window, 3)), 0.6) << file;
    // And the marker on the spot is seen through it.
    WithAndWithout markerShots(marker);
    EXPECT_GT(markerShots.changed(marker->boundingBox()), 0.3) << file;
}

TEST(BonePictures, StraighteningShowsEveryPieceThroughTheWound) {
    scene_test::BootedScene<tandrimo::SurgeryScene> scene;
    walk::bone::shootBloodCells(scene.d);
    for (const char* image :
         {"operationscene/rotatedbone/r-top.png", "operationscene/rotatedbone/r-down.png",
          "operationscene/rotatedbone/left-top.png", "operationscene/rotatedbone/left-down.png"}) {
        Node* piece = scene.one(image);
        ASSERT_TRUE(walk::shown(piece)) << image;
        WithAndWithout shots(piece);
        // The pointer hands sit on the pieces' middles (and the box of a tilted piece is larger
        // than it); a wound frame over them would leave nothing changed at all.
        EXPECT_GT(shots.changed(piece->boundingBox()), 0.1)
            << image << " " << keep(shots.with, "bone-pieces");
    }
}

}  // namespace
