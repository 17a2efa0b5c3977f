#pragma once

#include <functional>
#include <istream>
#include <string>

namespace sim {

// Reads command lines of bounded length. A line is stored only up to the command limit (and a
// carriage return); a longer one is reported as soon as the limit is passed, before the rest of it
// has even arrived, and the rest is then skipped up to its newline without being kept, so an
// endless line costs neither memory nor a wait for its end.
class LineReader {
 public:
  enum class Result { Line, TooLong, End };

  explicit LineReader(std::istream& input) : input_(input) {}

  // The next line without its newline. On TooLong `onTooLong` runs first (to answer at once), then
  // the rest of the line is skipped.
  Result next(std::string& line, const std::function<void()>& onTooLong);
  // True when the input failed (a read error, not its end).
  bool failed() const { return input_.bad(); }

 private:
  std::istream& input_;
};

}  // namespace sim
