#include "backends/headless/sim/SimLineReader.hpp"

#include <limits>

#include "backends/headless/sim/SimCommand.hpp"

namespace sim {

LineReader::Result LineReader::next(std::string& line, const std::function<void()>& onTooLong) {
  // Room for a line at the limit, its carriage return and one character more: a line that fills
  // all of it is longer than any command may be.
  constexpr std::streamsize kRoom = CommandTable::kMaxLineLength + 2;
  line.assign(static_cast<size_t>(kRoom) + 1, '\0');
  input_.getline(line.data(), kRoom + 1);
  const std::streamsize got = input_.gcount();
  if (input_.bad() || (got == 0 && input_.eof())) {
    line.clear();
    return Result::End;
  }
  if (input_.fail() && !input_.eof()) {
    // getline stored kRoom characters and met no newline.
    line.clear();
    input_.clear();
    if (onTooLong) {
      onTooLong();
    }
    input_.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    return Result::TooLong;
  }
  // The last line may end without a newline; the newline, when there was one, was counted.
  const bool endedWithNewline = !input_.eof();
  line.resize(static_cast<size_t>(got) - (endedWithNewline ? 1 : 0));
  input_.clear(input_.rdstate() & std::ios::eofbit);
  return Result::Line;
}

}  // namespace sim
