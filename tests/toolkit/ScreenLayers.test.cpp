/*
 * Checks how the toolkit picks the running screen, its popups and the layer that takes the keys.
 * The stub layers differ in whether they inherit NamedMembers and ClosingPopup, and those base
 * classes, not the layers' names, decide the expected answers. The first test hangs the stubs in
 * the fixture's scene, while the second hands its popup list straight to frontOwner and needs no
 * scene tree.
 */
#include "toolkit/ScreenLayers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Layer.hpp"
#include "tests/engine/EngineFixture.hpp"
#include "toolkit/ClosingPopup.hpp"
#include "toolkit/NamedMembers.hpp"

namespace {

// A screen or a popup that never closes in steps (as the level-complete popup).
class Screen : public engine::Layer, public NamedMembers {
 public:
  explicit Screen(std::string name) : name_(std::move(name)) {}
  std::string getDescription() const override { return name_; }
  std::vector<NamedMember> namedMembers() const override { return {}; }

 private:
  std::string name_;
};

// The closing flag is set by hand, so a test can put a popup in either state without running any
// steps.
class Popup : public Screen, public ClosingPopup {
 public:
  using Screen::Screen;
  bool isClosing() const override { return closing; }
  bool closing = false;
};

// A layer with a name of its own that only groups what a screen draws: no screen, no popup.
class Decoration : public engine::Layer {
 public:
  std::string getDescription() const override { return "Decoration"; }
};

std::vector<std::string> namesOf(const std::vector<engine::Layer*>& layers) {
  std::vector<std::string> names;
  for (const engine::Layer* layer : layers) {
    names.push_back(layer->getDescription());
  }
  return names;
}

class ScreenLayersTest : public EngineFixture {};

TEST_F(ScreenLayersTest, OnlyLayersThatNameTheirMembersAreScreensOrPopups) {
  EXPECT_EQ(toolkit::runningScreen(), nullptr) << "a scene of plain nodes has no screen";
  scene->addChild(engine::Layer::create());
  scene->addChild(engine::createNode<Decoration>());
  auto* screen = engine::createNode<Screen>("Board");
  scene->addChild(screen);
  scene->addChild(engine::createNode<Screen>("Later"));
  EXPECT_EQ(toolkit::runningScreen(), screen) << "the first child that names its members";

  // Four children go in and two come out, in child order: the Decoration and the plain Layer name
  // no members. "Done" counts although it is no ClosingPopup.
  screen->addChild(engine::createNode<Popup>("Pause"));
  screen->addChild(engine::createNode<Decoration>());
  screen->addChild(engine::Layer::create());
  screen->addChild(engine::createNode<Screen>("Done"));
  EXPECT_EQ(namesOf(toolkit::popupsOf(screen)), (std::vector<std::string>{"Pause", "Done"}));
  // A null screen, which runningScreen gives for a scene of plain nodes, yields an empty list.
  EXPECT_TRUE(toolkit::popupsOf(nullptr).empty());
}

TEST_F(ScreenLayersTest, TheKeysGoToTheFrontMostPopupNotClosingElseTheScreen) {
  struct Case {
    const char* what;
    std::vector<bool> closing;  // the popups, back to front
    int owner;                  // index of the popup that takes the keys; -1 the screen
  };
  // In {false, true} the front popup, index 1, is closing, so the keys fall through to index 0.
  // When all are closing they reach the screen.
  const Case cases[] = {
      {"no popup", {}, -1},
      {"one open", {false}, 0},
      {"the front one closing", {false, true}, 0},
      {"two open", {false, false}, 1},
      {"every one closing", {true, true}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* screen = engine::createNode<Screen>("Board");
    std::vector<engine::Layer*> popups;
    for (const bool closing : c.closing) {
      auto* popup = engine::createNode<Popup>("Pause");
      popup->closing = closing;
      EXPECT_EQ(toolkit::isClosing(*popup), closing);
      popups.push_back(popup);
    }
    EXPECT_EQ(toolkit::frontOwner(screen, popups),
              c.owner < 0 ? screen : popups[static_cast<size_t>(c.owner)]);
  }
  const Screen* stays = engine::createNode<Screen>("Done");
  EXPECT_FALSE(toolkit::isClosing(*stays)) << "a popup that does not close in steps is never closing";
}

}  // namespace
