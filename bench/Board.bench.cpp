// The board's hot paths on the largest level: building it, the free pass with the move check, a
// touch that takes a pair, the frames right after it (cards shrinking, bursts playing), the
// keyboard focus's look at a still board each frame, and the re-deal on the boards that need the
// most runs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/PlayerState.hpp"
#include "backends/headless/HeadlessBackend.hpp"
#include "board/PlayAreaScene.hpp"
#include "engine/AudioEngine.hpp"
#include "engine/Director.hpp"
#include "engine/DrawList.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "engine/MemorySettingsBackend.hpp"
#include "engine/ParticleDescriptionCache.hpp"
#include "engine/ParticleSystem.hpp"
#include "engine/Ref.hpp"
#include "engine/Scene.hpp"
#include "engine/SettingsStore.hpp"
#include "engine/Sprite.hpp"
#include "game/ProcessState.hpp"
#include "keyboard/FocusScope.hpp"
#include "keyboard/KeyboardPlay.hpp"
#include "tests/support/BoardStage.hpp"

#ifndef VELMORA_BENCH_ASSETS
#define VELMORA_BENCH_ASSETS ""
#endif

namespace {

using testing_support::windowPointOf;

// The board writes its free-class list to standard output; keep it away from the report.
class QuietStdout {
 public:
  QuietStdout() {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
  }
  ~QuietStdout() {
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }
  QuietStdout(const QuietStdout&) = delete;
  QuietStdout& operator=(const QuietStdout&) = delete;

 private:
  int saved_ = -1;
};

// A running engine with every picture the board uses already in the texture cache.
struct Engine {
  Engine() {
    resetProcessState();
    engine::setLogToStderr(false);
    engine::SettingsStore::install(std::make_unique<engine::MemorySettingsBackend>());
    backend = std::make_unique<headless::HeadlessBackend>(testing_support::kBoardWindow);
    scene = testing_support::runBoardView("bench");
    testing_support::addBoardPictures();
    WhichLevel = 44;
    IsTimerMode = false;
    IsVictoryScene = false;
    ShowHint = true;
    isIphone = true;
    I5Width = 44;
  }
  ~Engine() { resetProcessState(); }

  PlayAreaScene* showBoard(int level) {
    WhichLevel = level;
    PlayAreaScene* board = PlayAreaScene::create();
    scene->addChild(board);
    return board;
  }

  QuietStdout quiet;
  std::unique_ptr<headless::HeadlessBackend> backend;
  engine::Scene* scene = nullptr;
};

// Builds a board of `level` once a run, textures cached; the board is never shown.
void buildEachRun(benchmark::State& state, int level) {
  Engine e;
  WhichLevel = level;
  for (auto _ : state) {
    PlayAreaScene* board = PlayAreaScene::create();
    benchmark::DoNotOptimize(board);
    state.PauseTiming();
    engine::drainAutoreleasePool();
    engine::takeLogLines();
    state.ResumeTiming();
  }
}

void BM_BuildLevel44(benchmark::State& state) {
  buildEachRun(state, 44);
}
BENCHMARK(BM_BuildLevel44)->Unit(benchmark::kMicrosecond);

// Every level's construction; the report names the slowest.
void BM_BuildLevel(benchmark::State& state) {
  buildEachRun(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_BuildLevel)->DenseRange(1, 68)->Unit(benchmark::kMicrosecond);

void BM_FreePassAndMoveCheckLevel44(benchmark::State& state) {
  Engine e;
  PlayAreaScene* board = e.showBoard(44);
  int n = 0;
  for (auto _ : state) {
    board->resetCardsOpacity();
    benchmark::DoNotOptimize(board->CheckPossibleMoves());
    if (++n % 64 == 0) {
      engine::takeLogLines();
    }
  }
}
BENCHMARK(BM_FreePassAndMoveCheckLevel44)->Unit(benchmark::kMicrosecond);

// Two free cards of one class, or false when the board has none. With `tappable`, only cards whose
// centres a touch picks: the touch picks the first free card under it, top layer first, and a card
// over an empty cell may cover a free card below.
bool findPair(const PlayAreaScene& board, bool tappable, engine::Sprite*& first, engine::Sprite*& second) {
  auto isFree = [&board](int layer, int row, int column) {
    const engine::Sprite* card = board.cardSprites[layer][row][column];
    return card != nullptr && board.cardGrid[layer][row][column] != 0 && card->getOpacity() == 255;
  };
  auto firstHit = [&](engine::Vec2 point) -> const engine::Sprite* {
    for (int layer = kBoardLayers - 1; layer >= 0; --layer) {
      for (int row = kBoardRows - 1; row >= 0; --row) {
        for (int column = 0; column < kBoardColumns; ++column) {
          if (isFree(layer, row, column) &&
              board.cardSprites[layer][row][column]->getBoundingBox().containsPoint(point)) {
            return board.cardSprites[layer][row][column];
          }
        }
      }
    }
    return nullptr;
  };
  std::map<int, engine::Sprite*> seen;
  for (int layer = 0; layer < kBoardLayers; ++layer) {
    for (int row = 0; row < kBoardRows; ++row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        engine::Sprite* card = board.cardSprites[layer][row][column];
        if (!isFree(layer, row, column)) {
          continue;
        }
        if (tappable) {
          const engine::Rect box = card->getBoundingBox();
          const engine::Vec2 centre{box.origin.x + box.size.width / 2.0f,
                                    box.origin.y + box.size.height / 2.0f};
          if (firstHit(centre) != card) {
            continue;
          }
        }
        auto [it, inserted] = seen.emplace(card->getTag(), card);
        if (!inserted) {
          first = it->second;
          second = card;
          return true;
        }
      }
    }
  }
  return false;
}

// Two free cards of one class (see findPair) on `board`, or, when it has none, on a fresh level-44
// board that takes its place; returns the board they lie on.
PlayAreaScene* nextPair(Engine& e, PlayAreaScene* board, bool tappable, engine::Sprite*& first,
                        engine::Sprite*& second) {
  if (board->cardsLeft == 0 || !findPair(*board, tappable, first, second)) {
    board->removeFromParent();
    e.backend->step();
    board = e.showBoard(44);
    findPair(*board, tappable, first, second);
  }
  return board;
}

void BM_MatchingTouchLevel44(benchmark::State& state) {
  Engine e;
  PlayAreaScene* board = e.showBoard(44);
  for (auto _ : state) {
    state.PauseTiming();
    engine::Sprite* first = nullptr;
    engine::Sprite* second = nullptr;
    board = nextPair(e, board, false, first, second);
    const engine::Vec2 a = windowPointOf(first);
    const engine::Vec2 b = windowPointOf(second);
    e.backend->tap(a.x, a.y);
    state.ResumeTiming();
    e.backend->tap(b.x, b.y);  // the second pick: the pair goes, the free pass and the move check run
    state.PauseTiming();
    board->touchLocked = false;
    engine::takeLogLines();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MatchingTouchLevel44)->Unit(benchmark::kMicrosecond);

int particleSystemsOn(const engine::Node& board) {
  int count = 0;
  for (const engine::Node* child : board.getChildren()) {
    count += dynamic_cast<const engine::ParticleSystem*>(child) != nullptr ? 1 : 0;
  }
  return count;
}

// One frame (the engine's step and the walk that fills the draw list) in the 0.1 s after a touch
// took a pair on level 44, while both cards shrink and their two particle bursts play. Between two
// matches the rest of the second-long touch lock runs untimed, so the bursts of one match are gone
// before the next.
void BM_FrameWhileMatchingLevel44(benchmark::State& state) {
  Engine e;
  // The burst's description comes from the generated assets; the pictures stay the cached ones.
  engine::FileUtils::getInstance().setPackagedAssetPath(VELMORA_BENCH_ASSETS);
  const bool described = engine::ParticleDescriptionCache::getInstance().load("CardTap.plist") != nullptr;
  engine::FileUtils::getInstance().setPackagedAssetPath("");
  if (!described) {
    state.SkipWithError("no CardTap.plist in the generated assets");
    return;
  }
  testing_support::addPicture("particle_spark.png", 32, 32);
  engine::Director* director = engine::Director::getInstance();
  engine::DrawList list;
  constexpr float kFrame = 1.0f / 60.0f;
  constexpr int kShrinkFrames = 6;  // the cards shrink to nothing in 0.1 s
  constexpr int kFramesPerMatch = 62;
  PlayAreaScene* board = e.showBoard(44);
  int frame = kShrinkFrames;
  long matches = 0;
  long bursts = 0;
  for (auto _ : state) {
    if (frame >= kShrinkFrames) {
      state.PauseTiming();
      for (; frame < kFramesPerMatch || board->touchLocked; ++frame) {
        director->mainLoop(kFrame);
      }
      engine::Sprite* first = nullptr;
      engine::Sprite* second = nullptr;
      board = nextPair(e, board, true, first, second);
      const engine::Vec2 a = windowPointOf(first);
      const engine::Vec2 b = windowPointOf(second);
      e.backend->tap(a.x, a.y);
      e.backend->tap(b.x, b.y);
      ++matches;
      bursts += particleSystemsOn(*board);
      if (first->getNumberOfRunningActions() == 0 || particleSystemsOn(*board) == 0) {
        state.SkipWithError("the touch took no pair, or no burst started");
        break;
      }
      engine::takeLogLines();
      frame = 0;
      state.ResumeTiming();
    }
    director->mainLoop(kFrame);
    director->render(list);
    benchmark::DoNotOptimize(list.quadCount());
    ++frame;
  }
  state.counters["burstsPerMatch"] =
      benchmark::Counter(matches > 0 ? static_cast<double>(bursts) / static_cast<double>(matches) : 0.0);
}
BENCHMARK(BM_FrameWhileMatchingLevel44)->Unit(benchmark::kMicrosecond);

// The keyboard focus's end-of-frame look at a still level-44 board (the focus list kept, the
// focused card's box, what a screen reader would say), beside building the list from every card,
// which each frame did before the list was kept.
void BM_FocusFrameAtRestLevel44(benchmark::State& state) {
  Engine e;
  e.showBoard(44);
  keyboard::KeyboardPlay play;
  play.install();
  play.onFrameEnded();
  for (auto _ : state) {
    play.onFrameEnded();
  }
  benchmark::DoNotOptimize(play.focus());
}
BENCHMARK(BM_FocusFrameAtRestLevel44)->Unit(benchmark::kMicrosecond);

void BM_FocusListBuildLevel44(benchmark::State& state) {
  Engine e;
  e.showBoard(44);
  for (auto _ : state) {
    const keyboard::FocusScope scope = keyboard::currentFocusScope();
    benchmark::DoNotOptimize(scope.elements.data());
  }
}
BENCHMARK(BM_FocusListBuildLevel44)->Unit(benchmark::kMicrosecond);

// `rows` full rows on all four layers: 52 cards a row, only the two ends of each top row free, so a
// random re-deal seldom leaves a move and many cards stand on one another.
PlayAreaScene* showFullRows(Engine& e, int rows) {
  PlayAreaScene* board = e.showBoard(0);
  int next = 0;
  for (int layer = kBoardLayers - 1; layer >= 0; --layer) {
    for (int row = kBoardRows - 1; row >= 0; --row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        if (row < rows) {
          board->cardGrid[layer][row][column] = 1;
          board->cardFaces.push_back((next++ / 2) % 42);
        }
      }
    }
  }
  board->cardsLeft = next;
  board->createCards();
  board->resetCardsOpacity();
  return board;
}

long countMoveChecks() {
  long checks = 0;
  for (const std::string& line : engine::takeLogLines()) {
    checks += line.rfind("CheckPossibleMoves = ", 0) == 0 ? 1 : 0;
  }
  return checks;
}

// Re-deals `board` once a run, and reports how many move checks a re-deal took on average.
void reDealEachRun(benchmark::State& state, PlayAreaScene* board) {
  engine::takeLogLines();
  long checks = 0;
  for (auto _ : state) {
    board->shuffle();
    state.PauseTiming();
    checks += countMoveChecks();
    state.ResumeTiming();
  }
  state.counters["moveChecksPerReDeal"] =
      benchmark::Counter(static_cast<double>(checks) / static_cast<double>(state.iterations()));
}

void BM_ReDealFullRows(benchmark::State& state) {
  Engine e;
  reDealEachRun(state, showFullRows(e, static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ReDealFullRows)->Arg(1)->Arg(2)->Arg(7)->Unit(benchmark::kMicrosecond);

void BM_ReDealLevel44(benchmark::State& state) {
  Engine e;
  reDealEachRun(state, e.showBoard(44));
}
BENCHMARK(BM_ReDealLevel44)->Unit(benchmark::kMicrosecond);

}  // namespace
