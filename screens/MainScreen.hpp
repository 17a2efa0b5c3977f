#pragma once

#include <string>
#include <vector>

#include "engine/Layer.hpp"
#include "toolkit/NamedMembers.hpp"

namespace engine {
class ParticleSystem;
class Scene;
class Sprite;
struct Event;
struct Touch;
}  // namespace engine

// The title screen: the logo over falling snow, the play button to the level select, the store
// links for more games and for rating, and the two sound switches. Entering it starts the music.
//
// The switches' pictures do not match what they switch: `soundButton` switches the music,
// `musicButton` the sound effects.
class MainScreen : public engine::Layer, public NamedMembers {
 public:
  // The members a player sees and touches, by name (see NamedMembers).
  std::vector<NamedMember> namedMembers() const override;

  static engine::Scene* createScene();
  static MainScreen* create();

  bool init() override;
  void onEnter() override;
  std::string getDescription() const override { return "MainScreen"; }
  // Back (escape): asks the application to end.
  void onKeyReleased(engine::KeyCode key) override;

  bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  void onTouchMoved(engine::Touch* touch, engine::Event* event);
  void onTouchEnded(engine::Touch* touch, engine::Event* event);
  // One second after the play button: on to the level select.
  void RedirectLevel(float);

  engine::Sprite* titleLogo = nullptr;
  engine::Sprite* playButton = nullptr;
  engine::Sprite* soundButton = nullptr;
  engine::Sprite* rateButton = nullptr;
  engine::Sprite* moreButton = nullptr;
  engine::Sprite* musicButton = nullptr;
  engine::ParticleSystem* snowFall = nullptr;
};
