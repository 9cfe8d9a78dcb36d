// The entry functions of the fuzzers: one per parser of outside input. Each takes the bytes an
// attacker (or a damaged file) could hand the game, runs them through the parser, checks what
// the parser promises about its result and aborts, with a message, when a promise is broken.
//
// The libFuzzer targets in targets/ call these; so does the corpus replay test, which runs every
// seed and every kept crash input through the normal test suite.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tdm::fuzz {

struct Entry {
    std::string_view name;  // the corpus folder: tests/fuzz/corpus/<name>/
    void (*run)(const uint8_t* data, std::size_t size);
};

void spriteSheet(const uint8_t* data, std::size_t size);     // parseSpriteSheet
void particleConfig(const uint8_t* data, std::size_t size);  // parseParticleConfig + emitter
void bitmapFont(const uint8_t* data, std::size_t size);      // parseBitmapFont + layoutText
void pngHeader(const uint8_t* data, std::size_t size);       // pngSize
void archive(const uint8_t* data, std::size_t size);         // assets::Source::archive + reads
void manifest(const uint8_t* data, std::size_t size);        // parseManifest
void session(const uint8_t* data, std::size_t size);         // `tandrimo run`, line by line
void soundDecoder(const uint8_t* data, std::size_t size);    // NativeDecoder: WAV and mp3

inline constexpr Entry kEntries[] = {
    {"sprite_sheet", spriteSheet}, {"particle_config", particleConfig},
    {"bitmap_font", bitmapFont},   {"png_size", pngHeader},
    {"manifest", manifest},        {"session", session},
    {"archive", archive},          {"sound_decoder", soundDecoder},
};

}  // namespace tdm::fuzz
