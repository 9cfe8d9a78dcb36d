// Transforms, bounding boxes and node-space conversion, as hit tests use them.
#include <gtest/gtest.h>

#include "engine/engine.h"

using namespace tdm;

namespace {

void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-3f);
    EXPECT_NEAR(r.origin.y, y, 1e-3f);
    EXPECT_NEAR(r.size.width, w, 1e-3f);
    EXPECT_NEAR(r.size.height, h, 1e-3f);
}

RefPtr<Node> box(float w, float h) {
    auto n = Node::create();
    n->setContentSize({w, h});
    return n;
}

}  // namespace

TEST(EngineTransform, BoundingBoxFollowsAnchorScaleAndRotation) {
    struct Case {
        const char* what;
        Size size;
        Vec2 anchor;
        float sx, sy, rotation;
        Rect expected;
    } cases[] = {
        {"centre anchor", {40, 40}, {0.5f, 0.5f}, 1, 1, 0, Rect(80, 180, 40, 40)},
        {"corner anchor", {40, 40}, {0, 0}, 1, 1, 0, Rect(100, 200, 40, 40)},
        {"top-right anchor", {40, 20}, {1, 1}, 1, 1, 0, Rect(60, 180, 40, 20)},
        {"scaled x/y", {40, 40}, {0.5f, 0.5f}, 2, 0.5f, 0, Rect(60, 190, 80, 20)},
        {"quarter turn of a wide box", {80, 20}, {0.5f, 0.5f}, 1, 1, 90, Rect(90, 160, 20, 80)},
        {"eighth turn",
         {20, 20},
         {0.5f, 0.5f},
         1,
         1,
         45,
         Rect(100 - 14.1421f, 200 - 14.1421f, 28.2843f, 28.2843f)},
        {"negative scale mirrors but keeps the box",
         {40, 40},
         {0.5f, 0.5f},
         -1,
         1,
         0,
         Rect(80, 180, 40, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto n = box(c.size.width, c.size.height);
        n->setPosition(100, 200);
        n->setAnchorPoint(c.anchor);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rotation);
        Rect r = n->boundingBox();
        expectRect(r, c.expected.origin.x, c.expected.origin.y, c.expected.size.width,
                   c.expected.size.height);
    }
}

TEST(EngineTransform, PositiveRotationTurnsClockwise) {
    auto n = box(100, 10);
    n->setAnchorPoint({0, 0.5f});
    n->setPosition(0, 0);
    n->setRotation(90);
    // The right end of the bar swings down (clockwise) to (0, -100).
    Vec2 tip = n->convertToWorldSpace({100, 5});
    EXPECT_NEAR(tip.x, 0, 1e-3f);
    EXPECT_NEAR(tip.y, -100, 1e-3f);
    expectRect(n->boundingBox(), -5, -100, 10, 100);
}

TEST(EngineTransform, ConversionsGoThroughTheWholeParentChain) {
    auto root = box(640, 960);
    root->setAnchorPoint({0, 0});
    auto parent = box(200, 100);
    parent->setPosition(300, 400);
    parent->setScale(2);
    parent->setRotation(90);
    auto child = box(20, 10);
    child->setPosition(50, 25);  // node space of the parent: origin at its lower-left corner
    root->addChild(parent);
    Node* p = parent.get();
    p->addChild(child);

    // The parent's lower-left corner, scaled x2 about its centre then turned clockwise.
    Vec2 world = child->convertToWorldSpace({10, 5});  // the child's centre
    // In the parent's space the point is (50, 25); relative to the anchor (100, 50) it is
    // (-50, -25), scaled (-100, -50), turned clockwise by 90: (-50, 100).
    EXPECT_NEAR(world.x, 300 - 50, 1e-3f);
    EXPECT_NEAR(world.y, 400 + 100, 1e-3f);

    Vec2 back = p->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 50, 1e-3f);
    EXPECT_NEAR(back.y, 25, 1e-3f);

    // The child's box in design space: 20 x 10 scaled twice and turned is 20 wide, 40 high.
    expectRect(child->worldBoundingBox(), 240, 480, 20, 40);
}

TEST(EngineTransform, LayersArePlacedByTheirCornerButPivotOnTheAnchor) {
    auto layer = Layer::create();
    layer->setPosition(10, 20);
    expectRect(layer->boundingBox(), 10, 20, 640, 960);
    layer->setScale(0.5f);
    // Scaled about its centre (320, 480) + (10, 20).
    expectRect(layer->boundingBox(), 10 + 160, 20 + 240, 320, 480);
}

TEST(EngineTransform, ContainsAndIntersectCountTheirEdges) {
    Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.containsPoint({10, 10}));
    EXPECT_TRUE(r.containsPoint({0, 0}));
    EXPECT_FALSE(r.containsPoint({10.01f, 5}));
    EXPECT_TRUE(r.intersectsRect(Rect(10, 10, 5, 5)));
    EXPECT_FALSE(r.intersectsRect(Rect(10.5f, 0, 5, 5)));
}

TEST(EngineTransform, VisibilityAndFlipDoNotChangeTheBox) {
    auto s = make<Sprite>();
    s->setContentSize({30, 20});
    s->setPosition(50, 50);
    Rect before = s->boundingBox();
    s->setVisible(false);
    s->setFlippedX(true);
    s->setFlippedY(true);
    EXPECT_EQ(s->boundingBox(), before);
}
