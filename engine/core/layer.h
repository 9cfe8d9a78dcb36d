// Layers take touches and the back key; a scene is the root of what is on screen.
#pragma once

#include <string_view>

#include "engine/core/node.h"
#include "engine/core/touch.h"

namespace tdm {

class Layer : public Node {
public:
    static RefPtr<Layer> create();
    Layer();

    std::string_view typeName() const override { return "Layer"; }
    // The scene class this layer implements ("MainScene"); "Layer" for a plain one.
    virtual std::string_view className() const { return "Layer"; }

    // Touches reach the layer while it is enabled and on stage (standard all-touches delegate).
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchEnabled(bool e) { touchEnabled_ = e; }
    bool isKeypadEnabled() const { return keypadEnabled_; }
    void setKeypadEnabled(bool e) { keypadEnabled_ = e; }

    virtual void onTouchesBegan(TouchSet touches) {}
    virtual void onTouchesMoved(TouchSet touches) {}
    virtual void onTouchesEnded(TouchSet touches) {}
    virtual void onTouchesCancelled(TouchSet touches) {}
    virtual void onBackKey() {}

private:
    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
};

// A colour-filled layer.
class LayerColor : public Layer {
public:
    static RefPtr<LayerColor> create(Color4B color);
    std::string_view typeName() const override { return "Layer"; }

protected:
    void draw(DrawList& list, const Affine& world, uint16_t clip) const override;
};

class Scene : public Node {
public:
    static RefPtr<Scene> create();
    Scene();
    std::string_view typeName() const override { return "Scene"; }
    // The class name of the scene's first layer (what `tandrimo run` reports as the scene).
    std::string_view className() const;
};

}  // namespace tdm
