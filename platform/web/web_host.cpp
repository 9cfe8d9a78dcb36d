/*
 * Passes the game's host calls and sounds to a recorder first, then acts on them in the page or
 * the audio player. The recorder's answers are the ones the game gets: a host call it rejects goes
 * no further, and the effect ids it hands out are the keys under which the player's own handles
 * are kept. Sound data is accepted by its content, so a file's name plays no part.
 */
#include "platform/web/web_host.h"

#include <algorithm>
#include <vector>

#include "game/shell/host_calls.h"
#include "platform/openal/wav_reader.h"

namespace tdm::web {

bool WebHost::callStatic(std::string_view classPath, std::string_view method,
                         std::string_view signature, std::optional<std::string_view> arg) {
    bool found = recorder_.callStatic(classPath, method, signature, arg);
    if (!found) return false;
    // JNI signatures: no arguments, or one String, both returning void. The signature must match
    // along with the name, so openURL with "()V" falls through to false, though already recorded.
    constexpr std::string_view kNoArgs = "()V", kStringArg = "(Ljava/lang/String;)V";
    if (classPath == tandrimo::host::kHostClass) {
        if (method == "showExitDialog" && signature == kNoArgs) {
            if (!quiet_) page_.showExitDialog();
            return true;
        }
        if (method == "showChartBoostInterstital" && signature == kStringArg) {
            page_.log("interstitial \"" + std::string(arg.value_or("")) +
                      "\" asked for (no advertising in the browser)");
            return true;
        }
        if (method == "startAirPushAds" && signature == kNoArgs) {
            page_.log("push advertising asked for (no advertising in the browser)");
            return true;
        }
    } else if (classPath == tandrimo::host::kActivityClass && method == "openURL" &&
               signature == kStringArg) {
        // Either way the result is true, so the game's course does not depend on quiet mode.
        if (quiet_)
            page_.log("not opening " + std::string(arg.value_or("")) + " while a script plays");
        else
            page_.openLink(arg.value_or(""));
        return true;
    }
    return false;
}

void TeeAudio::playBackgroundMusic(std::string_view path, bool loop) {
    recorder_.playBackgroundMusic(path, loop);
    if (player_) player_->playBackgroundMusic(path, loop);
}
void TeeAudio::stopBackgroundMusic() {
    recorder_.stopBackgroundMusic();
    if (player_) player_->stopBackgroundMusic();
}
void TeeAudio::pauseBackgroundMusic() {
    recorder_.pauseBackgroundMusic();
    if (player_) player_->pauseBackgroundMusic();
}
void TeeAudio::resumeBackgroundMusic() {
    recorder_.resumeBackgroundMusic();
    if (player_) player_->resumeBackgroundMusic();
}

unsigned TeeAudio::playEffect(std::string_view path, bool loop) {
    unsigned id = recorder_.playEffect(path, loop);
    unsigned theirs = player_ ? player_->playEffect(path, loop) : 0;
    // Trimmed before the new entry goes in. With 256 held, 200 of them one-shots, the oldest 128
    // go; with only 100 one-shots, all 100 go. Looping entries stay, so they alone can push the
    // map past the limit.
    if (handles_.size() >= kMaxHandles) {
        // The oldest one-shot handles go first; looping ones are what the game stops later.
        std::vector<std::pair<unsigned long long, unsigned>> oneShots;
        for (const auto& [key, played] : handles_)
            if (!played.loop) oneShots.emplace_back(played.serial, key);
        // Pairs compare by serial first, and serials are unique, so this orders by age.
        std::sort(oneShots.begin(), oneShots.end());
        for (std::size_t i = 0; i < oneShots.size() && i < kMaxHandles / 2; ++i)
            handles_.erase(oneShots[i].second);
    }
    handles_[id] = {theirs, loop, ++serial_};
    return id;
}

void TeeAudio::stopEffect(unsigned id) {
    recorder_.stopEffect(id);
    auto it = handles_.find(id);
    // An id already stopped, trimmed or cleared still reaches the recorder, but the player has no
    // handle to stop.
    if (it == handles_.end()) return;
    if (player_) player_->stopEffect(it->second.player);
    handles_.erase(it);
}

void TeeAudio::stopAllEffects() {
    recorder_.stopAllEffects();
    if (player_) player_->stopAllEffects();
    handles_.clear();
}
// Handles are kept, so a paused effect can still be stopped by its id.
void TeeAudio::pauseAllEffects() {
    recorder_.pauseAllEffects();
    if (player_) player_->pauseAllEffects();
}
void TeeAudio::resumeAllEffects() {
    recorder_.resumeAllEffects();
    if (player_) player_->resumeAllEffects();
}
void TeeAudio::preloadEffect(std::string_view path) {
    recorder_.preloadEffect(path);
    if (player_) player_->preloadEffect(path);
}

std::unique_ptr<openal::SoundStream> WebDecoder::open(std::string bytes, std::string* error) {
    if (!openal::looksLikeWav(bytes)) {
        if (error)
            *error = "not a WAV file; the browser build plays WAV only (convert mp3 art to WAV)";
        return nullptr;
    }
    return openal::openWav(std::move(bytes), error);
}

}  // namespace tdm::web
