/*
 * Points XCOMPOSEFILE at an empty file for the object's lifetime.
 */
#include "backends/desktop/WithoutComposeTable.hpp"

#include <cstdlib>

namespace desktop {
namespace {

constexpr const char* kComposeFile = "XCOMPOSEFILE";

}  // namespace

WithoutComposeTable::WithoutComposeTable() {
  // Copied, since setenv may invalidate getenv's pointer; an unset variable leaves saved_ without
  // a value.
  if (const char* value = std::getenv(kComposeFile)) {
    saved_ = value;
  }
  setenv(kComposeFile, "/dev/null", 1);
}

WithoutComposeTable::~WithoutComposeTable() {
  if (saved_) {
    setenv(kComposeFile, saved_->c_str(), 1);
  } else {
    unsetenv(kComposeFile);
  }
}

}  // namespace desktop
