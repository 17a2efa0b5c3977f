#include "screens/IdleMotion.hpp"

#include "engine/Director.hpp"
#include "engine/IntervalActions.hpp"
#include "engine/ParticleSystem.hpp"

namespace screens {
namespace {

// Long enough for the first flakes to have reached the ground (they live 15 s or so), in steps
// short enough to fall as they would.
constexpr float kSnowSettleSeconds = 15.0f;
constexpr float kSnowStep = 0.1f;

bool motionReduced() {
  const engine::Director* director = engine::Director::peekInstance();
  return director != nullptr && director->isReducedMotion();
}

}  // namespace

std::unique_ptr<engine::FiniteTimeAction> idleStep(std::unique_ptr<engine::FiniteTimeAction> step) {
  if (step == nullptr || !motionReduced()) {
    return step;
  }
  return engine::DelayTime::create(step->getDuration());
}

void stillSnowIfMotionReduced(engine::ParticleSystem* snow) {
  if (snow == nullptr || !motionReduced()) {
    return;
  }
  // The flakes draw from the system's own generator, so this takes nothing from the game's.
  for (float t = 0.0f; t < kSnowSettleSeconds; t += kSnowStep) {
    snow->update(kSnowStep);
  }
  snow->unscheduleUpdate();
}

}  // namespace screens
