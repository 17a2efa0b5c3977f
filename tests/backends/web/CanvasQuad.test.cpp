#include "backends/web/CanvasQuad.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

struct CanvasPoint {
  float x;
  float y;
};

// Where the canvas puts source pixel (x, y) measured from the source rectangle's origin.
CanvasPoint apply(const web::CanvasQuad& q, float x, float y) {
  return {q.a * x + q.c * y + q.e, q.b * x + q.d * y + q.f};
}

void expectNear(CanvasPoint got, CanvasPoint want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

// A 100 x 50 design area on a 200 x 150 canvas: x doubles, y triples and turns over.
constexpr engine::Size kDesign{100.0f, 50.0f};
constexpr int kCanvasWidth = 200;
constexpr int kCanvasHeight = 150;

CanvasPoint canvasOf(float x, float y) {
  return {x * 2.0f, (50.0f - y) * 3.0f};
}

struct FlipCase {
  const char* name;
  float u0, u1, v0, v1;  // the u and v at the top-left and bottom-right corners
};

class CanvasQuadFlips : public testing::TestWithParam<FlipCase> {};

// Every texel of the picture's rectangle lands where the quad's own uv says it should, however
// the picture is flipped.
TEST_P(CanvasQuadFlips, EachCornerOfThePictureLandsOnTheQuadCornerWithItsUv) {
  const FlipCase& flip = GetParam();
  // A skewed quad: top edge from (10, 40) to (50, 44), left edge down to (14, 20).
  const engine::DrawVertex corners[4] = {{10, 40, flip.u0, flip.v0},
                                         {50, 44, flip.u1, flip.v0},
                                         {14, 20, flip.u0, flip.v1},
                                         {54, 24, flip.u1, flip.v1}};
  const float texW = 64.0f, texH = 32.0f;
  const std::optional<web::CanvasQuad> q =
      web::canvasQuadFor(corners, texW, texH, kDesign, kCanvasWidth, kCanvasHeight);
  ASSERT_TRUE(q.has_value());
  EXPECT_FLOAT_EQ(q->srcX, std::min(flip.u0, flip.u1) * texW);
  EXPECT_FLOAT_EQ(q->srcY, std::min(flip.v0, flip.v1) * texH);
  for (const engine::DrawVertex& corner : corners) {
    // The texel at this corner's uv, relative to the source rectangle.
    const float x = corner.u * texW - q->srcX;
    const float y = corner.v * texH - q->srcY;
    expectNear(apply(*q, x, y), canvasOf(corner.x, corner.y),
               std::string(flip.name) + ": corner with uv " + std::to_string(corner.u) + "," +
                   std::to_string(corner.v));
  }
}

INSTANTIATE_TEST_SUITE_P(AllFlips, CanvasQuadFlips,
                         testing::Values(FlipCase{"upright", 0.25f, 0.75f, 0.0f, 0.5f},
                                         FlipCase{"flipped in x", 0.75f, 0.25f, 0.0f, 0.5f},
                                         FlipCase{"flipped in y", 0.25f, 0.75f, 0.5f, 0.0f},
                                         FlipCase{"flipped both ways", 0.75f, 0.25f, 0.5f, 0.0f}),
                         [](const testing::TestParamInfo<FlipCase>& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             if (c == ' ') {
                               c = '_';
                             }
                           }
                           return name;
                         });

TEST(CanvasQuad, APlainColourQuadMapsTheUnitSquare) {
  const engine::DrawVertex corners[4] = {{0, 50, 0, 0}, {100, 50, 0, 0}, {0, 0, 0, 0}, {100, 0, 0, 0}};
  const std::optional<web::CanvasQuad> q =
      web::canvasQuadFor(corners, 0, 0, kDesign, kCanvasWidth, kCanvasHeight);
  ASSERT_TRUE(q.has_value());
  expectNear(apply(*q, 0, 0), {0, 0}, "origin at the canvas's top left");
  expectNear(apply(*q, 1, 1), {200, 150}, "the unit square covers the whole canvas");
}

TEST(CanvasQuad, NothingIsDrawnForAnEmptySourceOrAnEmptyDesignArea) {
  const engine::DrawVertex sliver[4] = {
      {0, 10, 0.5f, 0}, {10, 10, 0.5f, 0}, {0, 0, 0.5f, 1}, {10, 0, 0.5f, 1}};
  EXPECT_FALSE(web::canvasQuadFor(sliver, 64, 64, kDesign, kCanvasWidth, kCanvasHeight).has_value())
      << "a quad whose u does not change covers no texel";
  const engine::DrawVertex quad[4] = {{0, 10, 0, 0}, {10, 10, 1, 0}, {0, 0, 0, 1}, {10, 0, 1, 1}};
  EXPECT_FALSE(web::canvasQuadFor(quad, 64, 64, engine::Size{}, kCanvasWidth, kCanvasHeight).has_value());
}

// A 20 x 10 quad at a position of the 100 x 50 design area: drawn when any of it is on the canvas.
TEST(CanvasQuad, OnlyAQuadWithSomeOfItOnTheCanvasShows) {
  struct Case {
    const char* where;
    float left, bottom;
    bool shows;
  };
  const Case cases[] = {
      {"inside", 40, 20, true},
      {"over the left edge", -15, 20, true},
      {"over the top right corner", 90, 45, true},
      {"on the next page to the right", 100, 20, false},
      {"a page to the left, touching the edge", -20, 20, false},
      {"below", 40, -10, false},
      {"above", 40, 50, false},
  };
  for (const Case& c : cases) {
    const engine::DrawVertex corners[4] = {{c.left, c.bottom + 10, 0, 0},
                                           {c.left + 20, c.bottom + 10, 1, 0},
                                           {c.left, c.bottom, 0, 1},
                                           {c.left + 20, c.bottom, 1, 1}};
    EXPECT_EQ(web::quadShowsOnCanvas(corners, kDesign, kCanvasWidth, kCanvasHeight), c.shows) << c.where;
  }
  // Turned 45 degrees beside the canvas with one corner over its right edge.
  const engine::DrawVertex turned[4] = {{105, 25, 0, 0}, {115, 35, 1, 0}, {95, 35, 0, 1}, {105, 45, 1, 1}};
  EXPECT_TRUE(web::quadShowsOnCanvas(turned, kDesign, kCanvasWidth, kCanvasHeight));
  const engine::DrawVertex quad[4] = {{0, 10, 0, 0}, {10, 10, 1, 0}, {0, 0, 0, 1}, {10, 0, 1, 1}};
  EXPECT_FALSE(web::quadShowsOnCanvas(quad, engine::Size{}, kCanvasWidth, kCanvasHeight));
}

}  // namespace
