#include "backends/desktop/DesktopOptions.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "backends/desktop/AssetFolder.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

std::optional<desktop::DesktopOptions> parse(std::vector<const char*> args, std::string& error) {
  return desktop::parseDesktopOptions(static_cast<int>(args.size()), args.data(), error);
}

TEST(DesktopOptions, DefaultsToA1280By768Window) {
  std::string error;
  const auto options = parse({}, error);
  ASSERT_TRUE(options);
  EXPECT_EQ(options->windowWidth, 1280);
  EXPECT_EQ(options->windowHeight, 768);
  EXPECT_FALSE(options->fullscreen);
  EXPECT_FALSE(options->demo);
  EXPECT_TRUE(options->assetDir.empty());
  EXPECT_FALSE(options->level);
  EXPECT_FALSE(options->timerMode);
}

TEST(DesktopOptions, ReadsEveryOption) {
  std::string error;
  const auto options =
      parse({"--window", "800x480", "--fullscreen", "--assets", "some/folder", "--demo"}, error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->windowWidth, 800);
  EXPECT_EQ(options->windowHeight, 480);
  EXPECT_TRUE(options->fullscreen);
  EXPECT_EQ(options->assetDir, "some/folder");
  EXPECT_TRUE(options->demo);
}

TEST(DesktopOptions, ReadsALevelToOpenAndItsMode) {
  std::string error;
  const auto timed = parse({"--level", "43", "--timer"}, error);
  ASSERT_TRUE(timed) << error;
  EXPECT_EQ(timed->level, 43);
  EXPECT_TRUE(timed->timerMode);
  const auto arcade = parse({"--level", "68"}, error);
  ASSERT_TRUE(arcade) << error;
  EXPECT_EQ(arcade->level, 68);
  EXPECT_FALSE(arcade->timerMode);
  const auto none = parse({}, error);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->level, 0) << "no level: the first screen";
}

TEST(DesktopOptions, ReadsTheMeasuringOptions) {
  std::string error;
  const auto options = parse({"--seed", "4294967295", "--script", "steps.txt", "--measure-startup",
                              "--renderer", "software", "--announce", "said.txt", "--reduced-motion"},
                             error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->seed, 4294967295u);
  EXPECT_EQ(options->scriptFile, "steps.txt");
  EXPECT_TRUE(options->measureStartup);
  EXPECT_EQ(options->announceFile, "said.txt");
  EXPECT_EQ(options->renderer, desktop::RendererChoice::Software);
  EXPECT_TRUE(options->reducedMotion);
  const auto defaults = parse({}, error);
  ASSERT_TRUE(defaults);
  EXPECT_FALSE(defaults->seed) << "unseeded unless asked";
  EXPECT_FALSE(defaults->reducedMotion) << "full motion unless asked";
  EXPECT_EQ(defaults->renderer, desktop::RendererChoice::Auto);
  EXPECT_EQ(parse({"--renderer", "gpu"}, error)->renderer, desktop::RendererChoice::Gpu);
}

TEST(DesktopOptions, RefusesBadArgumentsWithAReason) {
  const std::vector<std::vector<const char*>> bad = {
      {"--window"},
      {"--window", "800"},
      {"--window", "800x"},
      {"--window", "x600"},
      {"--window", "0x600"},
      {"--window", "-8x600"},
      {"--window", "80ax600"},
      {"--window", "99999x600"},
      {"--assets"},
      {"--level"},
      {"--level", "0"},
      {"--level", "69"},
      {"--level", "4x"},
      {"--timer"},
      {"--level-editor"},
      {"--level"},
      {"--level", "0"},
      {"--level", "69"},
      {"--level", "4x"},
      {"--timer"},
      {"extra"},
      {"--seed"},
      {"--seed", "-1"},
      {"--seed", "4294967296"},
      {"--script"},
      {"--script", ""},
      {"--renderer"},
      {"--renderer", "opengl"},
      {"--announce"},
      {"--announce", ""},
  };
  for (const auto& args : bad) {
    std::string error;
    EXPECT_FALSE(parse(args, error)) << "accepted " << args[0]
                                     << (args.size() > 1 ? std::string(" ") + args[1] : "");
    EXPECT_FALSE(error.empty());
  }
}

TEST(AssetFolder, CommandLineFirstThenTheInstalledFolderThenTheBuildsFolder) {
  testing_support::TempFolder root;
  std::filesystem::create_directories(root / "bin");
  EXPECT_EQ(desktop::findAssetFolder("given", root / "bin/", "built"), "given");
  EXPECT_EQ(desktop::findAssetFolder("", root / "bin/", "built"), "built") << "nothing installed yet";
  std::filesystem::create_directories(root / "share/velmora/assets");
  EXPECT_EQ(desktop::findAssetFolder("", root / "bin/", "built"), root / "share/velmora/assets");
  EXPECT_EQ(desktop::findAssetFolder("", "", "built"), "built");
}

}  // namespace
