// The browser host's host calls and audio, built natively: what the page is asked to do, and
// that the run protocol's recorders see every call first.
#include "platform/web/web_host.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/events.h"

namespace {

using namespace tdm;

constexpr std::string_view kHost = "com/quinfell/tandrimo/Tandrimo";
constexpr std::string_view kActivity = "com/quinfell/tandrimo/TandrimoActivity";

struct FakePage : web::Page {
    std::vector<std::string> did;
    void showExitDialog() override { did.push_back("dialog"); }
    void openLink(std::string_view address) override {
        did.push_back("link " + std::string(address));
    }
    void log(std::string_view line) override { did.push_back("log " + std::string(line)); }
};

TEST(WebHost, RecordsEveryCallThenShowsItInThePage) {
    struct Case {
        std::string_view cls, method, signature;
        std::optional<std::string_view> arg;
        bool quiet;
        bool found;
        std::string page;  // what the page was asked, "" for nothing
    };
    const Case cases[] = {
        {kHost, "showExitDialog", "()V", {}, false, true, "dialog"},
        {kHost, "showExitDialog", "()V", {}, true, true, ""},
        {kActivity, "openURL", "(Ljava/lang/String;)V", "https://a.example/x", false, true,
         "link https://a.example/x"},
        {kActivity, "openURL", "(Ljava/lang/String;)V", "https://a.example/x", true, true,
         "log not opening https://a.example/x while a script plays"},
        {kHost, "showChartBoostInterstital", "(Ljava/lang/String;)V", "mid", false, true,
         "log interstitial \"mid\" asked for (no advertising in the browser)"},
        {kHost,
         "startAirPushAds",
         "()V",
         {},
         true,
         true,
         "log push advertising asked for (no advertising in the browser)"},
        // Wrong class or signature: the game's call is skipped, as a missing Java method is.
        {kHost, "openURL", "(Ljava/lang/String;)V", "https://a.example", false, false, ""},
        {kHost, "showExitDialog", "(I)V", {}, false, false, ""},
    };
    for (const Case& c : cases) {
        headless::EventLog log;
        headless::RecordingHost recorder(log);
        FakePage page;
        web::WebHost host(recorder, page);
        host.setQuiet(c.quiet);
        EXPECT_EQ(host.callStatic(c.cls, c.method, c.signature, c.arg), c.found) << c.method;
        ASSERT_EQ(log.hostCalls().size(), 1u) << c.method;
        EXPECT_EQ(log.hostCalls()[0]->name, c.method);
        std::vector<std::string> want;
        if (!c.page.empty()) want.push_back(c.page);
        EXPECT_EQ(page.did, want) << c.method << " quiet " << c.quiet;
    }

    // A method the recorder says the host lacks never reaches the page.
    headless::EventLog log;
    headless::RecordingHost recorder(log);
    recorder.removeMethod("showExitDialog");
    FakePage page;
    web::WebHost host(recorder, page);
    EXPECT_FALSE(host.callStatic(kHost, "showExitDialog", "()V", std::nullopt));
    EXPECT_TRUE(page.did.empty());
}

TEST(TeeAudio, TheGameSeesTheRecordersHandlesAndStopsThePlayersEffects) {
    headless::EventLog recorded, heard;
    headless::RecordingAudio recorder(recorded), player(heard);
    for (int i = 0; i < 5; ++i) player.playEffect("warm-up.wav", false);  // handles differ
    web::TeeAudio audio(recorder, &player);

    unsigned loop = audio.playEffect("sounds/drill.wav", true);
    EXPECT_EQ(loop, 1u);  // as `tandrimo run` reports it
    EXPECT_EQ(player.loopingEffects(), (std::vector<unsigned>{6}));
    // Far more one-shots than the host keeps handles for: the looping one must still stop.
    for (int i = 0; i < 1000; ++i) audio.playEffect("sounds/click.wav", false);
    EXPECT_LE(audio.handlesHeld(), web::TeeAudio::kMaxHandles);
    audio.stopEffect(loop);
    EXPECT_TRUE(player.loopingEffects().empty());
    EXPECT_TRUE(recorder.loopingEffects().empty());

    audio.playBackgroundMusic("sounds/backgruondmusic.mp3", true);
    audio.pauseBackgroundMusic();
    EXPECT_EQ(player.musicPath(), "sounds/backgruondmusic.mp3");
    EXPECT_FALSE(player.musicPlaying());
    EXPECT_EQ(recorded.count(headless::Event::Kind::Music),
              heard.count(headless::Event::Kind::Music));

    // Without a sound device the game still gets handles and the recorder still hears all.
    web::TeeAudio silent(recorder);
    EXPECT_NE(silent.playEffect("sounds/click.wav", false), 0u);
}

TEST(WebDecoder, PlaysWavAndSaysWhyItRefusesTheRest) {
    // A second of silence, 16-bit mono at 8 kHz.
    auto le = [](std::string& s, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    std::string wav = "RIFF";
    le(wav, 36 + 16000, 4);
    wav += "WAVEfmt ";
    le(wav, 16, 4), le(wav, 1, 2), le(wav, 1, 2), le(wav, 8000, 4), le(wav, 16000, 4);
    le(wav, 2, 2), le(wav, 16, 2);
    wav += "data";
    le(wav, 16000, 4);
    wav += std::string(16000, '\0');

    web::WebDecoder decoder;
    std::string why;
    auto stream = decoder.open(wav, &why);
    ASSERT_TRUE(stream) << why;
    EXPECT_EQ(stream->rate(), 8000);
    EXPECT_FALSE(decoder.open("ID3\x04\0\0\0\0\0\0 an mp3", &why));
    EXPECT_NE(why.find("plays WAV only"), std::string::npos) << why;
}

}  // namespace
