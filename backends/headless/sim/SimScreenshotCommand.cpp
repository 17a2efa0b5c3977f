/*
 * Registers the `screenshot` command, whose handler checks the file name and the process, renders
 * a frame through the backend and has the software canvas save it. The handler keeps a pointer to
 * the driver's process, which must stay valid as long as the command can run.
 */
#include "backends/headless/sim/SimScreenshotCommand.hpp"

#include "backends/headless/sim/SimDriver.hpp"
#include "engine/Director.hpp"
#include "engine/GLView.hpp"

#include "backends/sdl/SoftwareCanvas.hpp"

namespace sim {
namespace {

// The size test comes first, since a text shorter than `end` would make the subtraction wrap
// around.
bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

void addScreenshotCommand(Driver& driver) {
  SimProcess* process = &driver.process();
  driver.addCommand(
      {"screenshot", {{"FILE.png", ArgKind::Word, 0, 0, {}}}, {}, "screenshot FILE.png"},
      [process](const Command& command) {
        const std::string& file = command.args[0].text;
        // A bare ".png" has exactly 4 characters and is refused, as it names no file.
        if (!endsWith(file, ".png") || file.size() == 4) {
          return Driver::error("the file name must end in .png, not \"" + file + "\"");
        }
        if (!process->isLaunched()) {
          return Driver::error("not launched");
        }
        const engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
        const engine::Size window = process->backend().windowSize();
        const engine::DrawList& frame = process->backend().render();
        // The frame is laid out in design resolution, while the picture gets the window's size in
        // whole pixels.
        if (!sdl::saveScreenshot(frame, view->getDesignResolutionSize(), static_cast<int>(window.width),
                                 static_cast<int>(window.height), file)) {
          return Driver::error("couldn't save " + file + " (the log says why)");
        }
        return Driver::ok();
      });
}

}  // namespace sim
