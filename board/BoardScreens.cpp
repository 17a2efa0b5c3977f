/*
 * Keeps one program-wide set of screen factories, created empty on first use and replaced whole by
 * each install.
 */
#include "board/BoardScreens.hpp"

namespace {

BoardScreens& installed() {
  static BoardScreens screens;
  return screens;
}

}  // namespace

void installBoardScreens(const BoardScreens& screens) {
  installed() = screens;
}

const BoardScreens& boardScreens() {
  return installed();
}
