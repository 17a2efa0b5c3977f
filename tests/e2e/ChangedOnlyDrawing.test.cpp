// Drawing only what changed must give the very pixels a full redraw gives: a frame kept from the
// last one, with only the changed tiles drawn again, is where a flake or a shrinking card could
// leave a trail or a hole.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/SdlDrawListRenderer.hpp"
#include "backends/sdl/SoftwareCanvas.hpp"
#include "engine/DrawList.hpp"
#include "tests/e2e/sim/BoardView.hpp"
#include "tests/support/GameFixture.hpp"
#include "tests/support/SurfaceRows.hpp"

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
    // Counted: frames that drew changes next to kept pixels, so neither a whole redraw nor a frame
    // with nothing redrawn (a run where nothing moved would pass on those).
    const long changed = canvas.changedPixels();
    if (changed > 0 && changed < static_cast<long>(kWidth) * kHeight) {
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

// A window taller than the surface: the frame is drawn in a band across its middle, with the
// letterbox above and below.
class LetterboxedOutput {
 public:
  static constexpr int kHeight = 600;
  static constexpr SDL_Rect kSurface{0, 60, kWidth, 480};

  LetterboxedOutput()
      : target_(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888)),
        renderer_(target_ != nullptr ? SDL_CreateSoftwareRenderer(target_) : nullptr) {
    if (renderer_ != nullptr) {
      drawer_ = std::make_unique<sdl::SdlDrawListRenderer>(renderer_, target_);
      drawer_->setDrawsChangesOnly(true);
      drawer_->setLetterboxColour(SDL_Color{16, 36, 28, 255});
    }
  }
  ~LetterboxedOutput() {
    drawer_.reset();
    if (renderer_ != nullptr) {
      SDL_DestroyRenderer(renderer_);
    }
    SDL_FreeSurface(target_);
  }
  LetterboxedOutput(const LetterboxedOutput&) = delete;
  LetterboxedOutput& operator=(const LetterboxedOutput&) = delete;

  bool isValid() const { return drawer_ != nullptr; }
  sdl::SdlDrawListRenderer& drawer() { return *drawer_; }
  // Draws, then flushes SDL's queue so the surface holds the frame.
  void draw(const engine::DrawList& list, engine::Size design) {
    drawer_->draw(list, design, kSurface);
    SDL_RenderFlush(renderer_);
  }
  std::vector<std::uint32_t> pixels() const { return testing_support::surfaceRows<std::uint32_t>(*target_); }

 private:
  SDL_Surface* target_;
  SDL_Renderer* renderer_;
  std::unique_ptr<sdl::SdlDrawListRenderer> drawer_;
};

// Past the logo's first pulse (it waits 2 s, then shrinks and grows for 1 s) and the buttons'
// first wobbles: each redraws only where its picture shows.
TEST_F(ChangedOnlyDrawing, TheTitleScreensSnowLogoAndButtonsLeaveNoTrail) {
  for (int frame = 0; frame < 190; ++frame) {
    frames(1);
    drawAndCompare("title frame " + std::to_string(frame));
  }
  EXPECT_GT(partialFrames, 150) << "the snow, the logo and the buttons should redraw only part of the title; "
                                << partialFrames << " of 190 frames did";
}

// The title's snow and wobbling buttons drawn by our own quads and background rows must be SDL's
// own frame, drawn changes only or whole.
TEST_F(ChangedOnlyDrawing, TheTitleDrawnByOurOwnQuadsIsSdlsFrame) {
  sdl::SoftwareCanvas bySdl{kWidth, kHeight};
  ASSERT_TRUE(bySdl.isValid());
  bySdl.setDrawsTurnedQuadsItself(false);
  for (int frame = 0; frame < 40; ++frame) {
    frames(1);
    director()->render(list);
    canvas.draw(list, director()->getWinSize());
    bySdl.draw(list, director()->getWinSize());
    ASSERT_EQ(canvas.pixels(), bySdl.pixels()) << "title frame " << frame << " drawn changes only";
    if (frame % 10 == 0) {
      canvas.invalidate();
      canvas.draw(list, director()->getWinSize());
      ASSERT_EQ(canvas.pixels(), bySdl.pixels()) << "title frame " << frame << " drawn whole";
    }
  }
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
  // The pair shrinks away and its sparks fly, and the clock turns over a second on the way; the
  // board is still for the last half second or so.
  for (int frame = 0; frame < 75; ++frame) {
    frames(1);
    drawAndCompare("board frame " + std::to_string(frame));
  }
  EXPECT_GE(partialFrames, 40) << "a shrinking pair should redraw only part of the board; " << partialFrames
                               << " of 75 frames did";
}

TEST_F(ChangedOnlyDrawing, InALetterboxedWindowTheChangesStayInsideTheSurface) {
  LetterboxedOutput output;
  ASSERT_TRUE(output.isValid());
  int partial = 0;
  for (int frame = 0; frame < 30; ++frame) {
    frames(1);
    director()->render(list);
    output.draw(list, director()->getWinSize());
    const std::vector<SDL_Rect>& changed = output.drawer().changedRectangles();
    // Counted: frames with changed rectangles to check, short of a whole redraw.
    if (!changed.empty() && (changed.size() != 1 || changed[0].h != LetterboxedOutput::kHeight)) {
      ++partial;
      for (const SDL_Rect& area : changed) {
        EXPECT_TRUE(area.y >= LetterboxedOutput::kSurface.y &&
                    area.y + area.h <= LetterboxedOutput::kSurface.y + LetterboxedOutput::kSurface.h)
            << "frame " << frame << ": a changed rectangle reaches into the letterbox";
      }
    }
    const std::vector<std::uint32_t> changesOnly = output.pixels();
    output.drawer().invalidate();
    output.draw(list, director()->getWinSize());
    ASSERT_EQ(changesOnly, output.pixels())
        << "frame " << frame << " drawn changes only differs from a full redraw";
  }
  EXPECT_GT(partial, 20) << "the snow alone should redraw only part of the surface; " << partial
                         << " of 30 frames did";
}

}  // namespace
