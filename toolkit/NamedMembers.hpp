#pragma once

#include <vector>

namespace engine {
class Node;
}

// One member of a screen by the name it has in the screen's class: a button, a label, a picture.
struct NamedMember {
  const char* name;
  const engine::Node* node;  // null while the screen has not made it
};

// A screen, popup or board that names the members a player sees and touches, each next to the
// screen's own code, so that whatever reads the game's state (velmora-sim, the browser tests)
// finds them without knowing the screen. A new button is one more entry in its screen's list.
class NamedMembers {
 public:
  virtual std::vector<NamedMember> namedMembers() const = 0;

 protected:
  ~NamedMembers() = default;
};
