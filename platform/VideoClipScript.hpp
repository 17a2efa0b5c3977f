#pragma once

#include <vector>

// What the stand-in rewarded video shows at each moment, apart from how it is drawn: six pairs of
// tiles on a felt tray under the night sky pair off one after another (each lights up, the two
// slide together and vanish in a burst of sparks), a badge counts the seconds down, a bar empties,
// and the clip ends on "+20 coins". The pictures are the asset generator's (video_stage.jpg,
// video_countdown.png, video_reward.png) and the board's own card pictures.
//
// Positions are on the stage picture: 1280 x 768 units, y down, drawn over the whole screen.
namespace platform {

struct ClipTile {
  int face = 0;          // card_<face>.png
  float x = 0, y = 0;    // centre
  float scale = 1.0f;    // of the card picture at the stage's size (kClipTileScale at rest)
  float opacity = 1.0f;  // 0 to 1
  bool lit = false;      // shows the selection glow behind it
};

struct ClipSpark {
  float x = 0, y = 0;
  float scale = 1.0f;
  float opacity = 1.0f;
};

struct ClipFrame {
  std::vector<ClipTile> tiles;  // the tiles still on the tray, in drawing order
  std::vector<ClipSpark> sparks;
  int countdown = 0;         // the whole seconds left: 5, 4, ... 1
  float remaining = 1.0f;    // share of the clip still to play, 1 to 0 (the bar)
  float fadeIn = 1.0f;       // the whole picture's opacity as the clip opens, 0 to 1
  float rewardScale = 0.0f;  // the "+20 coins" banner; 0 while hidden
  float rewardOpacity = 0.0f;
};

inline constexpr float kClipStageWidth = 1280.0f;
inline constexpr float kClipStageHeight = 768.0f;
// The tray the generator paints on the stage.
inline constexpr float kClipTrayX = 640.0f;
inline constexpr float kClipTrayY = 420.0f;
// The countdown badge's centre and the cards' size on the stage.
inline constexpr float kClipBadgeX = 1180.0f;
inline constexpr float kClipBadgeY = 90.0f;
inline constexpr float kClipTileScale = 1.3f;
inline constexpr int kClipPairs = 6;

// The card face of pair 0 to kClipPairs - 1.
int clipPairFace(int pair);

// The frame `elapsed` seconds into a clip of `seconds`; the timeline stretches with the length.
ClipFrame clipFrameAt(double elapsed, double seconds);

}  // namespace platform
