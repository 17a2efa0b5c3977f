#pragma once

// The design resolution a drawing surface gets, and whether it is one of the four portrait phone
// screens that need a vertical margin. Landscape (wider than high) gets 1024 x 768; portrait and
// square get 768 x 1024.
struct ScreenProfile {
  float designWidth = 1024.0f;
  float designHeight = 768.0f;
  bool portraitPhone = false;  // exactly 640x1136, 320x568, 750x1334 or 1242x2208
};

ScreenProfile screenProfileFor(float width, float height);
