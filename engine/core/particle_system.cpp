/*
 * Puts a particle emitter on stage as a node. A configuration, loaded from a file or preset, goes
 * to the emitter, and the constructor picks the texture once. Entering the stage schedules the
 * per-frame update, which advances the emitter and may remove the finished node. Drawing then
 * turns each live particle into one quad through the sprite code's appendQuad.
 */
#include "engine/core/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/sprite.h"
#include "engine/resources/image.h"

namespace tdm {

RefPtr<ParticleSystem> ParticleSystem::create(std::string_view plistPath) {
    const ParticleConfig* config = loadParticleConfig(plistPath);
    RefPtr<ParticleSystem> p;
    if (config) {
        p = make<ParticleSystem>(*config);
    } else {
        ParticleConfig none;
        none.maxParticles = 0;
        none.duration = 0;
        p = make<ParticleSystem>(none);
        p->emitter_.stop();
    }
    p->file_ = std::string(plistPath);
    return p;
}

RefPtr<ParticleSystem> ParticleSystem::createSmoke() {
    return make<ParticleSystem>(smokePreset());
}

ParticleSystem::ParticleSystem(const ParticleConfig& config) : emitter_(config) {
    if (!config.texture.empty()) {
        if (auto size = imageSize(config.texture)) {
            texture_ = internTexture(config.texture);
            textureSize_ = *size;
        }
    }
    // Reached when no texture is named or its size cannot be read, so the particles show as plain
    // dots.
    if (texture_ == 0) {
        texture_ = internTexture(kParticleDotTexture);
        textureSize_ = Size(kParticleDotSize, kParticleDotSize);
    }
}

void ParticleSystem::setTotalParticles(int n) {
    ParticleConfig c = emitter_.config();
    // A negative count becomes 0.
    c.maxParticles = std::max(0, n);
    emitter_.setConfig(c);
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::update(float dt) {
    // Draws from the engine's own generator, so the number of particles never shifts the game's
    // random01() sequence.
    emitter_.update(dt, [] { return engineRandom01(); });
    // Kept as the last step because leaving the parent may drop an owning reference. Waiting for
    // the list to empty lets the last particles finish.
    if (autoRemove_ && !emitter_.active() && emitter_.particles().empty()) removeFromParent();
}

void ParticleSystem::draw(DrawList& list, const Affine& world, uint16_t clip) const {
    const auto& ps = emitter_.particles();
    BlendMode blend = emitter_.config().additive ? BlendMode::Additive : BlendMode::Alpha;
    Rect source(0, 0, textureSize_.width, textureSize_.height);
    for (const Particle& p : ps) {
        float half = std::max(0.0f, p.size) / 2;
        // A size that has shrunk to zero or below has no area, so no quad is added.
        if (half <= 0) continue;
        auto byte = [](float v) {
            return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
        };
        // The particle's alpha is scaled by the node's opacity: alpha 0.5 rounds to 128, and with
        // opacity 128 the result is 128 * 128 / 255, cut to 64.
        Color4B c{byte(p.color.r), byte(p.color.g), byte(p.color.b),
                  static_cast<uint8_t>(byte(p.color.a) * opacity() / 255)};
        // Each particle is a square turned by its own rotation around its centre.
        Affine at =
            world * Affine::translation(p.pos.x, p.pos.y) * Affine::rotation(degToRad(-p.rotation));
        appendQuad(list, at, Rect(-half, -half, 2 * half, 2 * half), texture_, source, false, false,
                   false, c, clip, blend);
    }
}

}  // namespace tdm
