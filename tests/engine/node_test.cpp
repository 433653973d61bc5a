// Bounding boxes, draw order and space conversion of scene-graph nodes.
#include "engine/scene/node.h"

#include <gtest/gtest.h>

#include "engine/base/live_counts.h"

using namespace eng;

namespace {

struct BoxCase {
    const char* name;
    Size size;
    Vec2 anchor;
    float scaleX, scaleY, rotation;
    Rect expected;
};

class BoundingBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoundingBox, FollowsScaleRotationAndAnchor) {
    const BoxCase& c = GetParam();
    Node n;
    n.setContentSize(c.size);
    n.setAnchorPoint(c.anchor);
    n.setPosition(100, 200);
    n.setScaleX(c.scaleX);
    n.setScaleY(c.scaleY);
    n.setRotation(c.rotation);
    Rect b = n.boundingBox();
    EXPECT_NEAR(b.origin.x, c.expected.origin.x, 1e-3);
    EXPECT_NEAR(b.origin.y, c.expected.origin.y, 1e-3);
    EXPECT_NEAR(b.size.width, c.expected.size.width, 1e-3);
    EXPECT_NEAR(b.size.height, c.expected.size.height, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoundingBox,
    ::testing::Values(
        BoxCase{"centred", {40, 20}, {0.5f, 0.5f}, 1, 1, 0, {80, 190, 40, 20}},
        BoxCase{"scaled", {40, 20}, {0.5f, 0.5f}, 2, 0.5f, 0, {60, 195, 80, 10}},
        BoxCase{"quarterTurn", {40, 20}, {0.5f, 0.5f}, 1, 1, 90, {90, 180, 20, 40}},
        BoxCase{"cornerAnchor", {40, 20}, {0, 0}, 1, 1, 0, {100, 200, 40, 20}},
        BoxCase{"zeroScale", {40, 20}, {0.5f, 0.5f}, 0, 0, 0, {100, 200, 0, 0}},
        BoxCase{"eighthTurn", {20, 20}, {0.5f, 0.5f}, 1, 1, 45, {100 - 14.1421f, 200 - 14.1421f, 28.2843f, 28.2843f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Node, ClockwiseRotationTurnsUpIntoRight) {
    Node n;
    n.setContentSize({0, 0});
    n.setRotation(90);
    Vec2 p = n.nodeToParentTransform().apply({0, 10});
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 0, 1e-4);
}

TEST(Node, ChildrenAreOrderedByZThenByArrival) {
    Node parent;
    Node* a = parent.addChild(Node::create(), 1);
    Node* b = parent.addChild(Node::create(), 0);
    Node* c = parent.addChild(Node::create(), 1);
    Node* d = parent.addChild(Node::create(), -1);
    std::vector<Node*> order;
    for (auto& ch : parent.children()) order.push_back(ch.get());
    EXPECT_EQ(order, (std::vector<Node*>{d, b, a, c}));
    a->setLocalZOrder(2);
    b->setLocalZOrder(1);
    order.clear();
    for (auto& ch : parent.children()) order.push_back(ch.get());
    // b arrived before c, so it stays in front of c at the same z-order.
    EXPECT_EQ(order, (std::vector<Node*>{d, b, c, a}));
}

TEST(Node, ConvertsWorldPointsIntoItsOwnSpace) {
    Node parent;
    parent.setAnchorPoint({0, 0});
    parent.setPosition(100, 100);
    Node* child = parent.addChild(Node::create());
    child->setContentSize({50, 50});
    child->setPosition(25, 25);
    child->setScale(2);
    Vec2 local = child->convertToNodeSpace({125, 125});
    EXPECT_NEAR(local.x, 25, 1e-4);
    EXPECT_NEAR(local.y, 25, 1e-4);
}

TEST(Node, AChildAddedDuringAPassWaitsForTheNextFrame) {
    Node parent;
    int childTicks = 0;
    struct Counting : Node {
        int* ticks;
        void update(double) override { ++*ticks; }
    };
    parent.runAction(callFunc([&] {
        auto c = std::make_unique<Counting>();
        c->ticks = &childTicks;
        parent.addChild(std::move(c));
    }));
    parent.tick(1.0 / 60);
    EXPECT_EQ(childTicks, 0);
    parent.tick(1.0 / 60);
    EXPECT_EQ(childTicks, 1);
}

// A child that would close a loop is refused: the caller gets null, never a pointer to a node
// that is about to go, and the refused node lives on to the end of the frame, so a node inside
// it (the one whose addChild refused) is still there for the rest of the pass.
TEST(Node, AChildThatWouldCloseALoopIsRefusedAndGoesAtTheEndOfTheFrame) {
    const long before = liveCounts().nodes;
    auto self = Node::create();
    Node* lone = self.get();
    EXPECT_EQ(lone->addChild(std::move(self)), nullptr);
    EXPECT_TRUE(lone->children().empty());
    EXPECT_EQ(lone->parent(), nullptr);

    auto box = Node::create();
    Node* outer = box.get();
    Node* inner = outer->addChild(Node::create());
    EXPECT_EQ(inner->addChild(std::move(box)), nullptr);
    EXPECT_EQ(inner->parent(), outer);  // both still alive during this pass
    EXPECT_TRUE(inner->children().empty());
    EXPECT_EQ(outer->parent(), nullptr);

    Node::collectGarbage();
    EXPECT_EQ(liveCounts().nodes, before);
}

// A node that already has a parent belongs to it: handing it in again is refused and it stays.
TEST(Node, ANodeWithAParentIsRefusedAndStaysWithIt) {
    Node first, second;
    Node* child = first.addChild(Node::create());
    // Only a caller that already broke ownership can hold it twice; the graph keeps it whole.
    EXPECT_EQ(second.addChild(std::unique_ptr<Node>(child)), nullptr);
    EXPECT_EQ(child->parent(), &first);
    ASSERT_EQ(first.children().size(), 1u);
    EXPECT_EQ(first.children()[0].get(), child);
    EXPECT_TRUE(second.children().empty());
}

}  // namespace
