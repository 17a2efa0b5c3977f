/*
 * Plays effects through the shared audio engine and animates a pressed button's scale.
 */
#include "toolkit/ButtonFeedback.hpp"

#include "engine/AudioEngine.hpp"
#include "engine/IntervalActions.hpp"
#include "engine/Node.hpp"

namespace toolkit {

void playEffect(const std::string& fileName) {
  engine::AudioEngine::getInstance().playEffect(fileName, false, 1.0f, 0.0f, 1.0f);
}

void pressPulse(engine::Node* button, float seconds, float pressed, float resting) {
  // The steps run in turn, so 0.1 seconds each makes a 0.2 second pulse.
  button->runAction(engine::Sequence::create(engine::ScaleTo::create(seconds, pressed),
                                             engine::ScaleTo::create(seconds, resting)));
}

}  // namespace toolkit
