// The frame every screen of the game is built to: a layer with a scene factory and a layer
// factory, a set-up step, touch handlers and a back-key handler.
//
//   class CheckUpScene : public SceneFrame<CheckUpScene> {
//   public:
//       static constexpr const char* kClassName = "CheckUpScene";
//       static constexpr BackKey kBackKey = BackKey::ExitDialog;
//       bool setUp();                                  // lays the scene out
//       void onTouchesBegan(tdm::TouchSet) override;   // ...
//   };
#pragma once

#include <string_view>

#include "engine/engine.h"
#include "game/shell/host_calls.h"

namespace tandrimo {

enum class BackKey { ExitDialog, Nothing };

class SceneBase : public tdm::Layer {
public:
    // The location of the first touch of the set, in design points.
    static tdm::Vec2 touchPoint(tdm::TouchSet touches) {
        return touches.empty() ? tdm::Vec2() : touches.front()->location;
    }
    // The movement of the first touch since its previous event.
    static tdm::Vec2 touchDelta(tdm::TouchSet touches) {
        return touches.empty() ? tdm::Vec2() : touches.front()->delta();
    }

    // How many scenes have begun their set-up in this process, and whether one is being set up
    // now: the monkey tells by them which scene started a sound.
    static int setUpsBegun() { return setUpsBegun_; }
    static bool settingUp() { return setUpDepth_ > 0; }

protected:
    // The screen size, read at set-up: always 640 x 960, so 0.5 * w is 320 everywhere.
    float w = 0, h = 0;

    inline static int setUpsBegun_ = 0;
    inline static int setUpDepth_ = 0;
};

template <typename Derived>
class SceneFrame : public SceneBase {
public:
    // The scene factory: an empty scene holding a new layer of this class as its only child.
    static tdm::RefPtr<tdm::Scene> scene() {
        auto s = tdm::Scene::create();
        if (auto layer = create()) s->addChild(layer, 0);
        return s;
    }

    // The layer factory: a new layer, set up; null when the engine's own set-up fails.
    static tdm::RefPtr<Derived> create() {
        auto layer = tdm::make<Derived>();
        if (!layer->init()) return nullptr;
        return layer;
    }

    std::string_view className() const override { return Derived::kClassName; }

    void onBackKey() override {
        if constexpr (Derived::kBackKey == BackKey::ExitDialog) host::showExitDialog();
    }

protected:
    // The engine layer's set-up, then the scene's own; touches and the back key come on last.
    bool init() {
        tdm::Size size = tdm::Director::instance().winSize();
        w = size.width;
        h = size.height;
        // A layer made inside another's set-up (the check-up's X-ray) is part of that scene.
        if (setUpDepth_ == 0) ++setUpsBegun_;
        ++setUpDepth_;
        const bool ready = static_cast<Derived*>(this)->setUp();
        --setUpDepth_;
        if (!ready) return false;
        setTouchEnabled(true);
        setKeypadEnabled(true);
        return true;
    }
};

}  // namespace tandrimo
