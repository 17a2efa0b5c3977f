/*
 * Splits the text at its own line breaks and refills each paragraph word by word, measuring in
 * bytes; runs of spaces shrink to one, and blank lines stay.
 */
#include "backends/sdl/MessageBoxText.hpp"

namespace sdl {
namespace {

void appendWrappedParagraph(std::string_view paragraph, std::size_t lineLength, std::string& out) {
  std::size_t lineUsed = 0;
  while (!paragraph.empty()) {
    const std::size_t space = paragraph.find(' ');
    const std::string_view word = paragraph.substr(0, space);
    paragraph = space == std::string_view::npos ? std::string_view() : paragraph.substr(space + 1);
    if (word.empty()) {
      continue;  // spaces that ran together
    }
    // The 1 is the joining space: at lineLength 10, "hello" and "world" need 5 + 1 + 5 = 11, so
    // the line breaks.
    if (lineUsed > 0 && lineUsed + 1 + word.size() > lineLength) {
      out += '\n';
      lineUsed = 0;
    } else if (lineUsed > 0) {
      out += ' ';
      ++lineUsed;
    }
    out += word;
    lineUsed += word.size();
  }
}

}  // namespace

std::string wrapForMessageBox(std::string_view text, std::size_t lineLength) {
  std::string out;
  out.reserve(text.size());
  while (true) {
    const std::size_t end = text.find('\n');
    appendWrappedParagraph(text.substr(0, end), lineLength, out);
    if (end == std::string_view::npos) {
      return out;
    }
    out += '\n';
    // After a final line break this leaves an empty text, and the next pass adds nothing and
    // returns.
    text = text.substr(end + 1);
  }
}

}  // namespace sdl
