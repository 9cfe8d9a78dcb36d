// SDL_mixer audio on SDL's dummy device: handles, missing files, and that sounds really start
// and stop.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/resources/assets.h"
#include "platform/desktop/mixer_audio.h"

namespace tdm::desktop {
namespace {

// A short mono 16-bit WAV: enough for SDL_mixer to decode, long enough to still be playing
// when the test looks.
std::string wavBytes(int milliseconds) {
    // The product is taken before the division, in 32 bits: 200 ms gives 22050 * 200 / 1000 = 4410
    // samples. A length beyond about 194 seconds would wrap around.
    const uint32_t rate = 22050, samples = rate * static_cast<uint32_t>(milliseconds) / 1000;
    auto le32 = [](uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8),
                           static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    };
    auto le16 = [](uint16_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8)};
    };
    std::string data;
    // A sawtooth of 50 steps, 441 Hz at this rate. Its peak, 49 * 400 = 19600, stays inside a
    // signed 16-bit sample.
    for (uint32_t i = 0; i < samples; ++i) data += le16(static_cast<uint16_t>((i % 50) * 400));
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of format chunk, 8 of data
    // header, then the samples, hence 36 plus the data. Samples are two bytes each, so the data
    // chunk never needs a padding byte.
    return "RIFF" + le32(36 + static_cast<uint32_t>(data.size())) + "WAVE" + "fmt " + le32(16) +
           le16(1) + le16(1) + le32(rate) + le32(rate * 2) + le16(2) + le16(16) + "data" +
           le32(static_cast<uint32_t>(data.size())) + data;
}

// Gives each test an asset root of its own on disk and gathers the log's warnings. The engine is
// made in the test body, after SetUp has chosen the audio driver and the root.
class MixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already set in the environment, so a run can be
        // pointed at another one from outside.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The process id keeps test processes that run side by side out of each other's files.
        root_ =
            std::filesystem::temp_directory_path() / ("tandrimo-audio-" + std::to_string(getpid()));
        std::filesystem::create_directories(root_ / "sounds");
        previous_ = assets::root();
        assets::setRoot(root_);
        log::resetOnce();
        // The text is copied, since a view need not outlive the call. The sink holds `this`, so
        // TearDown has to replace it before the fixture is destroyed.
        log::setWarningSink([this](std::string_view m) { warnings.emplace_back(m); });
    }
    void TearDown() override {
        log::setWarningSink({});
        log::resetOnce();
        assets::setRoot(previous_);
        std::filesystem::remove_all(root_);
    }
    void write(const std::string& path, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a test plays it. Only the "sounds" directory exists under the root.
        std::ofstream(root_ / path, std::ios::binary) << bytes;
    }
    int warningsAbout(std::string_view path) const {
        int n = 0;
        for (const auto& w : warnings) n += w.find(path) != std::string::npos;
        return n;
    }

    std::vector<std::string> warnings;

private:
    std::filesystem::path root_, previous_;
};

TEST_F(MixerAudioTest, EffectHandlesAreNonZeroAndDistinctWhetherOrNotTheyPlay) {
    write("sounds/click.wav", wavBytes(200));
    MixerAudio audio;
    ASSERT_TRUE(audio.ready());
    std::set<unsigned> ids;
    // Every third play, from i = 0, names a file that does not exist: 17 of the 50. Even values of
    // i ask for a loop.
    for (int i = 0; i < 50; ++i) {
        // More than there are channels, and some that cannot play at all.
        ids.insert(audio.playEffect(i % 3 ? "sounds/click.wav" : "sounds/none.wav", i % 2 == 0));
    }
    EXPECT_EQ(ids.size(), 50u);
    EXPECT_EQ(ids.count(0), 0u);
    audio.stopAllEffects();
}

TEST_F(MixerAudioTest, MissingOrUnreadableSoundsWarnOnceAndStayStoppable) {
    write("sounds/noise.mp3", "this is not a sound at all");
    MixerAudio audio;
    for (const char* path : {"sounds/missing.wav", "sounds/noise.mp3"}) {
        SCOPED_TRACE(path);
        unsigned a = audio.playEffect(path, true);
        unsigned b = audio.playEffect(path, false);
        audio.preloadEffect(path);
        EXPECT_NE(a, 0u);
        EXPECT_NE(a, b);
        // A handle is given out even though nothing started, so callers can keep and stop it
        // without a special case.
        EXPECT_FALSE(audio.isEffectPlaying(a));
        audio.stopEffect(a);
        audio.stopEffect(b);
        audio.playBackgroundMusic(path, true);
        audio.playBackgroundMusic(path, true);
        EXPECT_FALSE(audio.isMusicPlaying());
        // Five attempts on this path came before: two plays, a preload and two music starts.
        EXPECT_EQ(warningsAbout(path), 1) << "one warning per file, for effects and music alike";
    }
}

// The placeholder pack names WAV data .mp3; the format is told from the bytes.
TEST_F(MixerAudioTest, EffectsStartLoopAndStopByTheirHandle) {
    write("sounds/ToolsComingGoing.mp3", wavBytes(300));
    MixerAudio audio;
    ASSERT_TRUE(audio.ready());
    // The same file is played twice at once, so a handle must stand for one play and not for the
    // file.
    unsigned looped = audio.playEffect("sounds/ToolsComingGoing.mp3", true);
    unsigned once = audio.playEffect("sounds/ToolsComingGoing.mp3", false);
    EXPECT_TRUE(audio.isEffectPlaying(looped));
    EXPECT_TRUE(audio.isEffectPlaying(once));
    audio.stopEffect(once);
    EXPECT_FALSE(audio.isEffectPlaying(once));
    EXPECT_TRUE(audio.isEffectPlaying(looped)) << "stopping one leaves the other";
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    EXPECT_TRUE(audio.isEffectPlaying(looped));
    SDL_Delay(450);  // longer than the sound: a loop still plays, a single play would not
    EXPECT_TRUE(audio.isEffectPlaying(looped));
    audio.stopAllEffects();
    EXPECT_FALSE(audio.isEffectPlaying(looped));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(MixerAudioTest, MusicPlaysPausesResumesAndStops) {
    write("sounds/backgruondmusic.mp3", wavBytes(500));
    MixerAudio audio;
    ASSERT_TRUE(audio.ready());
    audio.playBackgroundMusic("sounds/backgruondmusic.mp3", true);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.pauseBackgroundMusic();
    // Paused music counts as not playing.
    EXPECT_FALSE(audio.isMusicPlaying());
    // New music plays even when the old one was paused (the X-ray pauses it, a scene change
    // starts another).
    audio.playBackgroundMusic("sounds/backgruondmusic.mp3", false);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_FALSE(audio.isMusicPlaying()) << "resuming stopped music starts nothing";
    EXPECT_TRUE(warnings.empty());
}

}  // namespace
}  // namespace tdm::desktop
