// The pictures fit where the screens put them: on each screen, no two elements that a player must
// tell apart overlap, and popup buttons sit on their panel. Positions are the game's own (design
// units, centres, the wide-screen margin of 44 units); sizes are read from the folder.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/tools/AssetFolder.hpp"

namespace {

constexpr double kMargin = 2 * 44;  // 2 x I5Width

struct Placed {
  std::string picture;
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

}  // namespace
