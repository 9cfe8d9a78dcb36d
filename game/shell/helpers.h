// Small helpers that several scenes share, each written once and parameterised by the scene's
// own table (frame order, germ ranges, sound set).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/engine.h"

namespace tandrimo {

// --- frame animations --------------------------------------------------------------------------

enum class FrameOrder {
    Ascending,  // 1, 2, ..., n
    OneFewer,   // 1, 2, ..., n - 1 (the hand-opening scene's count is one too many)
    Descending  // n, n - 1, ..., 1
};

// A play-once animation (not run) of the cached frames named by `pattern` ("wound%d.png")
// numbered as `order` says, `delay` seconds each; the sprite keeps the last frame.
tdm::ActionPtr Animation(const char* pattern, int count, float delay,
                         FrameOrder order = FrameOrder::Ascending);

// The name `pattern` ("thinking/%d.png") gives for the number `k`: frame names, sprite images,
// sound paths and score texts alike. It is built in place and reads as a string: scripts name
// a sound or a frame each time they come round, and that must not allocate in a steady frame.
class Numbered {
public:
    Numbered(const char* pattern, int k);
    operator std::string_view() const { return {text_, size_}; }
    operator std::string() const { return std::string(text_, size_); }

private:
    char text_[128];
    std::size_t size_ = 0;
};
inline Numbered numbered(const char* pattern, int k) {
    return Numbered(pattern, k);
}

// --- small looping scripts ---------------------------------------------------------------------

// A button or a target breathing for ever: scaled to `first`, then to `second`, `half` seconds
// each way. Scenes differ only in the three numbers.
tdm::ActionPtr pulse(float first, float second, float half);

// --- the celebration burst ---------------------------------------------------------------------

// The scene's burst, ready and silent at the centre of the screen at z 100 of `layer`; each
// resetSystem() on it plays one 0.5 s burst.
tdm::ParticleSystem* showParticle1(tdm::Node* layer);

// --- wandering germs ---------------------------------------------------------------------------

struct GermWander {
    float xMax, yMin, yMax;  // fractions of the screen; x starts at 0.1 w
    float hop;               // seconds per hop; 0: a random 0 to 3 s per hop
    bool randomScale;        // a new scale of 0.25 to 1 with each hop
};
// The kidney storyline's germs and those of the germ-cleaning mini-game.
inline constexpr GermWander kKidneyGerms{0.3f, 0.4f, 0.6f, 1.0f, false};
inline constexpr GermWander kCleaningGerms{0.9f, 0.15f, 0.9f, 0.0f, true};

tdm::Vec2 GetrandomGermPosition(const GermWander& wander);
// Makes `germ` hop from random point to random point until it is removed.
void MoveGerms(tdm::Node* germ, const GermWander& wander);

// --- small scripts -----------------------------------------------------------------------------

// lrand48's 31-bit result over 2^31, in double so that it stays below 1 and an index made from it
// stays inside its table (random01() is a float, which can round up to 1).
double uniform();

// The whoosh of a tool or button sliding on or off the screen.
void toolsComingGoing();

// A thought bubble popping up: from half size and clear to full size and opaque in 0.5 s.
void Thinkingstartscaleandfade(tdm::Node* sprite);

enum class RandomSounds {
    Germs,    // "sounds/g1.wav" .. "sounds/g8.wav", once per call
    Monsters  // "sounds/monstersound 1.wav" .. "5", again every 3 s while germs remain
};
// Plays one random effect of the set. For Monsters, `germsRemain` is asked afterwards and, while
// it says yes, `layer` runs a 3 s delay and plays again.
void playRandomSound(RandomSounds set, tdm::Node* layer = nullptr,
                     std::function<bool()> germsRemain = nullptr);

// Node callbacks for the end of action sequences.
void setnodeinvisible(tdm::Node* node);
void setnodevisible(tdm::Node* node);
inline void setnodeVisible(tdm::Node* node) {
    setnodevisible(node);
}
void removenode(tdm::Node* node);
void SetNidelRotation(tdm::Node* node);

}  // namespace tandrimo
