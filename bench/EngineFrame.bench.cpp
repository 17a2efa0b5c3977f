// One engine frame on a busy scene: 600 nodes, each running a repeating press pulse.
#include <benchmark/benchmark.h>

#include "engine/Director.hpp"
#include "engine/DrawList.hpp"
#include "engine/IntervalActions.hpp"
#include "engine/Log.hpp"
#include "engine/Scene.hpp"

namespace {

// Fills the Director with a fresh scene of plain nodes in rows of 13. Node 14 lands in column 1 of
// row 1, at (54, 10), and i % 4 mixes four z orders among the children. The caller resets the
// Director when done with the scene.
engine::Scene* buildBusyScene(int nodes) {
  engine::Director::reset();
  engine::setLogToStderr(false);
  engine::Scene* scene = engine::Scene::create();
  engine::Director::getInstance()->runWithScene(scene);
  for (int i = 0; i < nodes; ++i) {
    engine::Node* node = engine::Node::create();
    node->setContentSize({54, 84});
    node->setPosition(static_cast<float>(i % 13) * 54.0f, static_cast<float>(i / 13) * 10.0f);
    scene->addChild(node, i % 4);
    // The second ScaleTo returns to 1.0, so each one-second cycle starts from the scale it began
    // with and the pulse never drifts.
    node->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.5f, 1.05f), engine::ScaleTo::create(0.5f, 1.0f))));
  }
  return scene;
}

void BM_FrameStep600NodesWith600Actions(benchmark::State& state) {
  buildBusyScene(600);
  engine::Director* director = engine::Director::getInstance();
  // The fixed step of 1/60 s keeps the work independent of the machine's speed; 60 iterations make
  // one full pulse.
  for (auto _ : state) {
    director->mainLoop(1.0f / 60.0f);
  }
  state.counters["actions"] = director->getActionManager()->totalRunningActions();
  engine::Director::reset();
}
BENCHMARK(BM_FrameStep600NodesWith600Actions)->Unit(benchmark::kMicrosecond);

void BM_DrawListWalk600Nodes(benchmark::State& state) {
  buildBusyScene(600);
  engine::DrawList list;
  // No mainLoop call runs here, so no frame time passes between walks of the scene.
  for (auto _ : state) {
    engine::Director::getInstance()->render(list);
    benchmark::DoNotOptimize(list.quadCount());
  }
  engine::Director::reset();
}
BENCHMARK(BM_DrawListWalk600Nodes)->Unit(benchmark::kMicrosecond);

}  // namespace
