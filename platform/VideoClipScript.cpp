/*
 * Works out what the clip shows at a given moment, purely from the elapsed time and the length, so
 * the same inputs give the same frame. Pairs of tiles lift, slide together and fade one after
 * another, each leaving a ring of sparks, and the reward pops up at the end. Times are fractions
 * of the length, so a longer clip plays the same scene more slowly.
 */
#include "platform/VideoClipScript.hpp"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// The tray holds two rows of six; each pair is two tiles apart on it, so that they travel to meet.
struct Pair {
  int face;
  int slotA, slotB;
};
// The twelve slots, 0 to 11, are each used once, so no two resting tiles overlap.
constexpr Pair kPairs[kClipPairs] = {{4, 0, 9}, {13, 5, 7}, {22, 2, 11}, {27, 6, 3}, {39, 1, 10}, {40, 4, 8}};

constexpr float kColumnPitch = 92.0f;
constexpr float kRowPitch = 135.0f;

// Fractions of the clip's length.
constexpr double kFadeIn = 0.04;
constexpr double kFirstPair = 0.10;
// Longer than kPairLength, so one pair is gone before the next lifts. In a 5 second clip pair 0
// moves from 0.5 to 1.05 s and pair 1 starts at 1.075 s.
constexpr double kPairPitch = 0.115;
constexpr double kPairLength = 0.11;
constexpr double kSparkLength = 0.08;
constexpr double kRewardAt = 0.80;
constexpr double kRewardPop = 0.06;

// Within a pair's own time: lit and lifting, then sliding together and fading.
constexpr double kLift = 0.35;
constexpr double kSparksFrom = 0.85;
constexpr int kSparksPerPair = 8;

// Slot 9 is column 3 of row 1, so it lies 46 right of the tray's centre and 67.5 from it
// vertically.
float slotX(int slot) {
  return kClipTrayX + (static_cast<float>(slot % 6) - 2.5f) * kColumnPitch;
}

float slotY(int slot) {
  return kClipTrayY + (static_cast<float>(slot / 6) - 0.5f) * kRowPitch;
}

float lerp(float from, float to, float t) {
  return from + (to - from) * t;
}

}  // namespace

int clipPairFace(int pair) {
  return kPairs[std::clamp(pair, 0, kClipPairs - 1)].face;
}

ClipFrame clipFrameAt(double elapsed, double seconds) {
  ClipFrame frame;
  // A length of zero or less would divide by zero below.
  const double length = seconds > 0.0 ? seconds : 1.0;
  const double t = std::clamp(elapsed, 0.0, length);
  // The small subtraction keeps rounding noise from showing a whole second too long; the last
  // frame still shows 1.
  frame.countdown = std::max(1, static_cast<int>(std::ceil(length - t - 1e-6)));
  frame.remaining = static_cast<float>(1.0 - t / length);
  frame.fadeIn = static_cast<float>(std::min(1.0, t / (kFadeIn * length)));

  std::vector<ClipTile> moving;
  for (int p = 0; p < kClipPairs; ++p) {
    const Pair& pair = kPairs[p];
    const double start = (kFirstPair + kPairPitch * p) * length;
    // Below 0 the pair still rests, from 0 to 1 it moves, and from 1 on its tiles are left out.
    const double u = (t - start) / (kPairLength * length);
    const float midX = (slotX(pair.slotA) + slotX(pair.slotB)) / 2.0f;
    const float midY = (slotY(pair.slotA) + slotY(pair.slotB)) / 2.0f;
    if (u < 1.0) {
      for (int slot : {pair.slotA, pair.slotB}) {
        ClipTile tile{pair.face, slotX(slot), slotY(slot), kClipTileScale, 1.0f, false};
        if (u >= 0.0) {
          tile.lit = true;
          if (u < kLift) {
            tile.scale *= 1.0f + 0.08f * static_cast<float>(u / kLift);
          } else {
            const float k = static_cast<float>((u - kLift) / (1.0 - kLift));
            const float eased = k * k;
            tile.x = lerp(tile.x, midX, eased);
            tile.y = lerp(tile.y, midY, eased);
            // Starts at the 1.08 the lift ended on, so the size doesn't jump, and shrinks to 0.27
            // of the resting scale.
            tile.scale *= 1.08f * (1.0f - 0.75f * eased);
            tile.opacity = 1.0f - std::max(0.0f, (k - 0.5f) / 0.5f);
          }
        }
        (u >= 0.0 ? moving : frame.tiles).push_back(tile);
      }
    }
    const double s = (t - start - kSparksFrom * kPairLength * length) / (kSparkLength * length);
    if (s >= 0.0 && s < 1.0) {
      // Fast at first, then slowing: halfway through, the ring is already at 0.75 of its spread, a
      // radius of 102.5.
      const float out = 1.0f - static_cast<float>((1.0 - s) * (1.0 - s));
      for (int i = 0; i < kSparksPerPair; ++i) {
        const float angle =
            static_cast<float>(i) * 6.2831853f / kSparksPerPair + static_cast<float>(p) * 0.3f;
        const float radius = 20.0f + 110.0f * out;
        frame.sparks.push_back({midX + radius * std::cos(angle), midY + radius * std::sin(angle),
                                1.3f * (1.0f - 0.5f * static_cast<float>(s)), 1.0f - static_cast<float>(s)});
      }
    }
  }
  // The pair in play is drawn over the tiles at rest.
  frame.tiles.insert(frame.tiles.end(), moving.begin(), moving.end());

  const double r = (t - kRewardAt * length) / (kRewardPop * length);
  if (r >= 0.0) {
    // Grows past its size and settles back, as a popup does.
    const float k = static_cast<float>(std::min(1.0, r));
    // In a 5 second clip this starts at 4 s, peaks at 1.12 at 4.21 s and settles at 4.3 s.
    frame.rewardScale = k < 0.7f ? lerp(0.4f, 1.12f, k / 0.7f) : lerp(1.12f, 1.0f, (k - 0.7f) / 0.3f);
    frame.rewardOpacity = std::min(1.0f, static_cast<float>(r) * 2.0f);
  }
  return frame;
}

}  // namespace platform
