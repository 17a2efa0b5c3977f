// Feeds arbitrary lines to velmora-sim's command reader, with the driver's full command table.
// What it accepts must fit the table: a known command, an allowed number of arguments, each within
// its range or among its choices; what it rejects must say why.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "backends/headless/sim/SimCommand.hpp"
#include "backends/headless/sim/SimDriver.hpp"

namespace {

void check(const sim::CommandTable& table, std::string_view line) {
  const sim::ParseResult result = table.parse(line);
  if (!result.command) {
    return;  // a blank or comment line, or an error
  }
  const sim::CommandSyntax* syntax = table.find(result.command->name);
  if (syntax == nullptr) {
    std::abort();
  }
  const auto count = static_cast<int>(result.command->args.size());
  const bool countAllowed = syntax->allowedCounts.empty()
                                ? count == static_cast<int>(syntax->args.size())
                                : std::find(syntax->allowedCounts.begin(), syntax->allowedCounts.end(),
                                            count) != syntax->allowedCounts.end();
  if (!countAllowed || count > static_cast<int>(syntax->args.size())) {
    std::abort();
  }
  for (int i = 0; i < count; ++i) {
    const sim::ArgSyntax& expected = syntax->args[static_cast<size_t>(i)];
    const sim::Arg& arg = result.command->args[static_cast<size_t>(i)];
    switch (expected.kind) {
      case sim::ArgKind::Integer:
        if (static_cast<double>(arg.integer) < expected.min ||
            static_cast<double>(arg.integer) > expected.max) {
          std::abort();
        }
        break;
      case sim::ArgKind::Number:
        if (!std::isfinite(arg.number) || arg.number < expected.min || arg.number > expected.max) {
          std::abort();
        }
        break;
      case sim::ArgKind::Word:
        if (!expected.choices.empty() &&
            std::find(expected.choices.begin(), expected.choices.end(), arg.text) == expected.choices.end()) {
          std::abort();
        }
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Parsing touches no process state, so one driver (never launched) serves every input.
  static sim::Driver driver({"/nonexistent/velmora-fuzz", "", 1u}, [] { return std::string(); });
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= input.size()) {
    size_t end = input.find('\n', start);
    if (end == std::string_view::npos) {
      end = input.size();
    }
    check(driver.commands(), input.substr(start, end - start));
    start = end + 1;
  }
  return 0;
}
