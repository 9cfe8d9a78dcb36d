// The browser host's pieces that talk to the game: the host calls and the audio, each first
// recorded through the headless driver's recorders (so the in-page run protocol reports them
// exactly as `tandrimo run` does) and then carried out in the page.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/audio/audio_engine.h"
#include "engine/host/host_bridge.h"
#include "engine/render/draw_list.h"
#include "platform/openal/sound_decoder.h"

namespace tdm::web {

// What the page does for a host call; the JavaScript side in the real page, a recorder in tests.
class Page {
public:
    virtual ~Page() = default;
    virtual void showExitDialog() = 0;
    // The grown-ups' check, then a new tab; the page refuses anything but http(s).
    virtual void openLink(std::string_view address) = 0;
    virtual void log(std::string_view line) = 0;
};

// Host calls: recorded by `recorder`, then shown in the page. Advertising is only logged. While
// an automation session drives the game (`quiet`), links and dialogs are recorded only: a
// script must not open tabs or cover the game.
class WebHost : public HostBridge {
public:
    WebHost(HostBridge& recorder, Page& page) : recorder_(recorder), page_(page) {}
    bool callStatic(std::string_view classPath, std::string_view method, std::string_view signature,
                    std::optional<std::string_view> arg) override;
    void setQuiet(bool quiet) { quiet_ = quiet; }

private:
    HostBridge& recorder_;
    Page& page_;
    bool quiet_ = false;
};

// Audio: every call to `recorder` (whose effect handles the game sees), and to `player` when
// there is one (handles mapped to the player's own).
class TeeAudio : public AudioEngine {
public:
    explicit TeeAudio(AudioEngine& recorder, AudioEngine* player = nullptr)
        : recorder_(recorder), player_(player) {}

    void playBackgroundMusic(std::string_view path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    // The recorder's answer: the game must decide as it does under `tandrimo run`, whatever the
    // browser's audio made of the track.
    bool isBackgroundMusicPlaying() const override { return recorder_.isBackgroundMusicPlaying(); }
    unsigned playEffect(std::string_view path, bool loop) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void preloadEffect(std::string_view path) override;

    // Handles of effects that are not looping are forgotten once this many are held: the game
    // never stops a one-shot effect by the time hundreds more have played.
    static constexpr std::size_t kMaxHandles = 256;
    std::size_t handlesHeld() const { return handles_.size(); }

private:
    AudioEngine& recorder_;
    AudioEngine* player_;
    struct Played {
        unsigned player;
        bool loop;
        unsigned long long serial;
    };
    std::unordered_map<unsigned, Played> handles_;
    unsigned long long serial_ = 0;
};

// The browser decodes no mp3 for us here: WAV plays (the placeholder pack is WAV throughout,
// whatever the names say); anything else is refused with a reason the audio engine warns
// once per file.
class WebDecoder : public openal::SoundDecoder {
public:
    std::unique_ptr<openal::SoundStream> open(std::string bytes, std::string* error) override;
};

// The renderer the director calls every frame: it only notes that a frame ran, and the host
// draws once per animation frame however many game frames the clock asked for.
class FrameMarker : public Renderer {
public:
    explicit FrameMarker(Renderer& target) : target_(target) {}
    void render(const DrawList&) override { pending_ = true; }
    void reloadTextures() override { target_.reloadTextures(); }
    // Whether a frame ran since the last call.
    bool take() { return std::exchange(pending_, false); }

private:
    Renderer& target_;
    bool pending_ = false;
};

}  // namespace tdm::web
