// The germ cleaning mini-game behind the hub's second target. The inside of the tummy is dirty:
// a web and five stains, nine dirt pieces and twelve germs. Three tools clean it one after the
// other: the water pipe washes off the web and the stains, the vacuum sucks up the dirt, the
// laser zaps the germs. Each tool leaves when its job is done and the next fades in; when the
// laser has left, the game goes back to the hub or on to the stitching.
#pragma once

#include <vector>

#include "game/shell/scene_frame.h"

namespace tandrimo {

class GermsLayer : public SceneFrame<GermsLayer> {
public:
    static constexpr const char* kClassName = "GermsLayer";
    static constexpr BackKey kBackKey = BackKey::ExitDialog;

    bool setUp();
    void onTouchesBegan(tdm::TouchSet touches) override;
    void onTouchesMoved(tdm::TouchSet touches) override;
    void onTouchesEnded(tdm::TouchSet touches) override;

    void Cleannazlaandweb(tdm::Vec2 point);
    void removeVacumdirts();
    void Killgerms();
    void Detolwaterpipegoingoutofscreen();
    void Vacumegoingoufscreen();
    void Lazergoingoutofscreen();
    void vacumestartfadein();
    void lazerstartfadein();
    void changeScene();
    void playRandomSound();

private:
    // The bubble gone at once, even if it is still popping up.
    static void dropBubble(tdm::Node* bubble);

    bool pipeEnabled = false, vacuumEnabled = false, laserEnabled = false;
    // Still to wash, to vacuum and to zap.
    std::vector<tdm::Sprite*> stains;
    std::vector<tdm::Sprite*> dirts;
    std::vector<tdm::Sprite*> germs;

    tdm::Sprite* waterPipe = nullptr;
    tdm::ParticleSystem* shower = nullptr;
    tdm::Sprite* vacuum = nullptr;
    tdm::ParticleSystem* vacuumSmoke = nullptr;
    tdm::Sprite* nozzle = nullptr;
    tdm::Sprite* laser = nullptr;
    tdm::Sprite* beam = nullptr;
    tdm::Sprite* laserTip = nullptr;
    tdm::ParticleSystem* zapSmoke = nullptr;
    tdm::Sprite* laserBubble = nullptr;
    tdm::Sprite* vacuumBubble = nullptr;
    tdm::Sprite* pipeBubble = nullptr;

    unsigned showerSound = 0;
    unsigned vacuumSound = 0;
};

}  // namespace tandrimo
