// The game heard through the OpenAL engine: booted headless, its title music is in the written
// samples, gone while the game is in the background, and back when it returns.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/audio/audio_engine.h"
#include "platform/headless/driver.h"
#include "platform/openal/mpg123/mp3_decoder.h"
#include "platform/openal/openal_audio.h"
#include "tests/platform/openal/wave_output.h"

namespace tdm::openal {
namespace {

using namespace testing;

TEST(HearingTheGame, TitleMusicPlaysIsSilentInTheBackgroundAndComesBack) {
    useWaveOutput();
    // Made before the driver, so it outlives the scenes the driver tears down.
    OpenALAudio audio(std::make_unique<NativeDecoder>());
    ASSERT_TRUE(audio.ready());
    headless::Driver driver({.assets = TANDRIMO_DEFAULT_ASSETS});
    setAudioEngine(&audio);
    driver.bootGame();
    auto frames = [&] { driver.step(); };
    // The writer mixes in real time: frames are stepped while wall time passes, and the first
    // moments after each change are left out of the measures.
    auto measure = [](double seconds, auto&& each) {
        during(0.3, each);
        std::size_t from = outputFrames();
        during(seconds, each);
        return std::pair{from, rms(outputBetween(from, outputFrames()))};
    };
    auto [playingAt, playing] = measure(1.0, frames);
    driver.pause();
    auto [backgroundAt, background] = measure(1.0, [] {});
    driver.resume();
    auto [resumedAt, resumed] = measure(1.0, frames);
    std::printf(
        "title music RMS: playing %.5f (from %.2f s), background %.6f (from %.2f s), "
        "resumed %.5f (from %.2f s) in %s\n",
        playing, playingAt / double(kOutputRate), background, backgroundAt / double(kOutputRate),
        resumed, resumedAt / double(kOutputRate), waveOutputFile().c_str());
    EXPECT_EQ(driver.sceneName(), "MainScene");
    EXPECT_GT(playing, 0.003);
    EXPECT_LT(background, 1e-4);
    EXPECT_GT(resumed, 0.003);
}

}  // namespace
}  // namespace tdm::openal
