// The focus ring as velmora-sim's screenshots show it, on the widest and the smallest elements of
// each screen at a desktop's and a phone's window: each band as wide on every side, at least two
// pixels, and the ring in contrast with the felt and the cards it lies on.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "keyboard/FocusRingShape.hpp"
#include "tests/e2e/sim/SimSession.hpp"
#include "tests/support/TempFolder.hpp"

namespace e2e {
namespace {

using Colour = std::array<int, 3>;

Colour colourOf(std::uint32_t rgb) {
  return {static_cast<int>(rgb >> 16) & 255, static_cast<int>(rgb >> 8) & 255, static_cast<int>(rgb) & 255};
}

// Relative luminance, as contrast ratios are reckoned.
double luminance(const Colour& c) {
  const auto linear = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c[0]) + 0.7152 * linear(c[1]) + 0.0722 * linear(c[2]);
}

double contrast(const Colour& a, const Colour& b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool near(const Colour& a, const Colour& b) {
  return std::abs(a[0] - b[0]) <= 3 && std::abs(a[1] - b[1]) <= 3 && std::abs(a[2] - b[2]) <= 3;
}

// A screenshot's pixels.
class Picture {
 public:
  explicit Picture(const std::string& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (loaded != nullptr) {
      surface_.reset(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0));
      SDL_FreeSurface(loaded);
    }
  }
  bool valid() const { return surface_ != nullptr; }
  int width() const { return surface_->w; }
  int height() const { return surface_->h; }
  Colour at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) {
      return {-100, -100, -100};
    }
    const auto* p = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 3;
    return {p[0], p[1], p[2]};
  }

 private:
  struct Free {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };
  std::unique_ptr<SDL_Surface, Free> surface_;
};

// One side of the ring, read outward from the element's edge across the middle of that side.
struct Side {
  int dark = 0;     // the dark band's width
  int light = 0;    // the light band's, just outside it
  Colour beyond{};  // what lies just outside the ring
};

Side readSide(const Picture& picture, int x, int y, int dx, int dy) {
  const Colour dark = colourOf(keyboard::FocusRingShape::kDark);
  const Colour light = colourOf(keyboard::FocusRingShape::kLight);
  Side side;
  int step = 0;
  const auto at = [&](int i) { return picture.at(x + dx * i, y + dy * i); };
  while (step < 40 && !near(at(step), dark)) {
    ++step;
  }
  while (near(at(step), dark)) {
    ++side.dark;
    ++step;
  }
  while (near(at(step), light)) {
    ++side.light;
    ++step;
  }
  side.beyond = at(step);
  return side;
}

// The four sides of the ring around `box` ([left, top, width, height] in window pixels): top,
// bottom, left, right.
std::array<Side, 4> readRing(const Picture& picture, const Json& box) {
  const double left = box[0].asNumber();
  const double top = box[1].asNumber();
  const double right = left + box[2].asNumber();
  const double bottom = top + box[3].asNumber();
  const int midX = static_cast<int>((left + right) / 2.0);
  const int midY = static_cast<int>((top + bottom) / 2.0);
  return {readSide(picture, midX, static_cast<int>(std::floor(top)) - 1, 0, -1),
          readSide(picture, midX, static_cast<int>(std::ceil(bottom)), 0, 1),
          readSide(picture, static_cast<int>(std::floor(left)) - 1, midY, -1, 0),
          readSide(picture, static_cast<int>(std::ceil(right)), midY, 1, 0)};
}

// The colour seen most often inside the boxes: the ivory of the cards' faces.
Colour commonestIn(const Picture& picture, const std::vector<Json>& boxes) {
  std::map<Colour, int> counts;
  for (const Json& box : boxes) {
    const int left = static_cast<int>(box[0].asNumber());
    const int top = static_cast<int>(box[1].asNumber());
    for (int y = top; y < top + static_cast<int>(box[3].asNumber()); ++y) {
      for (int x = left; x < left + static_cast<int>(box[2].asNumber()); ++x) {
        ++counts[picture.at(x, y)];
      }
    }
  }
  return std::max_element(counts.begin(), counts.end(),
                          [](const auto& a, const auto& b) { return a.second < b.second; })
      ->first;
}

class FocusRingPicture : public testing::TestWithParam<std::array<int, 2>> {
 protected:
  void SetUp() override { ASSERT_EQ(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, IMG_INIT_PNG) << IMG_GetError(); }
  void TearDown() override { IMG_Quit(); }

  // Presses `key` once (the ring shows from the first key on), then until `wanted` holds for the
  // focus (at most 40 times); returns the state then.
  Json press(SimSession& sim, const std::function<bool(const Json&)>& wanted,
             const std::string& key = "tab") {
    sim.expectOk("key " + key);
    Json now = sim.state();
    for (int i = 0; i < 40 && !wanted(now["focus"]); ++i) {
      sim.expectOk("key " + key);
      now = sim.state();
    }
    EXPECT_TRUE(wanted(now["focus"])) << key << " never reached the element";
    return now;
  }

  // Shoots the window and checks the ring round `box`; returns its sides.
  std::array<Side, 4> checkRing(SimSession& sim, const Json& box, const std::string& what) {
    const std::string file = folder_.path() + "ring.png";
    EXPECT_EQ(sim.send("screenshot " + file), "ok");
    const Picture picture(file);
    EXPECT_TRUE(picture.valid());
    if (!picture.valid()) {
      return {};
    }
    const std::array<Side, 4> sides = readRing(picture, box);
    const char* names[4] = {"top", "bottom", "left", "right"};
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(what + ", " + names[i]);
      EXPECT_GE(sides[i].dark, 2) << "the dark band is at least 2 pixels";
      EXPECT_GE(sides[i].light, 2) << "the light band is at least 2 pixels";
      EXPECT_EQ(sides[i].dark, sides[0].dark) << "the dark band is as wide as on the top";
      EXPECT_EQ(sides[i].light, sides[0].light) << "the light band is as wide as on the top";
    }
    std::printf("[ ring ] %dx%d %s: dark %d/%d/%d/%d, light %d/%d/%d/%d px (top/bottom/left/right)\n",
                GetParam()[0], GetParam()[1], what.c_str(), sides[0].dark, sides[1].dark, sides[2].dark,
                sides[3].dark, sides[0].light, sides[1].light, sides[2].light, sides[3].light);
    picture_ = std::make_unique<Picture>(file);
    return sides;
  }

  testing_support::TempFolder folder_;
  std::unique_ptr<Picture> picture_;
};

TEST_P(FocusRingPicture, IsEvenOnTheWidestAndSmallestElementsAndStandsOutFromTheFeltAndTheCards) {
  const auto [width, height] = GetParam();
  SimSession sim(5);
  sim.expectOk("launch " + std::to_string(width) + " " + std::to_string(height));
  sim.expectOk("wait 1");

  // The title: the play button, its widest.
  Json now = press(sim, [](const Json& focus) { return focus["button"].asString() == "playButton"; });
  checkRing(sim, now["screen"]["MainScreen"]["playButton"]["box"], "play button");

  // The level select: a level's picture (the widest element of all) and the flat mode switch.
  sim.expectOk("key return");
  sim.expectOk("wait 2");
  now = press(sim, [](const Json& focus) { return focus["level"].asInt() == 1; });
  ASSERT_EQ(now["scene"].asString(), "LevelScreen");
  checkRing(sim, now["screen"]["LevelScreen"]["levelButtons"][0], "level picture");
  now = press(sim, [](const Json& focus) { return focus["button"].asString() == "timerButton"; });
  checkRing(sim, now["screen"]["LevelScreen"]["timerButton"]["box"], "timer button");

  // A board: the smallest button, on the felt, and a card among cards.
  sim.openLevel(1);
  now = press(
      sim, [](const Json& focus) { return focus["button"].asString() == "shuffleButton"; }, "shift-tab");
  const std::array<Side, 4> onFelt =
      checkRing(sim, now["board"]["buttons"]["shuffleButton"]["box"], "shuffle button");
  ASSERT_NE(picture_, nullptr);
  const Colour light = colourOf(keyboard::FocusRingShape::kLight);
  const Colour dark = colourOf(keyboard::FocusRingShape::kDark);
  // The felt beyond the ring, on the sides that lie on the window (the button is in a corner).
  double againstFelt = 21.0;
  int feltSides = 0;
  for (const Side& side : onFelt) {
    if (side.beyond[0] >= 0) {
      ++feltSides;
      againstFelt = std::min(againstFelt, contrast(light, side.beyond));
    }
  }
  EXPECT_GE(feltSides, 2);
  EXPECT_GE(againstFelt, 3.0) << "the light band against the felt beyond it";
  // The free cards, whose faces are drawn at full strength; the ring goes round the first.
  const Json* card = nullptr;
  std::vector<Json> freeCards;
  for (const Json& c : now["board"]["cards"].items()) {
    if (c["opacity"].asInt() == 255 && c["inGrid"].asInt() == 1) {
      card = card != nullptr ? card : &c;
      freeCards.push_back(c["box"]);
    }
  }
  ASSERT_NE(card, nullptr);
  const Json cardBox = (*card)["box"];
  const std::array<int, 3> cell = {(*card)["layer"].asInt(), (*card)["row"].asInt(),
                                   (*card)["column"].asInt()};
  now = press(sim, [&cell](const Json& focus) {
    return focus.has("card") && focus["card"][0].asInt() == cell[0] && focus["card"][1].asInt() == cell[1] &&
           focus["card"][2].asInt() == cell[2];
  });
  // The ring round a card stands outside the card's glow, so it is read from there.
  checkRing(sim, cardBox, "card");
  const Colour face = commonestIn(*picture_, freeCards);
  const double againstFace = contrast(dark, face);
  EXPECT_GE(againstFace, 3.0) << "the dark band against the card's face";
  std::printf(
      "[ ring ] %dx%d contrast: light band %.2f:1 against the felt, dark band %.2f:1 against the card "
      "face (%d, %d, %d)\n",
      width, height, againstFelt, againstFace, face[0], face[1], face[2]);
}

INSTANTIATE_TEST_SUITE_P(Windows, FocusRingPicture,
                         testing::Values(std::array<int, 2>{1280, 768}, std::array<int, 2>{844, 390}),
                         [](const auto& info) {
                           return std::to_string(info.param[0]) + "x" + std::to_string(info.param[1]);
                         });

}  // namespace
}  // namespace e2e
