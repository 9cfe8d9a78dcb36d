/*
 * Shared building blocks for the scenes: numbered names, looping and frame actions, a particle
 * burst, wandering germs and sounds. MoveGerms and the monster sounds keep going by ending an
 * action sequence with a call to themselves, so they live on the node that runs the sequence and
 * need no timer. The small node functions at the end each change one thing on the node passed in.
 */
#include "game/shell/helpers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tandrimo {

Numbered::Numbered(const char* pattern, int k) {
    int n = std::snprintf(text_, sizeof text_, pattern, k);
    // snprintf returns the length the whole text needed, so a cut text is clamped to what fits
    // before the terminator; a negative result means failure and counts as empty.
    size_ = n < 0 ? 0 : std::min(static_cast<std::size_t>(n), sizeof text_ - 1);
}

tdm::ActionPtr pulse(float first, float second, float half) {
    return tdm::forever(tdm::seq(tdm::scaleTo(half, first), tdm::scaleTo(half, second)));
}

tdm::ActionPtr Animation(const char* pattern, int count, float delay, FrameOrder order) {
    std::vector<const tdm::SpriteFrame*> frames;
    auto addFrame = [&](int i) {
        std::string name = numbered(pattern, i);
        // A missing frame is logged and skipped, which makes the animation shorter rather than
        // leaving a gap.
        const tdm::SpriteFrame* f = tdm::SpriteFrameCache::instance().spriteFrameByName(name);
        if (f)
            frames.push_back(f);
        else
            tdm::log::warnOnce("frame:" + name, "missing sprite frame: " + name);
    };
    // With count 3 the orders give 1 2 3, then 1 2, then 3 2 1.
    switch (order) {
        case FrameOrder::Ascending:
            for (int i = 1; i <= count; ++i) addFrame(i);
            break;
        case FrameOrder::OneFewer:
            for (int i = 1; i < count; ++i) addFrame(i);
            break;
        case FrameOrder::Descending:
            for (int i = count; i >= 1; --i) addFrame(i);
            break;
    }
    return tdm::animate(std::move(frames), delay);
}

tdm::ParticleSystem* showParticle1(tdm::Node* layer) {
    tdm::Size win = tdm::Director::instance().winSize();
    auto burst = tdm::ParticleSystem::create("rainbow magicals.plist");
    burst->setPosition(0.5f * win.width, 0.5f * win.height);
    burst->setScale(0.7f);
    burst->setLife(0);  // the file's life variance alone decides how long particles live
    burst->setDuration(0.5f);
    layer->addChild(burst, 100);
    // Stopped at once so that it waits, attached, until resetSystem is called on the returned
    // pointer.
    burst->stopSystem();
    return burst.get();
}

tdm::Vec2 GetrandomGermPosition(const GermWander& wander) {
    tdm::Size win = tdm::Director::instance().winSize();
    float r1 = tdm::random01();
    float r2 = tdm::random01();
    float xMin = 0.1f * win.width;
    // For example, width 640, xMax 0.9 and r1 0.5 give 64 + 0.5 * (576 - 64) = 320.
    float x = xMin + r1 * (wander.xMax * win.width - xMin);
    float y = wander.yMin * win.height + r2 * (wander.yMax - wander.yMin) * win.height;
    return {x, y};
}

void MoveGerms(tdm::Node* germ, const GermWander& wander) {
    tdm::Vec2 to = GetrandomGermPosition(wander);
    // A hop of zero or less means a new random time below about 3 seconds for every move, since
    // the unchanged wander is passed on.
    float hop = wander.hop > 0 ? wander.hop : 3 * tdm::random01();
    GermWander w = wander;
    germ->runAction(
        tdm::seq(tdm::moveTo(hop, to), tdm::call([w](tdm::Node* n) { MoveGerms(n, w); })));
    if (wander.randomScale) germ->setScale(0.25f + 0.75f * tdm::random01());
}

double uniform() {
    // lrand48 stays below 2^31, so the result is at least 0 and never reaches 1.
    return static_cast<double>(lrand48()) / 2147483648.0;
}

void toolsComingGoing() {
    tdm::audio().playEffect("sounds/ToolsComingGoing.mp3", false);
}

void Thinkingstartscaleandfade(tdm::Node* sprite) {
    sprite->setScale(0.5f);
    sprite->setOpacity(0);
    sprite->runAction(tdm::spawn(tdm::scaleTo(0.5f, 1.0f), tdm::fadeTo(0.5f, 255)));
}

void playRandomSound(RandomSounds set, tdm::Node* layer, std::function<bool()> germsRemain) {
    // A draw of 57 picks g2 (57 % 8 + 1) or monstersound 3 (57 % 5 + 1).
    int k = static_cast<int>(100 * tdm::random01());
    if (set == RandomSounds::Germs) {
        tdm::audio().playEffect(numbered("sounds/g%d.wav", k % 8 + 1), false);
        return;
    }
    tdm::audio().playEffect(numbered("sounds/monstersound %d.wav", k % 5 + 1), false);
    // Asked after the sound has started, so one more sound follows if the last germ goes during
    // the 3-second wait.
    if (layer && germsRemain && germsRemain()) {
        layer->runAction(tdm::seq(tdm::delay(3), tdm::call([layer, germsRemain] {
                                      playRandomSound(RandomSounds::Monsters, layer, germsRemain);
                                  })));
    }
}

void setnodeinvisible(tdm::Node* node) {
    node->setVisible(false);
}
void setnodevisible(tdm::Node* node) {
    node->setVisible(true);
}
void removenode(tdm::Node* node) {
    node->removeFromParent(true);
}
void SetNidelRotation(tdm::Node* node) {
    node->setRotation(0);
}

}  // namespace tandrimo
