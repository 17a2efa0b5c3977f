/*
 * Checks when the installed assets are copied into the Resources folder, and what is left on disk
 * afterwards. Most tests install a set of files under a version, launch the game and inspect the
 * folder; those about a later launch call endRun in between. The stamp file ties the runs
 * together: it records the version copied, and a launch compares it with the installed one. Other
 * tests plant links, odd file types or bad names, and two of them build a ResourceUnpacker
 * directly to see its return values.
 */
#include "app/ResourceUnpacker.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/AppFixture.hpp"

namespace fs = std::filesystem;

namespace {

// The versions differ only in their last two characters, so a comparison that stopped early would
// take them for the same.
constexpr const char* kVersionA = "00000000000000aa";
constexpr const char* kVersionB = "00000000000000bb";

class ResourcesTest : public AppFixture {
 protected:
  // The trailing slash lets file names be appended directly. It also makes the system follow a
  // link at this name, so tests about the link itself use the path without it.
  std::string resources() const { return data.path() + "Resources/"; }
  std::string stamp() const {
    return testing_support::readWholeFile(resources() + ResourceUnpacker::kStampName);
  }
  std::vector<std::string> linesWith(const std::string& part) {
    std::vector<std::string> found;
    for (const std::string& line : engine::takeLogLines()) {
      if (line.find(part) != std::string::npos) {
        found.push_back(line);
      }
    }
    return found;
  }
};

TEST_F(ResourcesTest, AFreshInstallationUnpacksTheAssetsAndStampsThem) {
  installAssets(kVersionA, {{"btn.png", "picture"}, {"font.fnt", "font"}});
  launch();
  const std::vector<std::string> log = engine::takeLogLines();
  // Stops the test here if the log is too short, before log[0] reads from an empty vector.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "file not exist");
  EXPECT_NE(std::find(log.begin(), log.end(), "fullFileName1 = " + resources()), log.end());
  EXPECT_EQ(testing_support::readWholeFile(resources() + "btn.png"), "picture");
  EXPECT_EQ(testing_support::readWholeFile(resources() + "font.fnt"), "font");
  EXPECT_EQ(stamp(), std::string(kVersionA) + "\n");
  EXPECT_EQ(engine::FileUtils::getInstance().fullPathForFilename("btn.png"), resources() + "btn.png")
      << "the unpacked copy is found first";
}

TEST_F(ResourcesTest, EmptyAndLargeFilesArriveWhole) {
  // The size is 3145735 bytes, an odd number, so a copy made in blocks of any even size ends with
  // a partial block.
  std::string large(3 * 1024 * 1024 + 7, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) {
    // The second term shifts the pattern by one for each 4096 bytes: byte 0 is 0 and byte 4096 is
    // 1. Neighbouring blocks therefore differ, and a swapped or repeated one shows up.
    large[i] = static_cast<char>(i * 7 + i / 4096);
  }
  installAssets(kVersionA, {{"empty.txt", ""}, {"big.png", large}});
  launch();
  EXPECT_EQ(testing_support::readWholeFile(resources() + "empty.txt"), "");
  // Compared with == because a failing EXPECT_EQ would print both strings of 3 MiB.
  EXPECT_TRUE(testing_support::readWholeFile(resources() + "big.png") == large) << "every byte, in order";
  EXPECT_EQ(stamp(), std::string(kVersionA) + "\n");
}

TEST_F(ResourcesTest, TheSameStampLeavesTheFolderAlone) {
  installAssets(kVersionA, {{"btn.png", "picture"}});
  launch();
  endRun();
  // The edit marks the copy: if the second launch copied again, "picture" would be back.
  data.write("Resources/btn.png", "edited");
  installAssets(kVersionA, {{"btn.png", "picture"}});
  launch();
  EXPECT_TRUE(linesWith("file not exist").empty());
  EXPECT_EQ(testing_support::readWholeFile(resources() + "btn.png"), "edited") << "nothing copied";
}

TEST_F(ResourcesTest, ANewStampReplacesTheAssetsAndDropsOldOnes) {
  installAssets(kVersionA, {{"btn.png", "old"}, {"gone.png", "old"}});
  launch();
  endRun();
  // Takes the file out of the installation, while its copy from the first launch is still in
  // Resources. The second launch has to remove that copy.
  fs::remove(assets / "gone.png");
  installAssets(kVersionB, {{"btn.png", "new"}, {"added.png", "new"}});
  launch();
  // The message belongs to a missing folder; here the folder exists and only its stamp is out of
  // date.
  EXPECT_TRUE(linesWith("file not exist").empty());
  EXPECT_EQ(testing_support::readWholeFile(resources() + "btn.png"), "new");
  EXPECT_EQ(testing_support::readWholeFile(resources() + "added.png"), "new");
  EXPECT_FALSE(fs::exists(resources() + "gone.png"));
  EXPECT_EQ(stamp(), std::string(kVersionB) + "\n");
}

// The version is unchanged, but the stamp went with the folder, so the launch has to copy
// everything again.
TEST_F(ResourcesTest, AFolderRemovedLaterIsUnpackedAgain) {
  installAssets(kVersionA, {{"btn.png", "picture"}});
  launch();
  endRun();
  fs::remove_all(resources());
  installAssets(kVersionA, {{"btn.png", "picture"}});
  launch();
  // The one line is the second launch's; the one from the first launch is not in this count.
  EXPECT_EQ(linesWith("file not exist").size(), 1u);
  EXPECT_EQ(testing_support::readWholeFile(resources() + "btn.png"), "picture");
}

TEST_F(ResourcesTest, WithoutInstalledAssetsTheLaunchStillSucceeds) {
  launch();
  EXPECT_EQ(linesWith("nothing to unpack").size(), 1u);
  EXPECT_NE(engine::Director::getInstance()->getRunningScene(), nullptr);
  // The Resources folder is a search path even when nothing was unpacked into it.
  EXPECT_EQ(engine::FileUtils::getInstance().getSearchPaths(), std::vector<std::string>{resources()});
}

// What a damaged or hostile installation can hold, handed to the unpacker directly.
TEST_F(ResourcesTest, NeverCopiesANameThatLeavesTheFolderOrAnythingButARegularFile) {
  const testing_support::TempFolder outside;
  const std::string secret = outside.write("secret", "do not copy");
  assets.write("good.png", "good");
  // The link leads to a readable file, so a copy that followed it would succeed and bring the
  // outside text in.
  ASSERT_EQ(symlink(secret.c_str(), (assets / "link.png").c_str()), 0);
  // Opening a FIFO for reading normally blocks until a writer comes, so an unpacker that opened it
  // like a file could hang here.
  ASSERT_EQ(mkfifo((assets / "fifo.png").c_str(), 0600), 0);
  fs::create_directories(assets / "folder.png");
  engine::AssetManifest manifest;
  manifest.version = kVersionA;
  // One good name, then names that climb out, enter a subfolder or start with a dot, then three
  // that exist but are a link, a FIFO and a folder.
  manifest.files = {"good.png", "../escape.png", "sub/x.png", ".hidden",
                    "link.png", "fifo.png",      "folder.png"};
  const ResourceUnpacker unpacker(assets.path(), &manifest, resources());
  EXPECT_FALSE(unpacker.unpack()) << "a damaged installation is reported";
  EXPECT_EQ(testing_support::readWholeFile(resources() + "good.png"), "good")
      << "the sound files still arrive";
  for (const char* name : {"link.png", "fifo.png", "folder.png", "x.png", ".hidden"}) {
    // symlink_status looks at the entry itself, so even a dangling link left behind would be
    // found.
    EXPECT_FALSE(fs::exists(fs::symlink_status(resources() + name))) << name;
  }
  // This is where "../escape.png" would land, one level above Resources.
  EXPECT_FALSE(fs::exists(data.path() + "escape.png"));
  EXPECT_FALSE(fs::exists(resources() + ResourceUnpacker::kStampName)) << "no stamp: retried next launch";
  EXPECT_TRUE(unpacker.needsUnpacking());
}

TEST_F(ResourcesTest, ASymlinkInTheUnpackedFolderIsReplacedNotFollowed) {
  const testing_support::TempFolder outside;
  const std::string victim = outside.write("victim", "keep");
  // The folder is made by hand without a stamp, so the launch has to unpack into it with both
  // links already there. One link has the name of an asset, the other a name that isn't in the
  // installation.
  fs::create_directories(resources());
  ASSERT_EQ(symlink(victim.c_str(), (resources() + "btn.png").c_str()), 0);
  ASSERT_EQ(symlink(victim.c_str(), (resources() + "stray.png").c_str()), 0);
  installAssets(kVersionA, {{"btn.png", "picture"}});
  launch();
  EXPECT_EQ(testing_support::readWholeFile(victim), "keep");
  EXPECT_FALSE(fs::is_symlink(resources() + "btn.png"));
  EXPECT_EQ(testing_support::readWholeFile(resources() + "btn.png"), "picture");
  EXPECT_FALSE(fs::exists(fs::symlink_status(resources() + "stray.png")));
}

TEST_F(ResourcesTest, AResourcesFolderThatIsASymlinkIsReplacedByARealFolder) {
  const testing_support::TempFolder outside;
  // The stamp behind the link matches the installed version. A check that followed the link would
  // find the copy up to date and leave the link in place.
  outside.write(std::string(ResourceUnpacker::kStampName), std::string(kVersionA) + "\n");
  outside.write("mine.txt", "keep");
  ASSERT_EQ(symlink(outside.path().c_str(), (data.path() + "Resources").c_str()), 0);
  installAssets(kVersionA, {{"btn.png", "picture"}});
  launch();
  EXPECT_FALSE(fs::is_symlink(data.path() + "Resources"));
  EXPECT_EQ(testing_support::readWholeFile(resources() + "btn.png"), "picture");
  EXPECT_EQ(testing_support::readWholeFile(outside / "mine.txt"), "keep");
  // The new copy went into the real folder, not through the old link.
  EXPECT_FALSE(fs::exists(outside / "btn.png"));
}

// Giving up the copy removes the stamp and the files, never anything through a link, and leaves
// a folder someone put inside it.
TEST_F(ResourcesTest, GivingUpTheCopyRemovesItsFilesAndNothingElse) {
  const testing_support::TempFolder outside;
  const std::string victim = outside.write("victim", "keep");
  installAssets(kVersionA, {{"btn.png", "picture"}});
  launch();
  const ResourceUnpacker unpacker(engine::FileUtils::getInstance().getPackagedAssetPath(),
                                  engine::FileUtils::getInstance().getAssetManifest(), resources());
  // The launch must have left a complete copy, otherwise giving it up would prove nothing.
  ASSERT_FALSE(unpacker.needsUnpacking());
  ASSERT_EQ(symlink(victim.c_str(), (resources() + "link.png").c_str()), 0);
  // The folder isn't empty, so it survives along with Resources around it, and giveUp still
  // reports success.
  fs::create_directories(resources() + "mine/inside");
  EXPECT_TRUE(unpacker.giveUp());
  EXPECT_FALSE(fs::exists(resources() + "btn.png"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(resources() + "link.png")));
  EXPECT_TRUE(fs::is_directory(resources() + "mine/inside"));
  EXPECT_EQ(testing_support::readWholeFile(victim), "keep");
  EXPECT_TRUE(unpacker.needsUnpacking()) << "without its stamp the copy is made again when there is room";
  // With the copy gone, the same lookup falls back to the installed file.
  EXPECT_EQ(engine::FileUtils::getInstance().fullPathForFilename("btn.png"),
            engine::FileUtils::getInstance().getPackagedAssetPath() + "btn.png");

  // Second half: the whole copy is replaced by a link to a folder with a file in it. The link has
  // to go and the file behind it has to stay.
  fs::remove_all(resources());
  ASSERT_EQ(symlink(outside.path().c_str(), (data.path() + "Resources").c_str()), 0);
  EXPECT_TRUE(unpacker.giveUp()) << "a link in the copy's place is removed";
  EXPECT_FALSE(fs::exists(fs::symlink_status(data.path() + "Resources")));
  EXPECT_EQ(testing_support::readWholeFile(victim), "keep");
  EXPECT_FALSE(unpacker.giveUp()) << "nothing left to give up";
}

// The good entry comes before the bad one, so an unpacker that copied while reading the manifest
// would already have written btn.png when it met "../x". Neither may appear.
TEST_F(ResourcesTest, AHostileManifestIsRejectedAsAWhole) {
  assets.write("btn.png", "picture");
  assets.write("manifest.txt",
               "velmora-assets 1\ndensity 1\nversion 00000000000000aa\nfile btn.png\nfile ../x\n");
  engine::FileUtils::getInstance().setPackagedAssetPath(assets.path());
  launch();
  EXPECT_FALSE(fs::exists(resources() + "btn.png"));
  EXPECT_FALSE(fs::exists(data.path() + "x"));
}

}  // namespace
