// The screens' costs a player waits for: launching to the first drawn title frame (resources
// already unpacked, as on every launch after the first), and building the level select with its
// 68 level buttons; and what the title screen costs each frame while it stands, snow falling and
// buttons wobbling, drawn as the desktop window draws it on SDL's software renderer.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "backends/headless/sim/SimProcess.hpp"
#include "backends/sdl/SoftwareCanvas.hpp"
#include "engine/Director.hpp"
#include "engine/Log.hpp"
#include "screens/LevelScreen.hpp"

#ifndef VELMORA_BENCH_ASSETS
#define VELMORA_BENCH_ASSETS ""
#endif

namespace {

// A data folder for the whole run, removed at the end.
struct DataFolder {
  DataFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX").string();
    path = mkdtemp(pattern.data()) != nullptr ? pattern + "/" : std::string();
  }
  ~DataFolder() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
  std::string path;
};

void BM_LaunchToFirstTitleFrame(benchmark::State& state) {
  DataFolder data;
  sim::SimProcess process({data.path, VELMORA_BENCH_ASSETS, 1});
  process.launch(1280, 768);  // unpacks the resources once
  process.teardown();
  for (auto _ : state) {
    process.launch(1280, 768);
    process.backend().step(1);
    benchmark::DoNotOptimize(process.backend().render().quadCount());
    state.PauseTiming();
    process.teardown();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LaunchToFirstTitleFrame)->Unit(benchmark::kMillisecond);

void BM_BuildLevelSelect(benchmark::State& state) {
  DataFolder data;
  sim::SimProcess process({data.path, VELMORA_BENCH_ASSETS, 1});
  process.launch(1280, 768);
  for (auto _ : state) {
    engine::Director::getInstance()->replaceScene(LevelScreen::createScene());
    process.backend().step(1);
    benchmark::DoNotOptimize(process.backend().render().quadCount());
  }
  process.teardown();
}
BENCHMARK(BM_BuildLevelSelect)->Unit(benchmark::kMillisecond);

// One title frame at 60 frames a second: the engine's step, the draw list, and the changes-only
// drawing of it on a 1280 x 768 software canvas (the desktop window's path, less the copy to the
// display). Starts 3 s in, past the first frames' uploads and resizes, with the snow fallen.
void BM_TitleFrameChangesOnly(benchmark::State& state) {
  DataFolder data;
  sim::SimProcess process({data.path, VELMORA_BENCH_ASSETS, 1});
  process.launch(1280, 768);
  sdl::SoftwareCanvas canvas(1280, 768);
  canvas.setDrawsChangesOnly(true);
  const engine::Size design = engine::Director::getInstance()->getWinSize();
  for (int frame = 0; frame < 180; ++frame) {
    process.backend().step(1);
    canvas.draw(process.backend().render(), design);
  }
  long changed = 0;
  std::size_t rectangles = 0;
  for (auto _ : state) {
    process.backend().step(1);
    canvas.draw(process.backend().render(), design);
    changed += canvas.changedPixels();
    rectangles += canvas.changedRectangleCount();
  }
  state.counters["changed_pixels"] =
      benchmark::Counter(static_cast<double>(changed), benchmark::Counter::kAvgIterations);
  state.counters["rectangles"] =
      benchmark::Counter(static_cast<double>(rectangles), benchmark::Counter::kAvgIterations);
  process.teardown();
}
BENCHMARK(BM_TitleFrameChangesOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
