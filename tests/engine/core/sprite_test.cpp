// Sprites, labels and particles made from asset files, present, missing and malformed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/engine.h"
#include "platform/headless/driver.h"

using namespace tdm;
using tdm::headless::Driver;
namespace fs = std::filesystem;

namespace {

// A folder of tiny asset files for one test.
class AssetFolder {
public:
    // The process id and a counter make up the folder name, so test processes running side by
    // side, and several folders within one process, do not share files.
    AssetFolder() {
        root_ = fs::temp_directory_path() / ("tandrimo-sprite-" + std::to_string(::getpid()) + "-" +
                                             std::to_string(counter_++));
        fs::create_directories(root_);
    }
    ~AssetFolder() { fs::remove_all(root_); }
    const fs::path& root() const { return root_; }
    void write(const std::string& name, const std::string& bytes) {
        // Makes the folders inside the name too, so that "room/bed.png" can be written directly.
        fs::create_directories((root_ / name).parent_path());
        // Binary mode keeps line-end bytes as they are on every platform. The stream is a
        // temporary, so the file is flushed and closed when the statement ends.
        std::ofstream(root_ / name, std::ios::binary) << bytes;
    }
    // Just enough of a PNG for its size to be read.
    void png(const std::string& name, uint32_t w, uint32_t h) {
        std::string b = "\x89PNG\r\n\x1a\n";
        // The length is given explicitly because the literal begins with zero bytes, which would
        // otherwise end the string at once.
        b += std::string("\0\0\0\x0d", 4) + "IHDR";
        // PNG stores its sizes with the high byte first: a width of 120 is written as 00 00 00 78.
        for (uint32_t v : {w, h})
            for (int s = 24; s >= 0; s -= 8) b += static_cast<char>((v >> s) & 0xff);
        // The rest of the header, with four zero bytes where a checksum belongs. There is no image
        // data after it, so these files suit tests that need the size but not the pixels.
        b += std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
        write(name, b);
    }

private:
    fs::path root_;
    static inline int counter_ = 0;
};

}  // namespace

TEST(EngineSprite, TakesTheImageSizeAndWarnsOnceForAMissingFile) {
    // Declared before the driver in these tests, so it is destroyed after it and the files stay in
    // place for as long as the driver lives.
    AssetFolder assets;
    assets.png("room/bed.png", 120, 80);
    Driver d({.assets = assets.root()});
    d.bootScene(Scene::create());

    auto bed = Sprite::create("room/bed.png");
    EXPECT_EQ(bed->contentSize(), Size(120, 80));
    EXPECT_EQ(bed->imagePath(), "room/bed.png");

    auto a = Sprite::create("room/nothing.png");
    // The same missing path is asked for twice on purpose: both sprites are made with an empty
    // size, but the second adds no warning.
    auto b = Sprite::create("room/nothing.png");
    EXPECT_EQ(a->contentSize(), Size());
    EXPECT_EQ(b->contentSize(), Size());
    auto warnings = d.events().warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("room/nothing.png"), std::string::npos);

    // Case matters, as on the phone.
    EXPECT_EQ(Sprite::create("Room/bed.png")->contentSize(), Size());
}

TEST(EngineSprite, MalformedFilesAreTreatedAsMissingWithTheReason) {
    AssetFolder assets;
    assets.write("bad.png", "not a png at all");
    // A correct signature followed by just two more bytes, so the file breaks off before its size.
    // The explicit length keeps the zero bytes.
    assets.write("half.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10));
    // Broken off with its elements still open, while the font below has a line height that is not
    // a number.
    assets.write("sheet.plist", "<plist><dict><key>frames</key><dict>");
    assets.write("font.fnt", "info face=x\ncommon lineHeight=abc\n");
    assets.write("fire.plist", "<<<");
    Driver d({.assets = assets.root()});
    auto scene = Scene::create();
    d.bootScene(scene);

    // A file that cannot be read still yields a sprite, so the caller gets an object with an empty
    // size instead of null.
    EXPECT_EQ(Sprite::create("bad.png")->contentSize(), Size());
    EXPECT_EQ(Sprite::create("half.png")->contentSize(), Size());
    SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist");
    auto label = Label::createWithBMFont("font.fnt", "12");
    EXPECT_EQ(label->contentSize(), Size());
    auto fire = ParticleSystem::create("fire.plist");
    scene->addChild(fire);
    // Even when restarted and stepped on stage, a system without readable settings gives off no
    // particles.
    fire->resetSystem();
    d.step(10);
    EXPECT_EQ(fire->particleCount(), 0u);

    auto warnings = d.events().warnings();
    for (const char* file : {"bad.png", "half.png", "sheet.plist", "font.fnt", "fire.plist"}) {
        bool named = false;
        // Each file has to turn up in at least one warning. Their order and number are left open.
        for (const auto& w : warnings) named |= w.find(file) != std::string::npos;
        EXPECT_TRUE(named) << file << " was not named in a warning";
    }
}

TEST(EngineSprite, FramesComeFromTheCacheAndChangeTheContentSize) {
    AssetFolder assets;
    assets.png("sheet.png", 64, 64);
    assets.write("sheet.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
  <key>a.png</key><dict><key>frame</key><string>{{0,0},{10,20}}</string>
    <key>offset</key><string>{0,0}</string><key>rotated</key><false/>
    <key>sourceSize</key><string>{10,20}</string></dict>
  <key>b.png</key><dict><key>frame</key><string>{{10,0},{30,5}}</string>
    <key>offset</key><string>{0,0}</string><key>rotated</key><false/>
    <key>sourceSize</key><string>{30,5}</string></dict>
</dict>
<key>metadata</key><dict><key>format</key><integer>2</integer>
  <key>textureFileName</key><string>sheet.png</string></dict>
</dict></plist>)");
    Driver d({.assets = assets.root()});
    auto scene = Scene::create();
    d.bootScene(scene);
    // The frames have to be in the cache before a sprite can be made from a frame name.
    SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist");
    auto s = Sprite::createWithSpriteFrameName("a.png");
    EXPECT_EQ(s->contentSize(), Size(10, 20));
    s->setDisplayFrameWithName("b.png");
    EXPECT_EQ(s->contentSize(), Size(30, 5));
    // For a sprite showing a cached frame, the path is the name of the frame, not of the sheet it
    // was cut from.
    EXPECT_EQ(s->imagePath(), "b.png");
    s->setDisplayFrameWithName("c.png");  // not in the cache: unchanged, one warning
    EXPECT_EQ(s->contentSize(), Size(30, 5));
    // Being the sole warning, it also shows that the sheet itself loaded without complaint.
    EXPECT_EQ(d.events().warnings().size(), 1u);

    // A frame animation keeps its last frame.
    scene->addChild(s);
    const SpriteFrame* a = SpriteFrameCache::instance().spriteFrameByName("a.png");
    const SpriteFrame* b = SpriteFrameCache::instance().spriteFrameByName("b.png");
    // At 0.1 s each, a picture lasts six frames. After 12 frames the third one, b, is due; after
    // 24 the run is over and the last one, a, is showing.
    s->runAction(animate({b, a, b, a}, 0.1f));
    d.step(12);
    EXPECT_EQ(s->imagePath(), "b.png");
    d.step(12);
    EXPECT_EQ(s->imagePath(), "a.png");
    d.wait(1);
    // The sprite showed b.png before the animation began, so still seeing a.png a second later
    // proves that the earlier picture is not put back.
    EXPECT_EQ(s->imagePath(), "a.png");
}

TEST(EngineSprite, ParticlesWithoutAnImageDrawTheBuiltInDot) {
    Driver d;
    auto scene = Scene::create();
    auto smoke = ParticleSystem::createSmoke();
    smoke->setPosition(320, 480);
    scene->addChild(smoke);
    d.bootScene(scene);
    // Half a second gives the emitter time to have particles in the air.
    d.step(30);
    const DrawList& list = Director::instance().buildDrawList();
    // An empty list would let the loop below pass without checking anything, so the test stops
    // here in that case.
    ASSERT_FALSE(list.quads.empty());
    for (const DrawQuad& q : list.quads) EXPECT_EQ(texturePath(q.texture), kParticleDotTexture);
}
