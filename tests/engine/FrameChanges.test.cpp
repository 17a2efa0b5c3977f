#include "engine/FrameChanges.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/DrawList.hpp"
#include "engine/Texture.hpp"
#include "tests/support/ChangedRectangles.hpp"

namespace {

using engine::DirtyRegion;
using engine::DrawList;
using engine::FrameChanges;
using engine::PixelRect;

// Design space equals the output's pixels here (y up in design, down on the output).
constexpr int kWidth = 320;
constexpr int kHeight = 192;
constexpr engine::Size kDesign{kWidth, kHeight};

struct Placed {
  const engine::Texture* texture;
  float left, top, size;  // in output pixels, y down
};

// A draw list of upright squares, in order.
DrawList listOf(const std::vector<Placed>& quads) {
  DrawList list;
  for (const Placed& q : quads) {
    const float x0 = q.left, x1 = q.left + q.size;
    const float y0 = kHeight - q.top, y1 = kHeight - q.top - q.size;
    const engine::DrawVertex corners[4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x0, y1, 0, 1}, {x1, y1, 1, 1}};
    list.addQuad(q.texture, engine::BlendMode::Alpha, corners);
  }
  return list;
}

// Whether the rectangles cover every pixel of the box (left, top, right, bottom).
bool covers(const std::vector<PixelRect>& rects, int left, int top, int right, int bottom) {
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      bool in = false;
      for (const PixelRect& r : rects) {
        in = in || r.contains(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      }
      if (!in) {
        return false;
      }
    }
  }
  return true;
}

class FrameChangesTest : public ::testing::Test {
 protected:
  engine::Texture flake_{"flake", 8, 8, 1};
  engine::Texture card_{"card", 8, 8, 1};
  engine::Texture background_{"background", 8, 8, 1};
  // The backend's upload count per picture: a test swaps a picture's upload by changing it.
  std::uint64_t flakeUpload_ = 1;
  // Where the backend knows a picture's ink.
  std::map<const engine::Texture*, engine::PictureInk> inks_;
  FrameChanges changes_;

  // Takes `list` as the next frame on an output of width x height and compares it.
  bool frameOf(const DrawList& list, int width = kWidth, int height = kHeight) {
    changes_.take(list, kDesign, width, height, [this](const engine::Texture& t) {
      const auto ink = inks_.find(&t);
      return engine::ShownPicture{&t == &flake_ ? flakeUpload_ : 7,
                                  ink != inks_.end() ? &ink->second : nullptr};
    });
    return changes_.findChanges();
  }
  bool frame(const std::vector<Placed>& quads, int width = kWidth, int height = kHeight) {
    return frameOf(listOf(quads), width, height);
  }
};

// Each case starts from one drawn frame and changes one thing: the rectangles cover every changed
// box, old and new, and stay clear of a far tile nothing changed in.
TEST_F(FrameChangesTest, MarksWhatChangedAndNothingElse) {
  const Placed background{&background_, 0, 0, kHeight};  // under everything, never changes
  const Placed flake{&flake_, 40, 40, 6};
  const Placed card{&card_, 200, 100, 20};
  const struct {
    const char* what;
    std::vector<Placed> next;
    std::vector<PixelRect> changed;  // boxes that must be redrawn
  } cases[] = {
      {"nothing", {background, flake, card}, {}},
      {"a flake moving", {background, {&flake_, 44, 50, 6}, card}, {{40, 40, 6, 6}, {44, 50, 6, 6}}},
      {"a card shrinking", {background, flake, {&card_, 202, 102, 16}}, {{200, 100, 20, 20}}},
      {"a flake appearing", {background, flake, {&flake_, 120, 10, 6}, card}, {{120, 10, 6, 6}}},
      {"a flake going", {background, card}, {{40, 40, 6, 6}}},
      {"another picture at the same place", {background, {&card_, 40, 40, 6}, card}, {{40, 40, 6, 6}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    changes_.invalidate();
    ASSERT_FALSE(frame({background, flake, card})) << "an invalidated output is drawn whole";
    ASSERT_TRUE(frame(c.next)) << "a small change is drawn alone";
    EXPECT_EQ(changes_.rectangles().empty(), c.changed.empty());
    for (const PixelRect& box : c.changed) {
      EXPECT_TRUE(covers(changes_.rectangles(), box.x, box.y, box.x + box.width, box.y + box.height))
          << "the box at (" << box.x << ", " << box.y << ") is drawn again";
    }
    // The far corner's tile shows the background alone, the same in both frames.
    EXPECT_FALSE(covers(changes_.rectangles(), kWidth - 4, kHeight - 4, kWidth, kHeight))
        << "a tile nothing changed in is left alone";
    EXPECT_FALSE(testing_support::crosses(changes_.rectangles(), kWidth - 8, kHeight - 8, kWidth, kHeight));
  }
}

// The same picture drawn from a new upload (its old one was let go and made again) is a change.
TEST_F(FrameChangesTest, ANewUploadOfAPictureIsAChange) {
  const Placed flake{&flake_, 100, 60, 10};
  frame({flake});
  ASSERT_TRUE(frame({flake}));
  EXPECT_TRUE(changes_.rectangles().empty());
  flakeUpload_ = 2;
  ASSERT_TRUE(frame({flake}));
  EXPECT_TRUE(covers(changes_.rectangles(), 100, 60, 110, 70));
}

// Whenever the output may not hold the last frame, or redrawing parts would cost more than the
// whole, the whole frame is asked for; the frame after goes back to parts.
TEST_F(FrameChangesTest, AsksForTheWholeFrameWhenPartsWillNotDo) {
  const Placed small{&flake_, 10, 10, 6};
  EXPECT_FALSE(frame({small})) << "the first frame";
  EXPECT_TRUE(frame({small}));
  EXPECT_FALSE(frame({small}, kWidth * 2, kHeight)) << "the output resized";
  EXPECT_TRUE(frame({small}, kWidth * 2, kHeight));
  changes_.invalidate();
  EXPECT_FALSE(frame({small}, kWidth * 2, kHeight)) << "invalidated";
  EXPECT_TRUE(frame({small}, kWidth * 2, kHeight));

  // Tiles of 32: 10 x 6 of them. Half of them changed is still parts; more is the whole.
  frame({small});
  const int half = (kWidth / DirtyRegion::kTile) * (kHeight / DirtyRegion::kTile) / 2;
  std::vector<Placed> spread;
  for (int tile = 0; tile < half; ++tile) {
    spread.push_back(
        {&card_, static_cast<float>((tile % 10) * 32 + 8), static_cast<float>((tile / 10) * 32 + 8), 4});
  }
  EXPECT_TRUE(frame({small}));
  std::vector<Placed> halfChanged = spread;
  halfChanged.push_back(small);
  EXPECT_TRUE(frame(halfChanged)) << "half of the tiles changed";
  EXPECT_LE(testing_support::tileShare(changes_.rectangles(), kWidth, kHeight),
            FrameChanges::kMostChangedShare);
  EXPECT_FALSE(frame({{&card_, 0, 0, kHeight}, small})) << "most of the output changed";
}

// A box reaching past the output's edge, or lying wholly off it, marks only the tiles on it.
TEST_F(FrameChangesTest, BoxesOffTheOutputMarkOnlyWhatIsOnIt) {
  frame({});
  ASSERT_TRUE(frame({{&flake_, -20, -20, 24}, {&flake_, 1000, 50, 10}}));
  for (const PixelRect& r : changes_.rectangles()) {
    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= kWidth && r.y + r.height <= kHeight);
  }
  EXPECT_TRUE(covers(changes_.rectangles(), 0, 0, 4, 4));
  EXPECT_EQ(changes_.rectangles().size(), 1u);
}

// A quad of any shape: its corners on the output (top left, top right, bottom left, bottom right,
// y down) and the part of its picture it shows.
struct Shaped {
  const engine::Texture* texture;
  float x[4], y[4];
  float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
};

DrawList listOf(const std::vector<Shaped>& quads) {
  DrawList list;
  for (const Shaped& q : quads) {
    const engine::DrawVertex corners[4] = {{q.x[0], kHeight - q.y[0], q.u0, q.v0},
                                           {q.x[1], kHeight - q.y[1], q.u1, q.v0},
                                           {q.x[2], kHeight - q.y[2], q.u0, q.v1},
                                           {q.x[3], kHeight - q.y[3], q.u1, q.v1}};
    list.addQuad(q.texture, engine::BlendMode::Alpha, corners);
  }
  return list;
}

// The ink of a `size` x `size` picture whose alpha `alphaAt` gives.
engine::PictureInk inkOf(int size, const std::function<bool(int, int)>& inkAt) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 0);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) *
                 4 +
             3] = inkAt(x, y) ? 255 : 0;
    }
  }
  return engine::PictureInk::of(pixels.data(), size, size, static_cast<std::size_t>(size) * 4);
}

// A quad whose picture's ink the backend knows marks only where that lands: a turned flake its
// round middle, a large picture the bands of it that show, a mirrored one where the mirror puts
// them, the clear part of a picture nothing. A quad bent out of a parallelogram marks its whole
// box. Each case draws the quad once and then takes it away, so what is marked is its ink.
TEST_F(FrameChangesTest, AQuadMarksOnlyWhereItsPictureShows) {
  // A round flake, 64 pixels across; a title over a stem that stands left of the middle.
  engine::Texture disc{"disc", 64, 64, 1};
  engine::Texture ribbon{"ribbon", 128, 128, 1};
  const auto discInk = [](int x, int y) { return std::hypot(x + 0.5 - 32.0, y + 0.5 - 32.0) < 24.0; };
  const auto ribbonInk = [](int x, int y) { return y < 64 || (x >= 16 && x < 48); };
  inks_.emplace(&disc, inkOf(64, discInk));
  inks_.emplace(&ribbon, inkOf(128, ribbonInk));
  // The flake 40 pixels wide, turned 45 degrees about (100, 100).
  const float d = 20.0f * std::sqrt(2.0f);
  const Shaped turned{&disc, {100, 100 + d, 100 - d, 100}, {100 - d, 100, 100, 100 + d}};
  Shaped bent = turned;
  bent.x[3] += 5.0f;
  // The ribbon at its own size from (96, 32): the stem runs from x = 112 to 144.
  const Shaped large{&ribbon, {96, 224, 96, 224}, {32, 32, 160, 160}};
  Shaped mirrored = large;
  std::swap(mirrored.u0, mirrored.u1);
  Shaped clearPart = large;
  clearPart.u0 = 0.5f;
  clearPart.v0 = 0.75f;
  const struct {
    const char* what;
    Shaped quad;
    std::function<bool(int, int)> inkAt;
    int clearX, clearY;  // a pixel inside the quad's box and away from its ink
    bool clearIsMarked;
  } cases[] = {
      {"a turned flake", turned, discInk, 76, 76, false},
      {"a bent flake", bent, discInk, 76, 76, true},
      {"a large picture", large, ribbonInk, 200, 140, false},
      {"the same mirrored", mirrored, ribbonInk, 120, 140, false},
      {"the clear part of it", clearPart, [](int, int) { return false; }, 200, 140, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    changes_.invalidate();
    frameOf(DrawList{});
    ASSERT_TRUE(frameOf(listOf({c.quad})));
    ASSERT_TRUE(frameOf(DrawList{}));
    const std::vector<PixelRect>& marked = changes_.rectangles();
    // Every pixel of ink, at its place on the output.
    const engine::Texture& picture = *c.quad.texture;
    const int size = picture.getPixelsWide();
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        if (!c.inkAt(x, y)) {
          continue;
        }
        const float s = ((x + 0.5f) / size - c.quad.u0) / (c.quad.u1 - c.quad.u0);
        const float t = ((y + 0.5f) / size - c.quad.v0) / (c.quad.v1 - c.quad.v0);
        if (s < 0.0f || s > 1.0f || t < 0.0f || t > 1.0f) {
          continue;  // not drawn
        }
        const float px = c.quad.x[0] + s * (c.quad.x[1] - c.quad.x[0]) + t * (c.quad.x[2] - c.quad.x[0]);
        const float py = c.quad.y[0] + s * (c.quad.y[1] - c.quad.y[0]) + t * (c.quad.y[2] - c.quad.y[0]);
        const int ix = static_cast<int>(px);
        const int iy = static_cast<int>(py);
        ASSERT_TRUE(covers(marked, ix, iy, ix + 1, iy + 1))
            << "the ink at (" << x << ", " << y << ") lands at (" << ix << ", " << iy << ")";
      }
    }
    EXPECT_EQ(covers(marked, c.clearX, c.clearY, c.clearX + 1, c.clearY + 1), c.clearIsMarked)
        << "the clear pixel (" << c.clearX << ", " << c.clearY << ")";
  }
}

}  // namespace
