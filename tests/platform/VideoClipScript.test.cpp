// The stand-in video's timeline: six pairs leave the tray one after another, the countdown shows the
// whole seconds left, and the clip ends on the reward once the tray is empty.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

#include "platform/VideoClipScript.hpp"

namespace {

using platform::ClipFrame;
using platform::clipFrameAt;

constexpr double kLength = 5.0;

TEST(VideoClipScript, PairsLeaveOneAfterAnotherAndTheRewardComesOnAnEmptyTray) {
  // The previous frame's tile count, seeded with the full tray of 12. Each frame may keep it or
  // lose two, so a tile that comes back fails, and so do two pairs leaving within one 1/60 s step.
  int before = 2 * platform::kClipPairs;
  bool rewardSeen = false;
  for (double t = 0.0; t <= kLength; t += 1.0 / 60.0) {
    const ClipFrame frame = clipFrameAt(t, kLength);
    const int tiles = static_cast<int>(frame.tiles.size());
    EXPECT_TRUE(tiles == before || tiles == before - 2) << "at " << t << " s: tiles go a pair at a time";
    EXPECT_EQ(tiles % 2, 0) << "at " << t << " s";
    int lit = 0;
    for (const platform::ClipTile& tile : frame.tiles) lit += tile.lit ? 1 : 0;
    EXPECT_TRUE(lit == 0 || lit == 2) << "at " << t << " s: one pair in play at a time";
    if (frame.rewardScale > 0.0f) {
      EXPECT_EQ(tiles, 0) << "at " << t << " s: the reward shows on an empty tray";
      rewardSeen = true;
    }
    before = tiles;
  }
  // Without this flag, a clip that never shows its reward would pass the check inside the loop.
  EXPECT_TRUE(rewardSeen);
  EXPECT_EQ(clipFrameAt(0.2, kLength).tiles.size(), 12u) << "all twelve at the start";
  // Sampled at 4.99 s, so the reward must have finished growing and the last sparks must be gone
  // before the clip runs out.
  const ClipFrame end = clipFrameAt(kLength - 0.01, kLength);
  EXPECT_TRUE(end.tiles.empty() && end.sparks.empty());
  EXPECT_FLOAT_EQ(end.rewardScale, 1.0f) << "settled at its size";
  EXPECT_FLOAT_EQ(end.rewardOpacity, 1.0f);
}

TEST(VideoClipScript, APairsTwoTilesAreAlikeAndMeetAsTheyVanish) {
  // Just before each pair goes, its two tiles are nearly on one point and nearly transparent.
  std::map<int, int> faces;
  for (const platform::ClipTile& tile : clipFrameAt(0.0, kLength).tiles) ++faces[tile.face];
  EXPECT_EQ(faces.size(), static_cast<size_t>(platform::kClipPairs));
  for (const auto& [face, count] : faces) EXPECT_EQ(count, 2) << "face " << face;

  int pairsGone = 0;
  for (double t = 0.0; t <= kLength; t += 1.0 / 120.0) {
    const ClipFrame now = clipFrameAt(t, kLength);
    const ClipFrame next = clipFrameAt(t + 1.0 / 120.0, kLength);
    // The 2 is added to the later count because sizes are unsigned: on an empty tray, 0 - 2 would
    // wrap to a huge number. Past this check the tray holds at least two tiles, which the indexing
    // below relies on.
    if (next.tiles.size() + 2 != now.tiles.size()) {
      continue;
    }
    ++pairsGone;
    const platform::ClipTile& a = now.tiles[now.tiles.size() - 2];
    const platform::ClipTile& b = now.tiles.back();
    ASSERT_TRUE(a.lit && b.lit) << "at " << t << " s: the pair in play is drawn last";
    EXPECT_EQ(a.face, b.face);
    EXPECT_LT(std::hypot(a.x - b.x, a.y - b.y), 10.0) << "at " << t << " s";
    EXPECT_LT(a.opacity, 0.1f);
    EXPECT_FALSE(next.sparks.empty()) << "sparks fly where they met";
  }
  // Two pairs leaving in one step would lower the count by four and be skipped above, leaving this
  // total short.
  EXPECT_EQ(pairsGone, platform::kClipPairs);
}

TEST(VideoClipScript, TheCountdownAndTheBarFollowTheClock) {
  // Seconds left are rounded up and held at 1: 5 - 0.99 = 4.01 shows 5, 5 - 1.01 = 3.99 shows 4,
  // and 5 - 5.0 = 0 still shows 1.
  const std::pair<double, int> table[] = {{0.0, 5},  {0.99, 5}, {1.01, 4}, {2.5, 3},
                                          {3.99, 2}, {4.5, 1},  {5.0, 1}};
  for (const auto& [t, digit] : table) {
    const ClipFrame frame = clipFrameAt(t, kLength);
    EXPECT_EQ(frame.countdown, digit) << "at " << t << " s";
    EXPECT_NEAR(frame.remaining, 1.0 - t / kLength, 1e-6) << "at " << t << " s";
  }
  EXPECT_FLOAT_EQ(clipFrameAt(0.0, kLength).fadeIn, 0.0f);
  EXPECT_FLOAT_EQ(clipFrameAt(0.5, kLength).fadeIn, 1.0f);
  // A longer clip plays the same story, stretched.
  const ClipFrame half = clipFrameAt(2.0, kLength);
  // 4 of 10 s is the same 0.4 of the clip as 2 of 5 s, so both frames must hold equally many tiles
  // and sparks.
  const ClipFrame stretched = clipFrameAt(4.0, 2 * kLength);
  EXPECT_EQ(half.tiles.size(), stretched.tiles.size());
  EXPECT_EQ(half.sparks.size(), stretched.sparks.size());
}

}  // namespace
