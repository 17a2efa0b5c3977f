/*
 * Turns a level number into a pointer into the shared layout table, with level 1 at index 0 and
 * level 68 at index 67.
 */
#include "board/LevelLayout.hpp"

#include "board/LevelLayoutTable.hpp"

const LevelLayout* levelLayout(int level) {
  if (level < 1 || level > kLevelCount) {
    return nullptr;
  }
  return &kLevelLayouts[level - 1];
}
