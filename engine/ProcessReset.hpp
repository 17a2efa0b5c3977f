#pragma once

namespace engine {

// When a registered reset runs: the scenes first, while the services their nodes may call still
// exist; then the application services; then everything else.
enum class ResetStage { Scenes, Services, Rest };

// A reset of some process-wide value, registered at start-up by a namespace-scope object defined
// beside that value, so that a new singleton is put back with the others without a list to add it
// to:
//   const engine::ProcessReset kReset{engine::ResetStage::Rest, [] { instanceSlot().reset(); }};
class ProcessReset {
 public:
  using Function = void (*)();
  ProcessReset(ResetStage stage, Function reset);
};

// Runs every registered reset once, stage by stage; within a stage, in the order they registered.
void runProcessResets();

}  // namespace engine
