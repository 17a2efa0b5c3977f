// The screens' costs a player waits for: launching to the first drawn title frame (resources
// already unpacked, as on every launch after the first), and building the level select with its
// 68 level buttons.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "backends/headless/sim/SimProcess.hpp"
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

}  // namespace
