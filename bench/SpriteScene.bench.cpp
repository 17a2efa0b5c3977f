// A board-sized scene: 600 sprites (card-sized pictures, several layers, a squeezed layer over
// them), drawn into the draw list, and that list drawn on the software canvas screenshots use.
#include <benchmark/benchmark.h>

#include "backends/sdl/SoftwareCanvas.hpp"
#include "engine/Director.hpp"
#include "engine/DrawList.hpp"
#include "engine/GLView.hpp"
#include "engine/Image.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "engine/TextureCache.hpp"

namespace {

// Also the period of the picture names, so sprite i uses face i % 8.
constexpr int kFaces = 8;

// Builds the scene both benchmarks share. The pictures go into the cache before any sprite asks
// for them by name, and one frame is stepped at the end, so that step stays out of the timings.
void buildSpriteScene(int sprites) {
  engine::Director::reset();
  engine::TextureCache::resetInstance();
  engine::setLogToStderr(false);
  auto view = std::make_unique<engine::GLView>("bench");
  view->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
  // Ownership of the view passes to the Director here, so its design size is set beforehand.
  engine::Director::getInstance()->setOpenGLView(std::move(view));
  for (int face = 0; face < kFaces; ++face) {
    engine::Image image;
    image.width = 54;
    image.height = 84;
    // One value fills all four channels, alpha included: 100 for face 0 up to 205 for face 7,
    // which still fits a byte.
    image.pixels.assign(54 * 84 * 4, static_cast<std::uint8_t>(100 + face * 15));
    engine::TextureCache::getInstance().addImage("face" + std::to_string(face) + ".png", std::move(image));
  }
  engine::Scene* scene = engine::Scene::create();
  engine::Layer* board = engine::Layer::create();
  board->setScaleX(0.8f);
  scene->addChild(board);
  for (int i = 0; i < sprites; ++i) {
    // Faces change from one card to the next, as on a dealt board: every quad starts a batch.
    engine::Sprite* card = engine::Sprite::create("face" + std::to_string(i % kFaces) + ".png");
    // A grid of 17 columns and 8 rows holds 136 cards, after which positions repeat. Card 136
    // therefore sits exactly over card 0, one z order higher.
    card->setPosition(60.0f + static_cast<float>(i % 17) * 54.0f,
                      60.0f + static_cast<float>((i / 17) % 8) * 84.0f);
    card->setScale(0.9f);
    // With 600 sprites the z orders 0 to 3 are full and the last holds 56 cards.
    board->addChild(card, i / 136);  // five layers
  }
  engine::Director::getInstance()->runWithScene(scene);
  engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
}

// Clears the texture cache as well as the Director, so the pictures do not outlive the benchmark
// that added them.
void tearDown() {
  engine::Director::reset();
  engine::TextureCache::resetInstance();
}

void BM_DrawList600Sprites(benchmark::State& state) {
  buildSpriteScene(600);
  engine::DrawList list;
  for (auto _ : state) {
    engine::Director::getInstance()->render(list);
    benchmark::DoNotOptimize(list.quadCount());
  }
  // Read after the loop, from the list's last render.
  state.counters["quads"] = static_cast<double>(list.quadCount());
  state.counters["batches"] = static_cast<double>(list.batches().size());
  tearDown();
}
BENCHMARK(BM_DrawList600Sprites)->Unit(benchmark::kMicrosecond);

void BM_SoftwareCanvas600Sprites(benchmark::State& state) {
  buildSpriteScene(600);
  engine::DrawList list;
  // Rendered once, outside the loop, so only the canvas drawing is timed.
  engine::Director::getInstance()->render(list);
  sdl::SoftwareCanvas canvas(1280, 768);
  for (auto _ : state) {
    canvas.draw(list, {1024, 768});
    benchmark::DoNotOptimize(canvas.pixel(640, 384));
  }
  tearDown();
}
BENCHMARK(BM_SoftwareCanvas600Sprites)->Unit(benchmark::kMillisecond);

}  // namespace
