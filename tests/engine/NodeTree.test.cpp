/*
 * Checks the node tree: child order, lookup, the revision counter that tells readers when the tree
 * has changed, and the transforms between node, world and window space. Most expectations are
 * worked out by hand from a position, an anchor and a scale or skew. The design area is 1024 x 768
 * with y pointing up. Nodes come from the fixture's scene, and the revision tests drain the
 * autorelease pool themselves to decide when nodes are freed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "EngineFixture.hpp"
#include "engine/Ref.hpp"
#include "engine/Sprite.hpp"

using engine::Node;
using engine::Vec2;

namespace {

class NodeTreeTest : public EngineFixture {};

// Returns a copy, so a result isn't affected by later changes to the tree.
std::vector<Node*> order(const Node* parent) {
  return parent->getChildren();
}

TEST_F(NodeTreeTest, ChildrenSortByZThenArrivalAndStayStableWhenZChanges) {
  Node* a = addNode(scene, 1);
  Node* b = addNode(scene, 0);
  Node* c = addNode(scene, 1);
  Node* d = addNode(scene, -1);
  EXPECT_EQ(order(scene), (std::vector<Node*>{d, b, a, c})) << "ascending z, ties in the order added";

  // Moving b into z 1 puts it among the z-1 nodes by its original arrival: it came before c.
  b->setLocalZOrder(1);
  EXPECT_EQ(order(scene), (std::vector<Node*>{d, a, b, c}));
  // Raising a to z 3 moves it past both remaining z-1 nodes, whose own order stays b before c.
  a->setLocalZOrder(3);
  EXPECT_EQ(order(scene), (std::vector<Node*>{d, b, c, a}));
}

// A tag that no child has gives null. The three-argument addChild takes z before the tag, so 9999
// is the order and 4 the tag.
TEST_F(NodeTreeTest, LookupByTagAndName) {
  Node* a = addNode();
  a->setTag(5000);
  a->setName("30");
  EXPECT_EQ(scene->getChildByTag(5000), a);
  EXPECT_EQ(scene->getChildByName("30"), a);
  EXPECT_EQ(scene->getChildByTag(7), nullptr);
  Node* b = Node::create();
  scene->addChild(b, 9999, 4);
  EXPECT_EQ(b->getTag(), 4);
  EXPECT_EQ(b->getLocalZOrder(), 9999);
}

// A child keeps its own full 255 under a faded parent; code that fades a group must set the
// children too.
TEST_F(NodeTreeTest, OpacityIsNotInheritedFromTheParent) {
  Node* parent = addNode();
  Node* child = addNode(parent);
  parent->setOpacity(100);
  EXPECT_EQ(child->getOpacity(), 255);
}

// What the tree revision counts: what the tree holds and shows, not where things stand.
struct RevisionCase {
  // Names the case in the failure trace.
  const char* what;
  // A plain function pointer, so the lambdas in the table can't capture; all they need comes in as
  // arguments.
  void (*change)(engine::Sprite& node, Node& child);
  // Whether the revision must differ after the change.
  bool counts;
};

// The cases that set a value again rely on a new sprite being visible with opacity 255. The faded
// case goes just one step down to 254, so even the smallest real change has to count.
const RevisionCase kRevisionCases[] = {
    {"a child joins", [](engine::Sprite& node, Node&) { node.addChild(Node::create()); }, true},
    {"a child leaves", [](engine::Sprite&, Node& child) { child.removeFromParent(); }, true},
    {"hidden", [](engine::Sprite& node, Node&) { node.setVisible(false); }, true},
    {"faded", [](engine::Sprite& node, Node&) { node.setOpacity(254); }, true},
    {"drawn in another order", [](engine::Sprite& node, Node&) { node.setLocalZOrder(3); }, true},
    {"given another picture", [](engine::Sprite& node, Node&) { node.setTexture("other.png"); }, true},
    {"moved", [](engine::Sprite& node, Node&) { node.setPosition(40.0f, 30.0f); }, false},
    {"scaled", [](engine::Sprite& node, Node&) { node.setScale(1.2f); }, false},
    {"skewed", [](engine::Sprite& node, Node&) { node.setSkewX(4.0f); }, false},
    {"resized",
     [](engine::Sprite& node, Node&) {
       node.setContentSize({10.0f, 10.0f});
     },
     false},
    {"shown as it already is", [](engine::Sprite& node, Node&) { node.setVisible(true); }, false},
    {"given its own opacity again", [](engine::Sprite& node, Node&) { node.setOpacity(255); }, false},
    {"renamed and retagged",
     [](engine::Sprite& node, Node&) {
       node.setName("30");
       node.setTag(7);
     },
     false},
};

// Each case gets its own sprite and child, and the revision is read after they have joined the
// tree, so that building them isn't counted as the change.
TEST_F(NodeTreeTest, TheTreeRevisionCountsWhatTheTreeHoldsAndShowsNotWhereItStands) {
  for (const RevisionCase& c : kRevisionCases) {
    SCOPED_TRACE(c.what);
    engine::Sprite* node = engine::Sprite::create("node.png");
    scene->addChild(node);
    Node* child = addNode(node);
    const std::uint64_t before = Node::treeRevision();
    c.change(*node, *child);
    EXPECT_EQ(Node::treeRevision() != before, c.counts)
        << (c.counts ? "this changes what a reader of the tree sees" : "this only moves what is drawn");
    node->removeFromParent();
    // Freeing nodes moves the revision as well, so the old sprite must be gone before the next
    // case reads its starting value.
    engine::drainAutoreleasePool();
  }
}

// Neither node is ever in the scene. The child joins before the revision is read, so the rise can
// come only from the pool letting the parent go.
TEST_F(NodeTreeTest, TheTreeRevisionMovesWhenANodeIsFreed) {
  // A handle kept since the last revision cannot point at a freed node: freeing one counts even
  // when it never left a tree (it went with its parent).
  Node* parent = Node::create();
  parent->addChild(Node::create());
  const std::uint64_t before = Node::treeRevision();
  engine::drainAutoreleasePool();
  EXPECT_GT(Node::treeRevision(), before) << "the parent and its child were freed";
}

// One transform and the box expected for it, in the parent's space: left and bottom edge, then
// size.
struct BoxCase {
  const char* what;
  Vec2 anchor;
  float scaleX, scaleY, skewX, skewY;
  float left, bottom, width, height;
};

class BoundingBoxTest : public EngineFixture, public ::testing::WithParamInterface<BoxCase> {};

// The content is 54 x 84 at (190, 584). Centred, the box starts at 190 - 27 = 163 and 584 - 42 =
// 542. Skewing x by 45 degrees widens it to 54 + 84 = 138, so the left edge moves to 190 - 69 =
// 121; skewing y raises the height to 138 and puts the bottom at 515.
TEST_P(BoundingBoxTest, CoversTheTransformedContent) {
  const BoxCase& c = GetParam();
  Node* node = addNode();
  node->setContentSize({54.0f, 84.0f});
  node->setAnchorPoint(c.anchor);
  node->setPosition(190.0f, 584.0f);
  node->setScale(c.scaleX, c.scaleY);
  node->setSkewX(c.skewX);
  node->setSkewY(c.skewY);
  const engine::Rect box = node->getBoundingBox();
  EXPECT_NEAR(box.minX(), c.left, 1e-3) << c.what;
  EXPECT_NEAR(box.minY(), c.bottom, 1e-3) << c.what;
  EXPECT_NEAR(box.size.width, c.width, 1e-3) << c.what;
  EXPECT_NEAR(box.size.height, c.height, 1e-3) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Transforms, BoundingBoxTest,
    ::testing::Values(BoxCase{"centred", {0.5f, 0.5f}, 1, 1, 0, 0, 163, 542, 54, 84},
                      BoxCase{"bottom-left anchor", {0, 0}, 1, 1, 0, 0, 190, 584, 54, 84},
                      BoxCase{"scaled about the centre", {0.5f, 0.5f}, 0.5f, 2, 0, 0, 176.5f, 500, 27, 168},
                      BoxCase{"scaled to zero", {0.5f, 0.5f}, 0, 0, 0, 0, 190, 584, 0, 0},
                      // tan(45) = 1: x shifts by y, so the box widens by the height.
                      BoxCase{"skewed in x by 45 degrees", {0.5f, 0.5f}, 1, 1, 45, 0, 121, 542, 138, 84},
                      BoxCase{"skewed in y by 45 degrees", {0.5f, 0.5f}, 1, 1, 0, 45, 163, 515, 54, 138}),
    [](const ::testing::TestParamInfo<BoxCase>& info) {
      // Test names may hold only letters, digits and underscores, so "bottom-left anchor" becomes
      // bottom_left_anchor. The cast is needed because isalnum is undefined for negative char
      // values. Two descriptions must not end up as the same name.
      std::string name = info.param.what;
      std::replace_if(
          name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); },
          '_');
      return name;
    });

TEST_F(NodeTreeTest, SqueezedLayerKeepsTheCentreLineAndTouchesConvertBack) {
  engine::Layer* layer = engine::Layer::create();
  scene->addChild(layer);
  layer->setScaleX(0.8f);
  Node* card = addNode(layer);
  card->setContentSize({54, 84});
  card->setAnchorPoint({0.5f, 0.5f});
  card->setPosition(-48.0f, 727.161f);  // a button left of the design area before the squeeze

  // The squeeze maps x to 512 + 0.8 (x - 512): -48 lands at 64, 512 stays, 1072 lands at 960.
  EXPECT_NEAR(card->convertToWorldSpace({27, 42}).x, 64.0f, 1e-3);
  EXPECT_NEAR(layer->convertToWorldSpace({512, 0}).x, 512.0f, 1e-3);
  EXPECT_NEAR(layer->convertToWorldSpace({1072, 0}).x, 960.0f, 1e-3);
  EXPECT_NEAR(layer->getBoundingBox().minX(), 102.4f, 1e-3);
  EXPECT_NEAR(layer->getBoundingBox().size.width, 819.2f, 1e-3);

  // A touch drawn on the button converts back into the layer's space inside its box.
  const Vec2 inLayer = layer->convertToNodeSpace({64.0f, 727.161f});
  EXPECT_NEAR(inLayer.x, -48.0f, 1e-3);
  EXPECT_TRUE(card->getBoundingBox().containsPoint(inLayer));
}

// Window pixels count down from the top, so y = 0 becomes 768 and the bottom-right corner becomes
// (1024, 0).
TEST_F(NodeTreeTest, WindowPixelsConvertToDesignSpaceWithExactFit) {
  director()->getOpenGLView()->setFrameSize({1280.0f, 768.0f});
  // Exact fit stretches 1024 x 768 over 1280 x 768: x shrinks by 0.8, y flips.
  const Vec2 p = director()->convertToGL({640.0f, 0.0f});
  EXPECT_NEAR(p.x, 512.0f, 1e-3);
  EXPECT_NEAR(p.y, 768.0f, 1e-3);
  const Vec2 q = director()->convertToGL({1280.0f, 768.0f});
  EXPECT_NEAR(q.x, 1024.0f, 1e-3);
  EXPECT_NEAR(q.y, 0.0f, 1e-3);
}

// Uneven scale and skew on the outer node catch matrices multiplied in the wrong order. No scale
// is zero, so the inverse exists; the tolerance is wider because rounding adds up over two
// conversions.
TEST_F(NodeTreeTest, NodeSpaceRoundTripsThroughNestedTransforms) {
  Node* outer = addNode();
  outer->setPosition(100, 50);
  outer->setScale(2.0f, 0.5f);
  outer->setSkewX(10.0f);
  Node* inner = addNode(outer);
  inner->setPosition(7, 9);
  inner->setScale(0.25f);
  const Vec2 world{333.0f, 222.0f};
  const Vec2 back = inner->convertToWorldSpace(inner->convertToNodeSpace(world));
  EXPECT_NEAR(back.x, world.x, 1e-2);
  EXPECT_NEAR(back.y, world.y, 1e-2);
}

}  // namespace
