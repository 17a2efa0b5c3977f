// Drawing only what changed must give the very pixels a full redraw gives: a frame kept from the
// last one, with only the changed tiles drawn again, is where a flake or a shrinking card could
// leave a trail or a hole.
#include <gtest/gtest.h>

#include <string>

#include "backends/sdl/SoftwareCanvas.hpp"
#include "engine/DrawList.hpp"
#include "tests/e2e/sim/BoardView.hpp"
#include "tests/support/GameFixture.hpp"

namespace {

// Small enough to compare every pixel of every frame quickly, and not the design size, so every
// picture is drawn resized.
constexpr int kWidth = 800;
constexpr int kHeight = 480;

class ChangedOnlyDrawing : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_TRUE(canvas.isValid());
    canvas.setDrawsChangesOnly(true);
  }

  // Draws the running frame over the last one, changes only, then draws it again in full on the
  // same canvas, and expects the two to agree pixel for pixel. Each frame starts from a right one,
  // so every frame of a run is right when each step is.
  void drawAndCompare(const std::string& when) {
    director()->render(list);
    canvas.draw(list, director()->getWinSize());
    if (canvas.changedPixels() < static_cast<long>(kWidth) * kHeight) {
      ++partialFrames;
    }
    const std::vector<std::uint32_t> changesOnly = canvas.pixels();
    canvas.invalidate();
    canvas.draw(list, director()->getWinSize());
    const std::vector<std::uint32_t> everything = canvas.pixels();
    ASSERT_EQ(changesOnly.size(), everything.size());
    for (std::size_t i = 0; i < everything.size(); ++i) {
      if (changesOnly[i] != everything[i]) {
        ADD_FAILURE() << when << ": pixel (" << i % kWidth << ", " << i / kWidth << ") is " << std::hex
                      << changesOnly[i] << " drawing changes only, " << everything[i]
                      << " drawing everything";
        return;
      }
    }
  }

  engine::DrawList list;
  sdl::SoftwareCanvas canvas{kWidth, kHeight};
  int partialFrames = 0;
};

TEST_F(ChangedOnlyDrawing, TheTitleScreensSnowLeavesNoTrail) {
  for (int frame = 0; frame < 40; ++frame) {
    frames(1);
    drawAndCompare("title frame " + std::to_string(frame));
  }
  EXPECT_GT(partialFrames, 30) << "the snow alone should redraw only part of the title screen";
}

TEST_F(ChangedOnlyDrawing, AShrinkingPairAndTheClockLeaveNoTrailNorHole) {
  openLevel(44, true);
  drawAndCompare("the dealt board");
  const std::vector<e2e::Card> cards = e2e::cardsOf(state());
  const std::optional<std::pair<e2e::Card, e2e::Card>> pair = e2e::freeMatchingPair(cards);
  ASSERT_TRUE(pair.has_value()) << "level 44 deals a free pair";
  for (const e2e::Card& card : {pair->first, pair->second}) {
    const std::optional<e2e::Point> point = e2e::tapPointOf(cards, card);
    ASSERT_TRUE(point.has_value());
    tapAt({static_cast<float>(point->x), static_cast<float>(point->y)});
  }
  ASSERT_EQ(state()["board"]["cardsLeft"].asInt(), static_cast<int>(cards.size()) - 2);
  // The pair shrinks away, and the clock turns over a second on the way.
  for (int frame = 0; frame < 75; ++frame) {
    frames(1);
    drawAndCompare("board frame " + std::to_string(frame));
  }
  EXPECT_GT(partialFrames, 50) << "a shrinking pair should redraw only part of the board";
}

}  // namespace
