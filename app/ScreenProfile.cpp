/*
 * Picks the design resolution from the surface's orientation and flags four exact portrait sizes.
 */
#include "app/ScreenProfile.hpp"

ScreenProfile screenProfileFor(float width, float height) {
  ScreenProfile profile;
  // A landscape surface keeps the struct's defaults, so 1136 x 640 is not flagged although 640 x
  // 1136 is.
  if (width > height) {
    return profile;
  }
  struct PortraitSize {
    float width, height;
  };
  constexpr PortraitSize kPortraitPhones[] = {{640, 1136}, {320, 568}, {750, 1334}, {1242, 2208}};
  for (const PortraitSize& size : kPortraitPhones) {
    if (width == size.width && height == size.height) {
      profile.portraitPhone = true;
    }
  }
  profile.designWidth = 768.0f;
  profile.designHeight = 1024.0f;
  return profile;
}
