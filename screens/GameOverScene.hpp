#pragma once

#include <string>
#include <vector>

#include "engine/Layer.hpp"
#include "toolkit/NamedMembers.hpp"

namespace engine {
class Scene;
class Sprite;
struct Event;
struct Touch;
}  // namespace engine

// The level-complete popup over the finished board: next level, retry, back to the level select,
// and share. It never closes by itself; its buttons replace the whole scene.
class GameOverScene : public engine::Layer, public NamedMembers {
 public:
  // The members a player sees and touches, by name (see NamedMembers).
  std::vector<NamedMember> namedMembers() const override;

  static GameOverScene* create();

  bool init() override;
  std::string getDescription() const override { return "GameOverScene"; }

  bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  void onTouchMoved(engine::Touch* touch, engine::Event* event);
  void onTouchEnded(engine::Touch* touch, engine::Event* event);

  engine::Sprite* nextLevelButton = nullptr;
  engine::Sprite* retryButton = nullptr;
  engine::Sprite* levelsButton = nullptr;
  engine::Sprite* shareButton = nullptr;
  engine::Sprite* overlaySprite = nullptr;

 private:
  // Asks the director for the next scene, which comes with the next frame. Until then no button
  // acts again: a second press would start from what the first one left (level 68's next sets
  // level 1 and locks nothing, so a second next would open level 2's board).
  void changeScene(engine::Scene* scene);

  bool sceneChangeAsked_ = false;
};
