#pragma once

#include <array>

#include "board/LevelLayout.hpp"

// The starting shapes of all levels, level 1 first, built from their pictures at compile time.
extern const std::array<LevelLayout, kLevelCount> kLevelLayouts;
