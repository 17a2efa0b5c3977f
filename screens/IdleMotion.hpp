#pragma once

#include <memory>

namespace engine {
class FiniteTimeAction;
class ParticleSystem;
}  // namespace engine

// What the screens move of their own accord, for show: the snow over the sky, the idle wobbles
// and pulses of the buttons and the title. Where the player asked for less motion (see
// engine::Director::isReducedMotion) these stand still and nothing else changes: a step of such a
// movement becomes a wait as long, so its sequence keeps its timing and its node the same count
// of running actions (a title button takes taps while its wobble runs), and the snow shows as it
// stands once the sky is full of it, still.
namespace screens {

// `step` as it is, or a wait as long where motion is reduced.
std::unique_ptr<engine::FiniteTimeAction> idleStep(std::unique_ptr<engine::FiniteTimeAction> step);

// Where motion is reduced, lets `snow` fall until the sky is full and stops it there.
void stillSnowIfMotionReduced(engine::ParticleSystem* snow);

}  // namespace screens
