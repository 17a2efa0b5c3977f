// The pictures fit where the screens put them: on each screen, no two elements that a player must
// tell apart overlap, and popup buttons sit on their panel. Positions are the game's own (design
// units, centres, the wide-screen margin of 44 units); sizes are read from the folder. And round
// things look round on the desktop's window.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/tools/AssetFolder.hpp"
#include "tools/assetgen/ImageWriters.hpp"

namespace {

constexpr double kMargin = 2 * 44;  // 2 x I5Width

struct Placed {
  const char* picture;  // a literal: a std::string here trips a false GCC warning at -O3
  double x, y;
  double scale = 1.0;
};

struct Box {
  double left, bottom, right, top;
};

Box boxOf(const Placed& p) {
  auto bytes = assetfolder::read(p.picture);
  EXPECT_TRUE(bytes.has_value()) << p.picture;
  auto size = bytes ? assetfolder::pngSize(*bytes) : std::nullopt;
  EXPECT_TRUE(size.has_value()) << p.picture;
  double w = size ? size->first / 2.0 * p.scale : 0, h = size ? size->second / 2.0 * p.scale : 0;
  return {p.x - w / 2, p.y - h / 2, p.x + w / 2, p.y + h / 2};
}

bool overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

bool inside(const Box& inner, const Box& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.bottom >= outer.bottom &&
         inner.top <= outer.top;
}

void expectApart(const std::vector<Placed>& elements) {
  for (size_t i = 0; i < elements.size(); ++i) {
    for (size_t j = i + 1; j < elements.size(); ++j) {
      EXPECT_FALSE(overlap(boxOf(elements[i]), boxOf(elements[j])))
          << elements[i].picture << " at (" << elements[i].x << ", " << elements[i].y << ") overlaps "
          << elements[j].picture << " at (" << elements[j].x << ", " << elements[j].y << ")";
    }
  }
}

TEST(ScreenLayout, TitleScreen) {
  expectApart({{"title_1.png", 514.639, 557.096},
               {"btn_play_title.png", 512, 293.444},
               {"btn_more.png", kMargin + 708.271, 63.971},
               {"btn_rate.png", 506.131, 119.154},
               {"btn_sound_on.png", 101.852 - kMargin, 136.028},
               {"btn_music_on.png", 303.992 - kMargin, 63.971}});
}

TEST(ScreenLayout, LevelSelectWithButtonsAtTheirPulse) {
  // The level buttons pulse to 1.1; they must not touch each other or the fixed elements then.
  std::vector<Placed> elements = {
      {"coin_level.png", kMargin + 819.333, 711.71}, {"level_title.png", 512, 713.728},
      {"btn_arcade.png", 99.582 - kMargin, 711.71},  {"btn_timer.png", 99.582 - kMargin, 649.592},
      {"btn_home.png", kMargin + 969, 713.728},      {"btn_next.png", kMargin + 941.097, 373.571},
      {"btn_back.png", 82.903 - kMargin, 373.571}};
  for (auto [x, y] : {std::pair{320.0, 521.0}, {720.0, 521.0}, {320.0, 231.0}, {720.0, 231.0}}) {
    elements.push_back({"level_1.png", x, y, 1.1});
  }
  expectApart(elements);
}

TEST(ScreenLayout, BoardHeadsUpDisplayInBothModes) {
  std::vector<Placed> buttons = {{"btn_shuffle.png", 40 - kMargin, 727.161},
                                 {"btn_help.png", 40 - kMargin, 627.161},
                                 {"btn_hint.png", 120 - kMargin, 727.161},
                                 {"btn_menu.png", 904 + kMargin, 727.2},
                                 {"btn_paused.png", 984 + kMargin, 727.2}};
  std::vector<Placed> arcade = buttons;
  arcade.push_back({"coin.png", 512, 727.2});
  expectApart(arcade);
  std::vector<Placed> timer = buttons;
  timer.push_back({"coin.png", 315.695 - kMargin, 727.2});
  timer.push_back({"timer.png", 708.305 + kMargin, 727.2});
  timer.push_back({"mahjong.png", 512, 727.2});
  expectApart(timer);
  // The clock's four digits (centred 712.469 to 771.469, about 16 units wide each at size 22) lie on
  // the timer badge, right of its clock face (which ends 0.84 of the badge's height from its left).
  Box badge = boxOf({"timer.png", 708.305 + kMargin, 727.2});
  EXPECT_LE(771.469 + kMargin + 8, badge.right);
  EXPECT_GE(712.469 + kMargin - 8, badge.left + (badge.top - badge.bottom) * 0.84);
}

TEST(ScreenLayout, PopupButtonsSitOnTheirPanels) {
  struct Popup {
    Placed panel;
    std::vector<Placed> buttons;
    bool buttonsOnPanel;
  };
  const std::vector<Popup> popups = {
      {{"paused_screen.png", 512, 408},
       {{"btn_resume.png", 411.999, 377.104}, {"btn_retry.png", 612.001, 377.104}},
       true},
      {{"victory_screen.png", 512, 408},
       {{"btn_next_victory.png", 512, 447.309, 0.7},
        {"btn_retry.png", 512, 317.156},
        {"btn_menu_Victory.png", 375, 317.156},
        {"btn_share.png", 667, 317.156}},
       true},
      {{"coins_screen.png", 512, 408},
       {{"btn_video.png", 512, 342.777, 0.7}, {"btn_close.png", 512, 257.305}},
       true},
      // The help panel's close button stands below the panel.
      {{"Help_screen.png", 512, 408}, {{"btn_close.png", 512, 133}}, false},
  };
  for (const Popup& popup : popups) {
    SCOPED_TRACE(popup.panel.picture);
    expectApart(popup.buttons);
    Box panel = boxOf(popup.panel);
    EXPECT_TRUE(inside(panel, {0, 0, 1024, 768})) << "the panel is on screen";
    for (const Placed& button : popup.buttons) {
      if (popup.buttonsOnPanel) {
        EXPECT_TRUE(inside(boxOf(button), panel)) << button.picture << " sits on the panel";
      } else {
        EXPECT_FALSE(overlap(boxOf(button), panel)) << button.picture << " stays clear of the panel";
      }
    }
  }
}

// On the desktop's 1280 x 768 window the 1024 x 768 design area is stretched 1.25 times across,
// and every screen squeezes itself to 0.8 of its width: a design unit is square there.
constexpr double kPixelsPerUnitAcross = 1280.0 / 1024.0 * 0.8;
constexpr double kPixelsPerUnitDown = 768.0 / 768.0;

struct Ink {
  double width = 0, height = 0;  // on the window, in pixels
};

// The box of a picture's nearly opaque pixels (soft shadows and glows left out), as the window
// shows it.
Ink opaqueInkOf(const std::string& picture) {
  auto bytes = assetfolder::read(picture);
  EXPECT_TRUE(bytes.has_value()) << picture;
  assetgen::Surface surface = bytes ? assetgen::decodePicture(*bytes) : nullptr;
  EXPECT_TRUE(surface != nullptr) << picture << " decodes";
  if (!surface)
    return {};
  std::vector<std::uint8_t> rgba = assetgen::straightRgba(surface.get());
  int w = cairo_image_surface_get_width(surface.get()), h = cairo_image_surface_get_height(surface.get());
  int left = w, right = -1, top = h, bottom = -1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (rgba[(static_cast<size_t>(y) * w + x) * 4 + 3] < 230)
        continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  EXPECT_GE(right, left) << picture << " has opaque pixels";
  const double density = 2;  // pixels per design unit
  return {(right - left + 1) / density * kPixelsPerUnitAcross,
          (bottom - top + 1) / density * kPixelsPerUnitDown};
}

TEST(ScreenShapes, RoundButtonsAreRoundOnTheDesktopWindowAndHitWhereDrawn) {
  const std::vector<std::string> buttons = {
      "btn_shuffle.png",      "btn_help.png",     "btn_hint.png",      "btn_menu.png",
      "btn_paused.png",       "btn_more.png",     "btn_rate.png",      "btn_sound_on.png",
      "btn_sound_off.png",    "btn_music_on.png", "btn_music_off.png", "btn_next.png",
      "btn_back.png",         "btn_home.png",     "btn_resume.png",    "btn_retry.png",
      "btn_menu_Victory.png", "btn_share.png",    "btn_close.png"};
  for (const std::string& picture : buttons) {
    SCOPED_TRACE(picture);
    Ink ink = opaqueInkOf(picture);
    EXPECT_NEAR(ink.width / ink.height, 1.0, 0.03)
        << "the button shows " << ink.width << " x " << ink.height << " pixels: a circle is as wide as tall";
    // The hit box is the picture: no wider than the circle and its rim, shadow and margin.
    Box box = boxOf({picture.c_str(), 0, 0});
    double boxWidth = (box.right - box.left) * kPixelsPerUnitAcross;
    EXPECT_LT(boxWidth, ink.width * 1.15)
        << "a " << boxWidth << " pixel wide hit box around a " << ink.width << " pixel wide circle";
  }
  Ink spark = opaqueInkOf("particle_spark.png");
  EXPECT_NEAR(spark.width / spark.height, 1.0, 0.03)
      << "the spark's core shows " << spark.width << " x " << spark.height << " pixels";
}

}  // namespace
