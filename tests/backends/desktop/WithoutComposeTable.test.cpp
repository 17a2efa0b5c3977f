#include "backends/desktop/WithoutComposeTable.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

std::optional<std::string> composeFile() {
  const char* value = std::getenv("XCOMPOSEFILE");
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

// The empty table holds only while the video system starts; the user's own setting (or none)
// comes back after it, for everything the game starts later.
TEST(WithoutComposeTableTest, PointsAtAnEmptyTableWhileItLivesAndPutsTheUsersSettingBack) {
  const std::optional<std::string> before = composeFile();
  for (const std::optional<std::string>& users :
       {std::optional<std::string>(), std::optional<std::string>("/home/a/.XCompose")}) {
    SCOPED_TRACE(users.value_or("(not set)"));
    if (users) {
      setenv("XCOMPOSEFILE", users->c_str(), 1);
    } else {
      unsetenv("XCOMPOSEFILE");
    }
    {
      const desktop::WithoutComposeTable keysOnly;
      EXPECT_EQ(composeFile(), std::optional<std::string>("/dev/null"));
    }
    EXPECT_EQ(composeFile(), users) << "as the user had it";
  }
  if (before) {
    setenv("XCOMPOSEFILE", before->c_str(), 1);
  } else {
    unsetenv("XCOMPOSEFILE");
  }
}

}  // namespace
