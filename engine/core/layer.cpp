/*
 * Sets up the 640 by 960 containers of the scene graph, and fills a colour layer with one quad
 * over its content size.
 */
#include "engine/core/layer.h"

#include "engine/core/sprite.h"

namespace tdm {
namespace {
constexpr Size kDesignSize{640, 960};
}

RefPtr<Layer> Layer::create() {
    return make<Layer>();
}

Layer::Layer() {
    setIgnoreAnchorForPosition(true);
    setContentSize(kDesignSize);
}

RefPtr<LayerColor> LayerColor::create(Color4B color) {
    auto l = make<LayerColor>();
    // Alpha is stored as the node's opacity; drawColor() joins the two again in draw().
    l->setColor({color.r, color.g, color.b});
    l->setOpacity(color.a);
    return l;
}

void LayerColor::draw(DrawList& list, const Affine& world, uint16_t clip) const {
    Size s = contentSize();
    appendQuad(list, world, Rect(0, 0, s.width, s.height), 0, Rect(), false, false, false,
               drawColor(), clip, BlendMode::Alpha);
}

RefPtr<Scene> Scene::create() {
    return make<Scene>();
}

Scene::Scene() {
    setIgnoreAnchorForPosition(true);
    setContentSize(kDesignSize);
}

std::string_view Scene::className() const {
    // Children are sorted by z, so the first layer found has the lowest z and need not be the
    // first one added.
    for (const auto& child : children())
        if (auto* layer = dynamic_cast<const Layer*>(child.get())) return layer->className();
    return "Scene";
}

}  // namespace tdm
