#pragma once

#include <string>
#include <vector>

#include "engine/Layer.hpp"
#include "toolkit/NamedMembers.hpp"

namespace engine {
class Label;
class ParticleSystem;
class Scene;
class Sprite;
struct Event;
struct Touch;
}  // namespace engine

// The level select: 68 level buttons on 17 pages of four that slide sideways, the arcade and timer
// switch, the coin balance, the page buttons and the home button back to the title screen. Every
// level is open. The page shown and the mode are kept for the whole run.
class LevelScreen : public engine::Layer, public NamedMembers {
 public:
  // The members a player sees and touches, by name (see NamedMembers).
  std::vector<NamedMember> namedMembers() const override;

  static engine::Scene* createScene();
  static LevelScreen* create();

  bool init() override;
  std::string getDescription() const override { return "LevelScreen"; }
  // Each frame: the page buttons' opacities follow the page (0 where there is no page to go to).
  void update(float dt) override;
  // Back (escape) does what the home button does.
  void onKeyReleased(engine::KeyCode key) override;

  bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  void onTouchMoved(engine::Touch* touch, engine::Event* event);
  void onTouchEnded(engine::Touch* touch, engine::Event* event);
  // Half a second after a level is touched: on to its board.
  void RedirectLevel(float);

  int pageCount = 0;
  bool levelPicked = false;
  engine::Layer* pageLayer = nullptr;
  engine::Label* coinCountLabel = nullptr;
  engine::Sprite* levelTitle = nullptr;
  engine::Sprite* coinBadge = nullptr;
  engine::Sprite* levelButtons[100] = {};  // by level number; index 0 unused
  engine::Sprite* nextPageButton = nullptr;
  engine::Sprite* prevPageButton = nullptr;
  engine::Sprite* arcadeButton = nullptr;
  engine::Sprite* timerButton = nullptr;
  engine::Sprite* homeButton = nullptr;
  engine::ParticleSystem* snowFall = nullptr;

 private:
  void createLevelButtons();
  // The home button's path (also the back key's): true when it went home.
  bool goHome();
};
