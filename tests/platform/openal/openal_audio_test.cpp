// The OpenAL engine on OpenAL Soft's wave-file writer: what it plays is read back from the
// written samples.
#include "platform/openal/openal_audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/resources/assets.h"
#include "platform/openal/mpg123/mp3_decoder.h"
#include "tests/platform/openal/wave_output.h"

namespace tdm::openal {
namespace {

using namespace testing;

// The tones are two octaves apart, so each can be measured in a mix of both. A one-second file
// holds a whole number of cycles of either, so a loop joins its end to its start without a jump.
constexpr double kLow = 441, kHigh = 1764;

// Sets up the wave-file output, a private asset root with one file per tone, and a list of the
// warnings logged. Tests make their own engine, since its options differ from test to test.
class OpenALAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        useWaveOutput();
        root_ = std::filesystem::temp_directory_path() /
                ("tandrimo-openal-assets-" + std::to_string(getpid()));
        std::filesystem::create_directories(root_ / "sounds");
        previous_ = assets::root();
        assets::setRoot(root_);
        log::resetOnce();
        log::setWarningSink([this](std::string_view m) { warnings.emplace_back(m); });
        write("sounds/low.wav", sineWav(kLow, 1.0));
        write("sounds/high.wav", sineWav(kHigh, 1.0));
    }
    void TearDown() override {
        // The sink captures the fixture, so it is taken out before the fixture goes away.
        log::setWarningSink({});
        log::resetOnce();
        assets::setRoot(previous_);
        std::filesystem::remove_all(root_);
    }
    void write(const std::string& path, const std::string& bytes) {
        std::ofstream(root_ / path, std::ios::binary) << bytes;
    }
    int warningsAbout(std::string_view path) const {
        int n = 0;
        for (const auto& w : warnings) n += w.find(path) != std::string::npos;
        return n;
    }
    // The output of the next `seconds` of wall time.
    static std::vector<float> listen(double seconds) {
        // The start is noted before waiting, so earlier output stays out of the result. Tests let
        // 0.2 s pass after a change before listening, which keeps the change itself out of the
        // measure.
        std::size_t from = outputFrames();
        during(seconds);
        return outputBetween(from, outputFrames());
    }

    std::vector<std::string> warnings;

private:
    std::filesystem::path root_, previous_;
};

TEST_F(OpenALAudioTest, StoppingOneEffectLeavesTheOtherSounding) {
    OpenALAudio audio(std::make_unique<NativeDecoder>());
    ASSERT_TRUE(audio.ready());
    unsigned low = audio.playEffect("sounds/low.wav", true);
    unsigned high = audio.playEffect("sounds/high.wav", true);
    ASSERT_NE(low, high);
    during(0.2);
    auto both = listen(0.5);
    ASSERT_GT(toneLevel(both, kLow), 0.1);
    ASSERT_GT(toneLevel(both, kHigh), 0.1);

    audio.stopEffect(low);
    during(0.2);
    auto after = listen(0.5);
    // The limits are relative to the level before the stop: if a tone measured 0.2, the stopped
    // one must fall below 0.002 and the other must stay above 0.16.
    EXPECT_LT(toneLevel(after, kLow), 0.01 * toneLevel(both, kLow));
    EXPECT_GT(toneLevel(after, kHigh), 0.8 * toneLevel(both, kHigh));
    EXPECT_FALSE(audio.isEffectPlaying(low));
    EXPECT_TRUE(audio.isEffectPlaying(high));
}

TEST_F(OpenALAudioTest, ASoundThatCannotBePlayedWarnsOnceAndStaysSilent) {
    write("sounds/text.mp3", "these bytes are no sound at all, just words in a file\n");
    // A RIFF header takes 12 bytes and a chunk header 8, so 20 bytes end before the body of the
    // first chunk.
    write("sounds/cut.wav", sineWav(kLow, 1.0).substr(0, 20));
    write("sounds/empty.wav", sineWav(kLow, 0));
    OpenALAudio audio(std::make_unique<NativeDecoder>());
    ASSERT_TRUE(audio.ready());
    const char* broken[] = {"sounds/missing.wav", "sounds/text.mp3", "sounds/cut.wav",
                            "sounds/empty.wav"};
    std::set<unsigned> ids;
    // Repeating the round shows that a failure is remembered: each file is tried nine times, by
    // preload, effect and music, yet may warn just once.
    for (int round = 0; round < 3; ++round) {
        for (const char* path : broken) {
            audio.preloadEffect(path);
            unsigned id = audio.playEffect(path, true);
            EXPECT_NE(id, 0u);
            EXPECT_FALSE(audio.isEffectPlaying(id));
            audio.stopEffect(id);
            ids.insert(id);
            audio.playBackgroundMusic(path, true);
            EXPECT_FALSE(audio.isBackgroundMusicPlaying());
        }
    }
    // Three rounds of four files, each play with a handle of its own though none of them sounds.
    EXPECT_EQ(ids.size(), 12u);
    for (const char* path : broken) EXPECT_EQ(warningsAbout(path), 1) << path;
    during(0.2);
    EXPECT_LT(rms(listen(0.3)), 1e-4);

    // The game goes on: a good sound still plays.
    unsigned good = audio.playEffect("sounds/low.wav", false);
    EXPECT_TRUE(audio.isEffectPlaying(good));
}

TEST_F(OpenALAudioTest, ManyEffectsAtOnceDropTheOldestOneShotsFirst) {
    // The cap is set low so that the order in which effects are dropped can be followed by hand.
    OpenALAudio audio(std::make_unique<NativeDecoder>(), {.maxEffects = 8});
    ASSERT_TRUE(audio.ready());
    unsigned loops[] = {audio.playEffect("sounds/low.wav", true),
                        audio.playEffect("sounds/high.wav", true)};
    std::vector<unsigned> shots;
    // The loops hold two of the eight sources. Shots 0 to 5 fill the rest, shot 6 takes the place
    // of shot 0, and so on until 94 to 99 remain. The loops are older than all of them but are
    // passed over while a one-shot can go.
    for (int i = 0; i < 100; ++i) shots.push_back(audio.playEffect("sounds/high.wav", false));
    EXPECT_EQ(std::set<unsigned>(shots.begin(), shots.end()).size(), 100u);
    for (unsigned id : loops) EXPECT_TRUE(audio.isEffectPlaying(id));
    // Six sources are left to the one-shots: the newest six hold them.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(audio.isEffectPlaying(shots[i]), i >= 94) << i;

    // Only loops left to drop: the oldest goes.
    std::vector<unsigned> more;
    // The first six new loops push out the six one-shots. The seventh finds only loops and takes
    // the place of loops[0], the oldest.
    for (int i = 0; i < 7; ++i) more.push_back(audio.playEffect("sounds/low.wav", true));
    EXPECT_FALSE(audio.isEffectPlaying(loops[0]));
    EXPECT_TRUE(audio.isEffectPlaying(loops[1]));
    for (unsigned id : more) EXPECT_TRUE(audio.isEffectPlaying(id));
    // Now loops[1] is the oldest of the eight, ahead of the seven just added.
    unsigned last = audio.playEffect("sounds/low.wav", true);
    EXPECT_FALSE(audio.isEffectPlaying(loops[1]));
    EXPECT_TRUE(audio.isEffectPlaying(last));
}

TEST_F(OpenALAudioTest, EffectsThatEndGiveTheirSourceBack) {
    write("sounds/blip.wav", sineWav(kHigh, 0.05));
    // With two sources, the loop and the blip fill the engine, so the third play depends on one
    // being given back.
    OpenALAudio audio(std::make_unique<NativeDecoder>(), {.maxEffects = 2});
    unsigned held = audio.playEffect("sounds/low.wav", true);
    unsigned blip = audio.playEffect("sounds/blip.wav", false);
    during(0.3);
    EXPECT_FALSE(audio.isEffectPlaying(blip));
    // The ended blip's source is free again, so the loop is not the one to make room.
    unsigned next = audio.playEffect("sounds/high.wav", false);
    EXPECT_TRUE(audio.isEffectPlaying(held));
    EXPECT_TRUE(audio.isEffectPlaying(next));
}

TEST_F(OpenALAudioTest, ResumeContinuesOnlyWhatPauseStopped) {
    write("sounds/blip.wav", sineWav(kHigh, 0.05));
    OpenALAudio audio(std::make_unique<NativeDecoder>());
    unsigned loop = audio.playEffect("sounds/low.wav", true);
    unsigned blip = audio.playEffect("sounds/blip.wav", false);
    audio.playBackgroundMusic("sounds/high.wav", true);
    // Four times the length of the blip, so it has ended by itself before anything is paused.
    during(0.2);
    audio.pauseAllEffects();
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isEffectPlaying(loop));
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    during(0.2);
    EXPECT_LT(rms(listen(0.3)), 1e-4);

    audio.resumeAllEffects();
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isEffectPlaying(loop));
    EXPECT_FALSE(audio.isEffectPlaying(blip));  // it had ended before the pause
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    during(0.2);
    auto resumed = listen(0.3);
    // The low tone comes from the effect and the high one from the music, so the two levels show
    // separately that each came back.
    EXPECT_GT(toneLevel(resumed, kLow), 0.1);
    EXPECT_GT(toneLevel(resumed, kHigh), 0.1);
}

TEST_F(OpenALAudioTest, MusicLoopsPastItsEndOrPlaysOnce) {
    // Much shorter than a stream buffer, so looping goes through several rewinds per buffer.
    write("sounds/short.wav", sineWav(kLow, 0.1));
    // Each case has a fresh engine, so nothing of the looping track carries over into the single
    // play.
    for (bool loop : {true, false}) {
        OpenALAudio audio(std::make_unique<NativeDecoder>());
        audio.playBackgroundMusic("sounds/short.wav", loop);
        EXPECT_TRUE(audio.isBackgroundMusicPlaying());
        // Eight times the length of the file: a single play is long over, while a loop must have
        // started again several times.
        during(0.8);
        EXPECT_EQ(audio.isBackgroundMusicPlaying(), loop) << loop;
        EXPECT_EQ(toneLevel(listen(0.4), kLow) > 0.1, loop) << loop;
    }
}

TEST_F(OpenALAudioTest, NewMusicReplacesPausedMusicAndStopSilencesIt) {
    OpenALAudio audio(std::make_unique<NativeDecoder>());
    audio.playBackgroundMusic("sounds/low.wav", true);
    audio.pauseBackgroundMusic();
    audio.playBackgroundMusic("sounds/high.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    during(0.2);
    auto playing = listen(0.4);
    EXPECT_GT(toneLevel(playing, kHigh), 0.1);
    // The paused track must be gone, not merely covered by the new one.
    EXPECT_LT(toneLevel(playing, kLow), 0.01);

    audio.stopBackgroundMusic();
    audio.resumeBackgroundMusic();  // nothing to resume after a stop
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    during(0.2);
    EXPECT_LT(rms(listen(0.3)), 1e-4);
}

TEST_F(OpenALAudioTest, WithoutADeviceTheEngineWarnsOnceAndStaysSilent) {
    // Opening a device by a name that does not exist stands in for a machine without sound.
    OpenALAudio audio(std::make_unique<NativeDecoder>(), {.device = "no such device"});
    EXPECT_FALSE(audio.ready());
    EXPECT_EQ(warningsAbout("no sound"), 1);
    unsigned a = audio.playEffect("sounds/low.wav", true);
    unsigned b = audio.playEffect("sounds/low.wav", false);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    // From here on the calls need only return without harm. The files are good ones, so any
    // further warning would come from the lack of a device, and the count at the end rules that
    // out.
    audio.playBackgroundMusic("sounds/high.wav", true);
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.stopEffect(a);
    audio.stopAllEffects();
    audio.pump();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace
}  // namespace tdm::openal
