#include "tests/fuzz/entries.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <unistd.h>
#include <zip.h>

#include <nlohmann/json.hpp>

#include "automation/protocol.h"
#include "engine/resources/assets.h"
#include "engine/resources/bitmap_font.h"
#include "engine/resources/image.h"
#include "engine/resources/particle_config.h"
#include "engine/resources/sprite_frames.h"
#include "platform/headless/driver.h"
#include "platform/openal/mpg123/mp3_decoder.h"
#include "platform/openal/sound_decoder.h"
#include "tools/manifest.h"

namespace tdm::fuzz {
namespace {

[[noreturn]] void broken(const char* entry, const std::string& what) {
    std::fprintf(stderr, "fuzz %s: %s\n", entry, what.c_str());
    std::abort();
}

std::string_view text(const uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

bool nonNegative(const Size& s) {
    return s.width >= 0 && s.height >= 0;
}

}  // namespace

void spriteSheet(const uint8_t* data, std::size_t size) {
    std::string error;
    auto sheet = parseSpriteSheet(text(data, size), "sheets/fuzz.plist", &error);
    if (!sheet) {
        if (error.empty()) broken("sprite_sheet", "refused without a reason");
        return;
    }
    if (sheet->texture.empty()) broken("sprite_sheet", "no texture");
    for (const SpriteFrame& f : sheet->frames) {
        if (!nonNegative(f.rect.size) || !nonNegative(f.originalSize))
            broken("sprite_sheet", "negative size in frame " + f.name);
        if (f.texture != sheet->texture) broken("sprite_sheet", "frame on another texture");
    }
}

void particleConfig(const uint8_t* data, std::size_t size) {
    std::string error;
    auto config = parseParticleConfig(text(data, size), "particles/fuzz.plist", &error);
    if (!config) {
        if (error.empty()) broken("particle_config", "refused without a reason");
        return;
    }
    if (config->maxParticles < 0 || config->maxParticles > kMaxParticles)
        broken("particle_config", "maxParticles out of range");
    // What the file says is what the game simulates: a second of it, at 60 frames.
    ParticleEmitter emitter(*config);
    uint32_t state = 12345;
    auto random = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    };
    for (int frame = 0; frame < 60; ++frame) {
        emitter.update(1.0f / 60, random);
        if (emitter.particles().size() > static_cast<std::size_t>(config->maxParticles))
            broken("particle_config", "more particles than maxParticles");
    }
}

void bitmapFont(const uint8_t* data, std::size_t size) {
    std::string error;
    std::string_view input = text(data, size);
    auto font = parseBitmapFont(input, "fonts/fuzz.fnt", &error);
    if (!font) {
        if (error.empty()) broken("bitmap_font", "refused without a reason");
        return;
    }
    if (font->pages.empty() || !(font->lineHeight > 0)) broken("bitmap_font", "no page or line");
    for (const std::string& page : font->pages)
        if (page.empty()) broken("bitmap_font", "a page without a file");
    // The scenes lay out plain text; a label can be given anything, so the input too.
    std::vector<PlacedGlyph> placed;
    for (std::string_view sample :
         {std::string_view("Score: 120\nAB"),
          std::string_view("\xc3\xa9\xe2\x82\xac\xff\xf0\x9f\x98\x80"), input}) {
        layoutText(*font, sample, placed);
        for (const PlacedGlyph& g : placed)
            if (g.page < 0 || static_cast<std::size_t>(g.page) >= font->pages.size())
                broken("bitmap_font", "a glyph on a page that does not exist");
    }
}

void pngHeader(const uint8_t* data, std::size_t size) {
    std::string error;
    auto s = pngSize(text(data, size), &error);
    if (!s) {
        if (error.empty()) broken("png_size", "refused without a reason");
        return;
    }
    if (!(s->width >= 1 && s->width <= 16384 && s->height >= 1 && s->height <= 16384))
        broken("png_size", "size out of range");
}

void archive(const uint8_t* data, std::size_t size) {
    // The reader takes a file, as a host hands it one: each input is written to the same one.
    struct TempFile {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("tandrimo-fuzz-" + std::to_string(getpid()) + ".zip");
        ~TempFile() {
            std::error_code ec;
            std::filesystem::remove(path, ec);
        }
    };
    static const TempFile temp;
    const std::filesystem::path& file = temp.path;
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::string error;
    auto source = assets::Source::archive(file, std::nullopt, &error);
    if (!source) {
        if (error.empty()) broken("archive", "refused without a reason");
        return;
    }
    // The names to ask for: every member's, as stored and below "assets/", and a few that climb.
    std::vector<std::string> names = {"", "..", "../x", "/x", "assets"};
    int code = 0;
    if (zip_t* zip = zip_open(file.c_str(), ZIP_RDONLY, &code)) {
        zip_int64_t count = std::min<zip_int64_t>(zip_get_num_entries(zip, 0), 64);
        for (zip_int64_t i = 0; i < count; ++i)
            if (const char* name =
                    zip_get_name(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW)) {
                names.emplace_back(name);
                if (names.back().starts_with("assets/")) names.push_back(names.back().substr(7));
            }
        zip_discard(zip);
    }
    constexpr std::size_t kCap = 1 << 20, kStart = 16;
    for (const std::string& name : names) {
        assets::Status found = source->find(name);
        assets::ReadResult whole = source->read(name, kCap);
        assets::ReadResult start = source->read(name, kStart, /*whole=*/false);
        if (whole.ok() && whole.bytes.size() > kCap)
            broken("archive", "read past the cap: " + name);
        if (start.ok() && start.bytes.size() > kStart) broken("archive", "start too long: " + name);
        if (found != assets::Status::Ok && (whole.ok() || start.ok()))
            broken("archive", "read a member it does not have: " + name);
        if ((!whole.ok() && whole.why.empty()) || (!start.ok() && start.why.empty()))
            broken("archive", "refused without a reason: " + name);
        if (whole.ok() && start.ok() && whole.bytes.compare(0, kStart, start.bytes) != 0)
            broken("archive", "two reads disagree: " + name);
    }
}

void manifest(const uint8_t* data, std::size_t size) {
    std::vector<std::string> errors;
    auto m = tools::parseManifest(text(data, size), &errors);
    if (!m) {
        if (errors.empty()) broken("manifest", "refused without a reason");
        for (const std::string& e : errors)
            if (e.rfind("line ", 0) != 0) broken("manifest", "an error without its line: " + e);
        return;
    }
    if (!errors.empty()) broken("manifest", "accepted with errors");
    // Whatever it accepts, the generator may write and the audit may read: nothing outside.
    auto safe = [](const std::string& path) {
        if (!tools::isSafeAssetPath(path)) broken("manifest", "accepted the path " + path);
    };
    auto sized = [](const tools::PixelSize& s) {
        if (s.width < 1 || s.height < 1 || s.width > 8192 || s.height > 8192)
            broken("manifest", "accepted a size out of range");
    };
    for (const auto& e : m->images) safe(e.path), sized(e.size);
    for (const auto& e : m->sheets) {
        safe(e.plist), safe(e.atlas);
        for (const auto& f : e.frames) sized(f.size);
    }
    for (const auto& e : m->particles) safe(e.path);
    for (const auto* list : {&m->fonts, &m->sounds, &m->music})
        for (const auto& e : *list) safe(e.path);
}

void session(const uint8_t* data, std::size_t size) {
    using headless::Json;
    // A fresh game for every input, so that each one replays on its own.
    headless::Driver driver({.assets = TANDRIMO_DEFAULT_ASSETS});
    driver.bootGame();
    headless::Session s(driver);
    s.takeEvents();

    std::string_view input = text(data, size);
    int lines = 0;
    while (!input.empty() && lines < 32 && !s.finished()) {
        std::size_t end = input.find('\n');
        std::string_view line = input.substr(0, end);
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
        ++lines;
        // Two commands are left out: a screenshot would write wherever the input says (that
        // is the command's job), and a long wait only burns the fuzzer's time.
        // Only lines the session would parse are looked into: the others could take the
        // parser off the stack here, before the session is ever asked.
        Json command;
        if (!headless::Session::refusal(line)) command = Json::parse(line, nullptr, false);
        if (command.is_object() && command.contains("cmd")) {
            const Json& cmd = command["cmd"];
            if (cmd == "screenshot") continue;
            if (cmd == "wait" && command.contains("s") && command["s"].is_number() &&
                command["s"].get<double>() > 2)
                continue;
        }

        std::vector<std::string> out = s.handle(line);
        bool blank = line.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
        if (blank && line.size() <= headless::Session::kMaxLineBytes) {
            if (!out.empty()) broken("session", "a reply to a blank line");
            continue;
        }
        if (out.empty()) broken("session", "no reply");
        for (std::size_t i = 0; i < out.size(); ++i) {
            Json j = Json::parse(out[i], nullptr, false);
            if (!j.is_object()) broken("session", "not a JSON object: " + out[i]);
            bool reply = i + 1 == out.size();
            if (reply) {
                if (!j.contains("ok") || !j["ok"].is_boolean())
                    broken("session", "no ok: " + out[i]);
                if (!j["ok"].get<bool>() && !(j.contains("error") && j["error"].is_string()))
                    broken("session", "a refusal without an error: " + out[i]);
            } else if (!j.contains("event")) {
                broken("session", "a line before the reply that is no event: " + out[i]);
            }
        }
    }
}

void soundDecoder(const uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const bool wav = openal::looksLikeWav(bytes);
    openal::NativeDecoder decoder;
    std::string error;
    std::unique_ptr<openal::SoundStream> stream = decoder.open(bytes, &error);
    if (!stream) {
        if (error.empty()) broken("sound_decoder", "refused without a reason");
        return;
    }
    const int channels = stream->channels();
    if (channels != 1 && channels != 2)
        broken("sound_decoder", "channels " + std::to_string(channels));
    if (stream->rate() < 1 || stream->rate() > 768000)
        broken("sound_decoder", "sample rate " + std::to_string(stream->rate()));
    const auto ch = static_cast<std::size_t>(channels);
    // A WAV sample takes at least a byte after the 44 of the smallest header; an mp3 frame of
    // at most 1152 samples a channel takes at least its 4-byte header.
    const std::size_t most =
        wav ? (size - std::min<std::size_t>(size, 44)) / ch : 1152 * (size / 4 + 1);

    // The engine streams music in buffers of its own size; odd pieces, and ones smaller than a
    // frame, find the edges of the reader's bookkeeping.
    auto readAll = [&](int pass) {
        static constexpr std::size_t kPieces[] = {1, 7, 4096, 2, 333, 1152 * 2 + 1};
        std::vector<int16_t> all, piece;
        for (std::size_t i = 0;; ++i) {
            const std::size_t want = kPieces[(i + static_cast<std::size_t>(pass)) % 6];
            piece.assign(want + 8, int16_t{0x5a5a});
            const std::size_t frames = stream->read(std::span(piece).first(want));
            if (frames > want / ch) broken("sound_decoder", "more frames than the buffer holds");
            // What lies past the piece it was given is never written.
            for (std::size_t k = want; k < piece.size(); ++k)
                if (piece[k] != 0x5a5a) broken("sound_decoder", "wrote past the buffer");
            all.insert(all.end(), piece.begin(), piece.begin() + frames * ch);
            if (all.size() / ch > most) broken("sound_decoder", "more frames than the data holds");
            // Pieces too small for a frame read nothing without the sound being over.
            if (frames == 0 && want >= ch) break;
        }
        return all;
    };
    const std::vector<int16_t> first = readAll(0);
    if (!stream->rewind()) {
        if (stream->error().empty()) broken("sound_decoder", "cannot rewind, without a reason");
        return;
    }
    const std::vector<int16_t> second = readAll(1);
    if (second != first) broken("sound_decoder", "other samples after the rewind");

    // Effects are decoded whole, by the same stream: the same samples, or a refusal with a reason.
    std::optional<openal::Pcm> pcm = openal::decodeAll(decoder, bytes, &error);
    if (!pcm) {
        if (!first.empty()) broken("sound_decoder", "decoded whole, a sound that streams");
        if (error.empty()) broken("sound_decoder", "no samples, without a reason");
        return;
    }
    if (pcm->channels != channels || pcm->rate != stream->rate() || pcm->samples != first)
        broken("sound_decoder", "decoded whole, other samples than streamed");
}

}  // namespace tdm::fuzz
