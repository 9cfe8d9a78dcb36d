// Files named inside an asset (a sheet's texture, a font's page, a particle file's texture) stay
// inside the asset root. A name that climbs out or is absolute is reported when the asset is
// loaded and never drawn: the picture outside the root, bright red here, must not reach a pixel,
// while the same picture inside the root does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/label.h"
#include "engine/core/particle_system.h"
#include "engine/core/sprite.h"
#include "engine/resources/assets.h"
#include "engine/resources/sprite_frames.h"
#include "platform/headless/driver.h"
#include "platform/sdl/screenshot.h"

using namespace tdm;

namespace {

namespace fs = std::filesystem;

// The same red picture lies in two places, in the asset root and beside it, so a name that stays
// inside and one that climbs out differ only in where they lead.
class AssetReferences : public ::testing::Test {
protected:
    void SetUp() override {
        static int serial = 0;
        base_ = fs::temp_directory_path() / ("tandrimo-references-" + std::to_string(getpid()) +
                                             "-" + std::to_string(++serial));
        fs::create_directories(base_ / "root");
        // The asset root is shared by the whole process. It is kept here and put back in TearDown,
        // so that later tests do not look in a folder that has been removed.
        previousRoot_ = assets::root();
        sdl::RgbaImage red{16, 16, {}};
        // One opaque red pixel of four bytes is added 256 times, which gives the 1024 bytes a 16
        // by 16 picture needs.
        for (int i = 0; i < 16 * 16; ++i) red.rgba.insert(red.rgba.end(), {255, 0, 0, 255});
        std::string error;
        ASSERT_TRUE(sdl::writePng(red, base_ / "outside.png", &error)) << error;
        ASSERT_TRUE(sdl::writePng(red, base_ / "root/inside.png", &error)) << error;
    }

    void TearDown() override {
        assets::setRoot(previousRoot_);
        std::error_code ec;
        fs::remove_all(base_, ec);
    }

public:
    // This is public because the lambdas in the test reach it through an AssetReferences
    // reference, where protected access would not compile. The temporary stream closes at the end
    // of the statement, so the text is on disk before a loader reads it.
    void write(const std::string& path, const std::string& text) {
        std::ofstream(base_ / "root" / path, std::ios::binary) << text;
    }

protected:
    // Runs a scene holding the node for half a second, then draws it as the window would.
    static int redPixels(headless::Driver& d, const RefPtr<Node>& node) {
        auto scene = Scene::create();
        node->setPosition(320, 480);
        scene->addChild(node, 0);
        d.bootScene(scene);
        // The particle effect needs this time: at 200 a second, half a second is enough to reach
        // its limit of 40 particles, and with a life of 5 seconds none has died yet.
        d.step(30);
        sdl::SoftwareCanvas canvas;
        EXPECT_TRUE(canvas.ok()) << canvas.error();
        canvas.render(Director::instance().buildDrawList());
        int count = 0;
        for (int y = 0; y < canvas.height(); y += 2)
            for (int x = 0; x < canvas.width(); x += 2) {
                Color4B c = canvas.pixel(x, y);
                // The comparison adds 1 or 0. The limits leave room for blended edges, while white
                // fails on green and blue.
                count += c.r > 200 && c.g < 60 && c.b < 60;
            }
        return count;
    }

    fs::path base_, previousRoot_;
};

TEST_F(AssetReferences, ANamedFileOutsideTheRootIsReportedAndNeverDrawn) {
    struct Kind {
        const char* what;
        std::function<RefPtr<Node>(AssetReferences&, const std::string& name)> make;
    };
    const Kind kinds[] = {
        {"sheet texture",
         [](AssetReferences& t, const std::string& name) -> RefPtr<Node> {
             t.write("sheet.plist",
                     "<plist><dict><key>frames</key><dict><key>f.png</key><dict><key>frame</key>"
                     "<string>{{0,0},{16,16}}</string></dict></dict><key>metadata</key><dict>"
                     "<key>format</key><integer>2</integer><key>textureFileName</key><string>" +
                         name + "</string></dict></dict></plist>");
             SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist");
             auto s = Sprite::createWithSpriteFrameName("f.png");
             s->setScale(4);
             return s;
         }},
        {"font page",
         [](AssetReferences& t, const std::string& name) -> RefPtr<Node> {
             // Character 65 is A, the only glyph, and it covers the whole page, so the text AAAA
             // draws the named picture four times.
             t.write("font.fnt", "common lineHeight=16 base=16 pages=1\npage id=0 file=\"" + name +
                                     "\"\nchar id=65 x=0 y=0 width=16 height=16 xoffset=0 "
                                     "yoffset=0 xadvance=16 page=0\n");
             auto l = Label::createWithBMFont("font.fnt", "AAAA");
             l->setScale(2);
             return l;
         }},
        {"particle texture",
         [](AssetReferences& t, const std::string& name) -> RefPtr<Node> {
             t.write("p.plist",
                     "<plist><dict><key>maxParticles</key><integer>40</integer>"
                     "<key>particleLifespan</key><real>5</real><key>startParticleSize</key>"
                     "<real>32</real><key>emissionRate</key><real>200</real>"
                     "<key>finishColorAlpha</key><real>1</real><key>sourcePositionVariancex</key>"
                     "<real>40</real><key>textureFileName</key><string>" +
                         name + "</string></dict></plist>");
             return ParticleSystem::create("p.plist");
         }},
    };
    const std::string outside = (base_ / "outside.png").string();
    struct Name {
        std::string name;
        bool inside;
    };
    // The third name begins inside the root, goes down one folder and up two, and so ends one
    // above it. Looking only at how a name starts would miss it.
    const Name names[] = {
        {"inside.png", true},
        {"../outside.png", false},
        {"sub/../../outside.png", false},
        {outside, false},  // absolute
    };
    for (const Kind& kind : kinds) {
        for (const Name& n : names) {
            SCOPED_TRACE(std::string(kind.what) + " named " + n.name);
            // A new driver for each pair keeps the warnings of one name out of the next. It comes
            // before the node, because making the node already reads files from the root.
            headless::Driver d({.assets = base_ / "root"});
            RefPtr<Node> node = kind.make(*this, n.name);
            // The warnings are copied before anything is drawn, so a refusal that came only with
            // the first drawing would not count.
            std::vector<std::string> atLoad = d.events().warnings();
            const std::string refusal = "asset path outside the asset root: " + n.name;
            int red = redPixels(d, node);
            if (n.inside) {
                // This is the control: if the inside picture did not show up, a count of 0 for the
                // outside names would prove nothing.
                EXPECT_GT(red, 0) << "the test cannot see the picture";
                EXPECT_TRUE(atLoad.empty()) << atLoad.front();
            } else {
                EXPECT_EQ(red, 0);
                EXPECT_NE(std::find(atLoad.begin(), atLoad.end(), refusal), atLoad.end())
                    << "not reported at load";
            }
        }
    }
}

}  // namespace
