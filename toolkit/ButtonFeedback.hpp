#pragma once

#include <string>

namespace engine {
class Node;
}

// What a press sounds and looks like, the same on the board and on every screen.
namespace toolkit {

// A one-shot effect: no loop, pitch 1.0, pan 0.0, gain 1.0.
void playEffect(const std::string& fileName);

// The press pulse: scale to `pressed` and back to `resting`, `seconds` each.
void pressPulse(engine::Node* button, float seconds, float pressed = 0.9f, float resting = 1.0f);

}  // namespace toolkit
