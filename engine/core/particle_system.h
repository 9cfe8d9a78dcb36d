// A particle emitter on stage: a celebration burst, a shower, the smoke preset.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/node.h"
#include "engine/resources/particle_config.h"

namespace tdm {

// Owns its emitter by value and forwards the game's tuning calls to it. Particle positions are in
// this node's space, so moving the node carries the live particles along.
class ParticleSystem : public Node {
public:
    // From a particle file; a missing or malformed file gives an emitter that never emits.
    static RefPtr<ParticleSystem> create(std::string_view plistPath);
    // Built without a file, so filePath() stays empty.
    static RefPtr<ParticleSystem> createSmoke();
    explicit ParticleSystem(const ParticleConfig& config);
    std::string_view typeName() const override { return "Particles"; }

    const std::string& filePath() const { return file_; }
    // Tells only whether the emitter is active; particles can be present when this is false, so
    // check particleCount() too before treating the effect as over.
    bool isActive() const { return emitter_.active(); }
    size_t particleCount() const { return emitter_.particles().size(); }

    void stopSystem() { emitter_.stop(); }
    // One new run from the start (a burst for finite durations).
    void resetSystem() { emitter_.reset(); }
    bool autoRemoveOnFinish() const { return autoRemove_; }
    // The check runs at the end of update(), so a node that is not being updated stays in its
    // parent even when its effect is over.
    void setAutoRemoveOnFinish(bool r) { autoRemove_ = r; }

    // A reference to the emitter's own configuration, not a copy. The one-line setters below write
    // straight into it and do no range checks.
    ParticleConfig& config() { return emitter_.config(); }
    void setDuration(float d) { config().duration = d; }
    void setLife(float l) { config().life = l; }
    void setLifeVar(float l) { config().lifeVar = l; }
    void setStartColor(Color4F c) { config().startColor = c; }
    void setStartColorVar(Color4F c) { config().startColorVar = c; }
    void setEndColor(Color4F c) { config().endColor = c; }
    void setEndColorVar(Color4F c) { config().endColorVar = c; }
    void setGravity(Vec2 g) { config().gravity = g; }
    void setSpeed(float s) { config().speed = s; }
    void setSpeedVar(float s) { config().speedVar = s; }
    void setAngle(float a) { config().angle = a; }
    void setAngleVar(float a) { config().angleVar = a; }
    void setEmissionRate(float r) { config().emissionRate = r; }
    void setRadialAccel(float a) { config().radialAccel = a; }
    void setRadialAccelVar(float a) { config().radialAccelVar = a; }
    void setTangentialAccel(float a) { config().tangentialAccel = a; }
    void setStartSize(float s) { config().startSize = s; }
    void setStartSizeVar(float s) { config().startSizeVar = s; }
    void setEndSize(float s) { config().endSize = s; }
    void setEndSizeVar(float s) { config().endSizeVar = s; }
    void setStartSpin(float s) { config().startSpin = s; }
    void setEndSpin(float s) { config().endSpin = s; }
    void setPosVar(Vec2 v) { config().sourcePositionVar = v; }
    // Unlike the setters above, edits a copy and hands it back through the emitter's setConfig(),
    // with the count held at 0 or more.
    void setTotalParticles(int n);

    void onEnter() override;
    void update(float dt) override;

protected:
    void draw(DrawList& list, const Affine& world, uint16_t clip) const override;

private:
    // Set by create() even when loading failed, so the path that was asked for can still be read.
    std::string file_;
    ParticleEmitter emitter_;
    // Chosen in the constructor only: changing config().texture later does not change the picture.
    TextureId texture_ = 0;
    // Size of the whole texture, used as the source rectangle for each particle; a particle's
    // drawn size comes from the particle itself.
    Size textureSize_;
    bool autoRemove_ = false;
};

}  // namespace tdm
