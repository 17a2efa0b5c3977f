#include "engine/ProcessReset.hpp"

#include <cassert>
#include <vector>

namespace engine {
namespace {

struct Registered {
  ResetStage stage;
  ProcessReset::Function reset;
};

// Built on first use: registrations run during static initialisation, in no set order.
std::vector<Registered>& registered() {
  static std::vector<Registered> resets;
  return resets;
}

}  // namespace

ProcessReset::ProcessReset(ResetStage stage, Function reset) {
  assert(reset != nullptr);
  registered().push_back({stage, reset});
}

void runProcessResets() {
  for (const ResetStage stage : {ResetStage::Scenes, ResetStage::Services, ResetStage::Rest}) {
    for (const Registered& entry : registered()) {
      if (entry.stage == stage) {
        entry.reset();
      }
    }
  }
}

}  // namespace engine
