/*
 * Checks two steps a desktop launch depends on: turning command-line words into options, and
 * finding the folder that holds the game's assets. The parsing tests pass word lists through one
 * small helper and look at the optional it returns; a refused list must give an empty optional and
 * a reason in the error string. The asset tests build a small install or build tree in a temporary
 * folder, run the search from its bin folder, and compare the folder found, the places looked in
 * and the message made from them.
 */
#include "backends/desktop/DesktopOptions.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "backends/desktop/AssetFolder.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

// The list holds only the options, without a program name in front, so the parser must read from
// index 0. With an empty list the count is 0 and data() may be null, so the parser must not read
// through it.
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
  // 68 is the highest level accepted: the refusal test below expects 69 to fail.
  const auto arcade = parse({"--level", "68"}, error);
  ASSERT_TRUE(arcade) << error;
  EXPECT_EQ(arcade->level, 68);
  EXPECT_FALSE(arcade->timerMode);
  const auto none = parse({}, error);
  ASSERT_TRUE(none);
  // 0 is the stored value for "no level given", which is why "--level 0" has to be refused on the
  // command line.
  EXPECT_EQ(none->level, 0) << "no level: the first screen";
}

TEST(DesktopOptions, ReadsTheMeasuringOptions) {
  std::string error;
  const auto options = parse({"--seed", "4294967295", "--script", "steps.txt", "--measure-startup",
                              "--renderer", "software", "--announce", "said.txt", "--reduced-motion"},
                             error);
  ASSERT_TRUE(options) << error;
  // 4294967295 is 2^32 - 1, the largest 32-bit seed; one more is refused below, not wrapped round
  // to 0.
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
  // The rows cover a missing value, half a size, zero, negative and oversized numbers, letters
  // after digits, an empty file name, --timer without a level, and --level-editor, which must not
  // pass as --level.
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
    // A fresh string for each row, so a reason left by an earlier row can't satisfy the check
    // below.
    std::string error;
    EXPECT_FALSE(parse(args, error)) << "accepted " << args[0]
                                     << (args.size() > 1 ? std::string(" ") + args[1] : "");
    EXPECT_FALSE(error.empty());
  }
}

// An installed program finds the install's data folder relative to itself; one in the build tree,
// the link to the build's assets beside it. A folder without the asset manifest (an emptied
// install, a link to nothing) does not count, and when nothing counts the player hears where the
// game looked.
TEST(AssetFolder, TheInstalledFolderThenTheBuildTreesLinkEachOnlyWithAManifest) {
  // Joined to the root's bin folder this leads to share/games/velmora under the root; the expected
  // paths hold no "..", so the search must return them tidied.
  constexpr const char* kFromProgram = "../share/games/velmora";
  struct Case {
    const char* name;
    bool installed;
    bool installedManifest;
    const char* link;   // what the link beside the program points at, or null for none
    const char* found;  // relative to the root, or empty for none
  };
  const Case cases[] = {
      {"nothing anywhere", false, false, nullptr, ""},
      {"an installed folder without its manifest", true, false, nullptr, ""},
      {"installed", true, true, nullptr, "share/games/velmora"},
      {"the build tree", false, false, "built", "bin/assets"},
      {"a link to nothing", false, false, "gone", ""},
      {"installed over a build tree's link", true, true, "built", "share/games/velmora"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempFolder root;
    std::filesystem::create_directories(root / "bin");
    // Written in every case, yet reachable only through the link: "nothing anywhere" must still
    // find nothing.
    root.write("built/manifest.txt", "velmora-assets 1\n");
    if (c.installed) {
      std::filesystem::create_directories(root / "share/games/velmora");
    }
    if (c.installedManifest) {
      root.write("share/games/velmora/manifest.txt", "velmora-assets 1\n");
    }
    if (c.link != nullptr) {
      // Making a symlink doesn't need its target to exist, so "gone" gives a dangling link.
      std::filesystem::create_directory_symlink(root / c.link, root / "bin/assets");
    }
    const desktop::AssetSearch search = desktop::findAssetFolder(root / "bin/", kFromProgram);
    // For the build tree the expected result is the link's own path, bin/assets, not the built
    // folder it points to.
    EXPECT_EQ(search.folder, *c.found != '\0' ? root / c.found : "");
    if (search.folder.empty()) {
      // The order matters: the installed folder is tried first, then the link, and the message
      // names them in that order.
      EXPECT_EQ(search.looked, (std::vector<std::string>{root / "share/games/velmora", root / "bin/assets"}));
      EXPECT_EQ(desktop::assetsNotFoundMessage(search),
                "can't find the game's assets: no manifest.txt in " + root / "share/games/velmora" + " or " +
                    root / "bin/assets" + " (name the asset folder with --assets DIR)");
    }
  }
}

// With an empty program folder there is nothing to resolve the relative path against, so no place
// is listed and the message gives that reason instead of naming folders.
TEST(AssetFolder, AProgramThatDoesNotKnowItsFolderLooksNowhereAndSaysSo) {
  const desktop::AssetSearch search = desktop::findAssetFolder("", "../share/games/velmora");
  EXPECT_TRUE(search.folder.empty());
  EXPECT_TRUE(search.looked.empty());
  EXPECT_EQ(desktop::assetsNotFoundMessage(search),
            "can't find the game's assets: the program's own folder is unknown (name the asset folder with "
            "--assets DIR)");
}

}  // namespace
