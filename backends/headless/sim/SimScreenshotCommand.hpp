#pragma once

namespace sim {

class Driver;

// `screenshot FILE.png`: draws the current frame with the software renderer, at the window's size,
// and saves it as a PNG file.
void addScreenshotCommand(Driver& driver);

}  // namespace sim
