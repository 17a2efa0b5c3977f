#pragma once

#include "tools/assetgen/Draw.hpp"

// The game's colours, in one place so that every picture keeps to the same calm style.
namespace assetgen::palette {

// Tiles
inline constexpr Rgba kIvoryTop = hex(0xfdf8ec);
inline constexpr Rgba kIvoryBottom = hex(0xf1e7cf);
inline constexpr Rgba kIvorySide = hex(0xdccb9f);
inline constexpr Rgba kIvorySideDark = hex(0xc7b283);
inline constexpr Rgba kJade = hex(0x2e8a68);
inline constexpr Rgba kJadeDark = hex(0x1b5c45);
inline constexpr Rgba kTileOutline = hex(0x2a2418, 0.75);
inline constexpr Rgba kInk = hex(0x1d2433);
inline constexpr Rgba kRed = hex(0xc4262e);
inline constexpr Rgba kGreen = hex(0x1f8a4c);
inline constexpr Rgba kBlue = hex(0x1f5fae);
inline constexpr Rgba kFlowerFrame = hex(0xc8466e);
inline constexpr Rgba kSeasonFrame = hex(0x2b7fb0);

// Board and menus
inline constexpr Rgba kFelt = hex(0x0f5a3a);
inline constexpr Rgba kFeltLight = hex(0x1b7a50);
inline constexpr Rgba kFeltDark = hex(0x073422);
inline constexpr Rgba kNightTop = hex(0x0b1433);
inline constexpr Rgba kNightBottom = hex(0x2a4b85);
inline constexpr Rgba kSnow = hex(0xf4f8ff);

// Gold for coins, titles and trims
inline constexpr Rgba kGoldLight = hex(0xffe58a);
inline constexpr Rgba kGold = hex(0xf2b52c);
inline constexpr Rgba kGoldDark = hex(0xa8690f);

// Panels
inline constexpr Rgba kPanelTop = hex(0x24386b);
inline constexpr Rgba kPanelBottom = hex(0x131f42);
inline constexpr Rgba kPanelText = hex(0xf2f5ff);

// Buttons: one colour per kind of action
inline constexpr Rgba kButtonGreen = hex(0x33b05a);
inline constexpr Rgba kButtonBlue = hex(0x2f7fd6);
inline constexpr Rgba kButtonOrange = hex(0xef8a25);
inline constexpr Rgba kButtonPurple = hex(0x8a56d0);
inline constexpr Rgba kButtonRed = hex(0xde4646);
inline constexpr Rgba kButtonTeal = hex(0x1ea5a0);
inline constexpr Rgba kButtonGrey = hex(0x7d8799);

}  // namespace assetgen::palette
