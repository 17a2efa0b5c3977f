// The title's snow as the desktop's software renderer draws it: 140 turned, tinted, fading flakes of
// the particle picture's shape on a 1280 x 768 surface, by our own quad drawing and, beside it in
// the same run, by SDL's software SDL_RenderGeometry; and the blending of one row of pixels alone,
// pixel by pixel and four at a time.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "backends/sdl/SoftwareQuad.hpp"
#include "backends/sdl/SoftwareQuadBlend.hpp"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 768;
constexpr int kFlakes = 140;
constexpr int kPicture = 32;

// A white disc fading out to its rim, as the snow's particle picture.
std::vector<std::uint8_t> flakePicture() {
  std::vector<std::uint8_t> pixels(kPicture * kPicture * 4);
  for (int y = 0; y < kPicture; ++y) {
    for (int x = 0; x < kPicture; ++x) {
      const double d = std::hypot(x + 0.5 - kPicture / 2.0, y + 0.5 - kPicture / 2.0) / 12.0;
      std::uint8_t* p = pixels.data() + (y * kPicture + x) * 4;
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<std::uint8_t>(d >= 1.0 ? 0 : 255 * (1.0 - d));
    }
  }
  return pixels;
}

// The flakes at one moment: sizes, turns and colours in the ranges the snow's description gives,
// scaled to the window.
std::vector<std::array<SDL_Vertex, 4>> flakes() {
  std::mt19937 random(140);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<std::array<SDL_Vertex, 4>> quads;
  for (int i = 0; i < kFlakes; ++i) {
    const float size = (4.0f + unit(random) * 12.0f) * 1.25f;
    const float turn = unit(random) * 6.2832f;
    const float cx = unit(random) * kWidth;
    const float cy = unit(random) * kHeight;
    const float fade = unit(random);
    const SDL_Color colour{static_cast<Uint8>(255 - 25 * fade), static_cast<Uint8>(255 - 13 * fade), 255,
                           static_cast<Uint8>(230 - 90 * fade)};
    const float c = std::cos(turn) * size / 2;
    const float s = std::sin(turn) * size / 2;
    const float local[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    std::array<SDL_Vertex, 4> quad{};
    for (int k = 0; k < 4; ++k) {
      quad[k].position = {cx + local[k][0] * c - local[k][1] * s, cy + local[k][0] * s + local[k][1] * c};
      quad[k].color = colour;
      quad[k].tex_coord = {local[k][0] < 0 ? 0.0f : 1.0f, local[k][1] < 0 ? 0.0f : 1.0f};
    }
    quads.push_back(quad);
  }
  return quads;
}

// The surface: 0 with an alpha channel (the canvas screenshots use), 1 without (a desktop window's).
Uint32 surfaceFormat(const benchmark::State& state) {
  return state.range(0) == 0 ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888;
}

void BM_TitleFlakesOurs(benchmark::State& state) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, surfaceFormat(state));
  const std::vector<std::uint8_t> pixels = flakePicture();
  const auto quads = flakes();
  const sdl::SoftwareTarget target{surface, 0, 0, SDL_Rect{0, 0, kWidth, kHeight}};
  int drawn = 0;
  SDL_FillRect(surface, nullptr, 0xff203048u);
  for (auto _ : state) {
    for (const auto& quad : quads) {
      drawn += sdl::drawQuadAsSdlSoftware(target, quad.data(),
                                          sdl::PicturePixels{pixels.data(), kPicture, kPicture}, false)
                   ? 1
                   : 0;
    }
    benchmark::DoNotOptimize(surface->pixels);
  }
  if (drawn == 0) {
    state.SkipWithError("no flake was drawn by our own quad drawing");
  }
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_TitleFlakesOurs)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TitleFlakesSdl(benchmark::State& state) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, surfaceFormat(state));
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  const std::vector<std::uint8_t> pixels = flakePicture();
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kPicture, kPicture);
  SDL_UpdateTexture(texture, nullptr, pixels.data(), kPicture * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  const auto quads = flakes();
  const int indices[6] = {0, 1, 2, 1, 3, 2};
  SDL_FillRect(surface, nullptr, 0xff203048u);
  for (auto _ : state) {
    for (const auto& quad : quads) {
      SDL_RenderGeometry(renderer, texture, quad.data(), 4, indices, 6);
    }
    SDL_RenderFlush(renderer);
    benchmark::DoNotOptimize(surface->pixels);
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_TitleFlakesSdl)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A row of flake texels over a background, tinted and faded as a flake half way down.
struct BlendRow {
  static constexpr int kPixels = 1024;
  BlendRow() : texels(kPixels), under(kPixels), out(kPixels) {
    const std::vector<std::uint8_t> picture = flakePicture();
    for (int i = 0; i < kPixels; ++i) {
      std::memcpy(&texels[i], picture.data() + (i % (kPicture * kPicture)) * 4, 4);
      under[i] = 0xff203048u + static_cast<std::uint32_t>(i * 0x010203);
    }
  }
  std::vector<std::uint32_t> texels;
  std::vector<std::uint32_t> under;
  std::vector<std::uint32_t> out;
  const sdl::QuadBlend blend{242, 248, 255, 185, true, true, false, true};
};

void BM_BlendRowPixelByPixel(benchmark::State& state) {
  BlendRow row;
  for (auto _ : state) {
    row.out = row.under;
    for (int i = 0; i < BlendRow::kPixels; ++i) {
      std::uint8_t texel[4];
      std::memcpy(texel, &row.texels[i], 4);
      row.out[i] = row.blend.apply(texel, row.out[i]);
    }
    benchmark::DoNotOptimize(row.out.data());
  }
}
BENCHMARK(BM_BlendRowPixelByPixel);

void BM_BlendRowFourAtATime(benchmark::State& state) {
  BlendRow row;
  const sdl::FourPixelBlend four(row.blend);
  for (auto _ : state) {
    row.out = row.under;
    for (int i = 0; i < BlendRow::kPixels; i += 4) {
      four.apply(row.texels.data() + i, row.out.data() + i, 4);
    }
    benchmark::DoNotOptimize(row.out.data());
  }
}
BENCHMARK(BM_BlendRowFourAtATime);

}  // namespace
