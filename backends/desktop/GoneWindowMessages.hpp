#pragma once

namespace desktop {

// Makes X's report of a message sent to a window that no longer exists (BadWindow on SendEvent) a
// harmless one, where Xlib's default handler would end the game with status 1. SDL wakes its own
// event wait by sending a message to the game's window on a second connection to the server; one
// sent while the last key is handled (Ctrl+Q) can reach the server after the window has closed, and
// its error comes back as SDL shuts its video down, after the settings were saved. Every other X
// error still goes to the handler there was before. Call once, before SDL's video starts: SDL keeps
// the handler it finds and puts it back before it closes its connections, which is when that error
// comes. Where there is no X library it does nothing.
void ignoreMessagesToGoneWindows();

}  // namespace desktop
