#pragma once

#include <optional>
#include <string>

namespace desktop {

// While it lives, X's built-in input method, which SDL opens with the video system, reads an
// empty table of compose sequences instead of the locale's (thousands of lines parsed at every
// start, about a tenth of the launch): the game takes keys, never text, so composed characters
// are of no use to it, and keys arrive as before. XCOMPOSEFILE is put back as it was when this
// goes, so that what the game starts later (the browser, for a link) composes as the user set up.
class WithoutComposeTable {
 public:
  WithoutComposeTable();
  ~WithoutComposeTable();
  WithoutComposeTable(const WithoutComposeTable&) = delete;
  WithoutComposeTable& operator=(const WithoutComposeTable&) = delete;

 private:
  std::optional<std::string> saved_;
};

}  // namespace desktop
