/*
 * Writes each message to the log, then hands it to the page's dialog.
 */
#include "backends/web/WebMessageBox.hpp"

#include "backends/web/WebJs.hpp"
#include "engine/Log.hpp"

namespace web {

void WebMessageBox::show(const std::string& title, const std::string& message) {
  engine::log("Message box: %s: %s", title.c_str(), message.c_str());
  velmoraMessageBox(title.c_str(), message.c_str());
}

}  // namespace web
