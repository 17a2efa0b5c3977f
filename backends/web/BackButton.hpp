#pragma once

namespace web {

// Gives the browser's Back button (and a phone's back gesture) the back key's meaning while the
// game runs, instead of leaving the page: the page keeps one history entry of its own above the
// one it was opened with, and Back taking it away becomes the back key. Where the game would end
// on the back key (the title screen), the page goes back as the browser would have.
void installBackButton();

}  // namespace web
