#include "engine/FrameChanges.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/DrawList.hpp"
#include "engine/Texture.hpp"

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
  FrameChanges changes_;

  // Takes `quads` as the next frame on an output of width x height and compares it.
  bool frame(const std::vector<Placed>& quads, int width = kWidth, int height = kHeight) {
    changes_.take(listOf(quads), kDesign, width, height,
                  [this](const engine::Texture& t) { return &t == &flake_ ? flakeUpload_ : 7; });
    return changes_.findChanges();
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
    EXPECT_EQ(changes_.region().crosses(kWidth - 8, kHeight - 8, kWidth, kHeight), false);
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
  EXPECT_LE(changes_.region().coverage(), FrameChanges::kMostChangedShare);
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

}  // namespace
