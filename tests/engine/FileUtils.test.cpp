/*
 * Checks how names resolve to full paths, how files are read, where the writable folder lands and
 * how the content density is taken from a manifest. Each test makes real files in a TempFolder and
 * points the FileUtils singleton at them, so the fixture resets that singleton before and after
 * every test. ScopedEnvironment swaps HOME and XDG_DATA_HOME for the writable folder tests, which
 * reset the singleton again once the variables are in place and before they ask for the path.
 */
#include "engine/FileUtils.hpp"

#include <stdlib.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/Log.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

using testing_support::TempFolder;

class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::FileUtils::resetInstance();
    engine::resetLog();
    // This silences standard error only; lines are still kept, and the tests read them back with
    // takeLogLines.
    engine::setLogToStderr(false);
  }
  void TearDown() override {
    engine::FileUtils::resetInstance();
    engine::setLogToStderr(true);
  }
  engine::FileUtils& files() { return engine::FileUtils::getInstance(); }
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderThenThePackagedFolder) {
  TempFolder root;
  root.write("first/both.png", "first");
  root.write("second/both.png", "second");
  root.write("second/only-second.png", "second");
  root.write("packaged/both.png", "packaged");
  root.write("packaged/only-packaged.png", "packaged");
  root.write("packaged/sub/nested.png", "nested");
  // A folder carrying a picture's name sits in the first search path, so a lookup that tested only
  // for existence would wrongly return it.
  std::filesystem::create_directories(root / "first/folder.png");

  files().setPackagedAssetPath(root / "packaged");
  // One path comes without a trailing slash and one with it; both must read back with exactly one.
  files().setSearchPaths({root / "first", root / "second/"});
  EXPECT_EQ(files().getSearchPaths(), (std::vector<std::string>{root / "first/", root / "second/"}))
      << "search paths are kept with a trailing slash";

  EXPECT_EQ(files().fullPathForFilename("both.png"), root / "first/both.png");
  EXPECT_EQ(files().fullPathForFilename("only-second.png"), root / "second/only-second.png");
  EXPECT_EQ(files().fullPathForFilename("only-packaged.png"), root / "packaged/only-packaged.png");
  EXPECT_EQ(files().fullPathForFilename("sub/nested.png"), root / "packaged/sub/nested.png");
  EXPECT_EQ(files().fullPathForFilename("missing.png"), "");
  EXPECT_EQ(files().fullPathForFilename(""), "");
  EXPECT_EQ(files().fullPathForFilename("folder.png"), "") << "a folder is not a file";

  EXPECT_EQ(files().fullPathForFilename(root / "second/both.png"), root / "second/both.png")
      << "an existing absolute name is its own full path";
  EXPECT_EQ(files().fullPathForFilename(root / "nowhere.png"), "");

  EXPECT_TRUE(files().isFileExist("only-packaged.png"));
  EXPECT_FALSE(files().isFileExist("missing.png"));
  EXPECT_TRUE(files().isDirectoryExist(root / "first"));
  EXPECT_FALSE(files().isDirectoryExist(root / "first/both.png"));

  // The same name resolved to first/ above, so the changed answer also shows that no earlier
  // result is reused once the search paths change.
  files().setSearchPaths({});
  EXPECT_EQ(files().fullPathForFilename("both.png"), root / "packaged/both.png")
      << "the packaged folder stays reachable with no search paths";
}

// A picture found in the unpacked copy keeps that path and is read when first drawn; once the copy
// has been given up, the path leads to the same name in the packaged folder, and nowhere else.
TEST_F(FileUtilsTest, APathIntoASearchPathWhoseFileHasGoneFallsBackToThePackagedFolder) {
  TempFolder root;
  const std::string packaged = root.write("packaged/title.png", "packaged");
  root.write("packaged/sub/deep.png", "deep");
  const std::string copy = root.write("copy/title.png", "copy");
  files().setPackagedAssetPath(root / "packaged");
  files().setSearchPaths({root / "copy"});
  // Confirms that the path used below is one the lookup really hands out while the copy exists,
  // before the file is removed.
  ASSERT_EQ(files().fullPathForFilename("title.png"), copy);
  std::filesystem::remove(copy);
  struct Case {
    std::string name;
    std::string expected;
  };
  // packaged/sub/deep.png and packaged/title.png both exist, so the empty answers for
  // copy/sub/deep.png and elsewhere/title.png come from the rule and not from a missing packaged
  // file.
  const Case cases[] = {
      {copy, packaged},
      {root / "copy/sub/deep.png", ""},  // only plain names inside the folder
      {root / "copy/../packaged/title.png", root / "copy/../packaged/title.png"},  // exists as it is
      {root / "copy/..", ""},
      {root / "elsewhere/title.png", ""},  // not in a search path
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files().fullPathForFilename(c.name), c.expected) << c.name;
  }
  // The two files differ in content, so reading "packaged" through the old copy's path proves
  // which one is opened.
  EXPECT_EQ(testing_support::readWholeFile(files().fullPathForFilename(copy)), "packaged");
}

TEST_F(FileUtilsTest, ARelativePackagedFolderIsTakenFromTheCurrentFolder) {
  TempFolder root;
  root.write("packaged/card.png", "card");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(root.path());
  files().setPackagedAssetPath("packaged");
  // Going back before the checks shows that "packaged" was joined to the current folder when it
  // was set, not at lookup. It also matters beyond this test, since the current folder belongs to
  // the whole process.
  std::filesystem::current_path(before);

  EXPECT_EQ(files().getPackagedAssetPath(), root / "packaged/");
  EXPECT_EQ(files().fullPathForFilename("card.png"), root / "packaged/card.png")
      << "still found after the current folder changed";
}

TEST_F(FileUtilsTest, ReadFileReturnsTheBytesOrAReason) {
  TempFolder root;
  // The length is given because a string built from the bare literal would end at the zero byte
  // and hold just "a". The zero and 0xff bytes then show that neither readFile nor readText cuts
  // or converts the data.
  const std::string binary("a\0b\xff", 4);
  root.write("data.bin", binary);
  std::filesystem::create_directories(root / "folder");
  files().setSearchPaths({root.path()});

  std::optional<std::vector<std::uint8_t>> bytes = files().readFile("data.bin");
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), binary);
  EXPECT_EQ(files().readText("data.bin").value_or(""), binary);

  root.write("empty.txt", "");
  EXPECT_TRUE(files().readFile("empty.txt").has_value()) << "an empty file is read as no bytes";

  std::string reason;
  EXPECT_FALSE(files().readFile("missing.bin", &reason).has_value());
  EXPECT_EQ(reason, "not found");
  // A folder fails as a missing file does, and the call leaves out the reason, which is optional.
  EXPECT_FALSE(files().readFile(root / "folder").has_value());
  EXPECT_TRUE(engine::takeLogLines().empty()) << "reading never logs; the caller does";
}

// Sets an environment variable for one scope, or unsets it when the value is null, and puts the
// former state back on destruction. hadOld_ keeps a variable that was unset apart from one that
// was empty. Only the pointer to the name is stored, so the name must outlive the object, as the
// string literals used here do.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    const char* old = getenv(name);
    hadOld_ = old != nullptr;
    if (hadOld_) {
      // The text is copied because the setenv or unsetenv below may invalidate the pointer getenv
      // returned.
      old_ = old;
    }
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    if (hadOld_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  bool hadOld_ = false;
  std::string old_;
};

TEST_F(FileUtilsTest, WritablePathFollowsXdgDataHomeThenHomeAndIsCreated) {
  TempFolder root;
  struct Case {
    // Tells an unset variable from an empty one, since dataHome is "" in both of those rows.
    bool set;
    std::string dataHome;
    std::string expected;
  };
  const std::string fromHome = root / "home/.local/share/velmora/";
  const Case cases[] = {
      {true, root / "xdg", root / "xdg/velmora/"},
      {true, "", fromHome},
      {false, "", fromHome},
      {true, "relative/data", fromHome},  // only an absolute XDG_DATA_HOME counts
  };
  // Declared outside the loop so that one HOME serves all the cases; setenv copies the value, so
  // the temporary string may go at once.
  ScopedEnvironment home("HOME", (root / "home").c_str());
  for (const Case& c : cases) {
    ScopedEnvironment xdg("XDG_DATA_HOME", c.set ? c.dataHome.c_str() : nullptr);
    // A fresh instance per case keeps a folder settled under the previous environment from
    // answering for this one.
    engine::FileUtils::resetInstance();
    EXPECT_EQ(files().getWritablePath(), c.expected) << "XDG_DATA_HOME=" << (c.set ? c.dataHome : "(unset)");
    EXPECT_TRUE(std::filesystem::is_directory(c.expected)) << "the writable folder is made on first use";
  }

  files().setWritablePath(root / "chosen");
  EXPECT_EQ(files().getWritablePath(), root / "chosen/");
  EXPECT_TRUE(std::filesystem::is_directory(root / "chosen"));
}

// A relative home or folder would leave the data folder to be read as a name by whatever looks a
// file up in it; it is taken from the folder the game started in.
TEST_F(FileUtilsTest, ARelativeDataFolderIsMadeAbsoluteFromTheCurrentFolder) {
  TempFolder root;
  const std::filesystem::path started = std::filesystem::current_path();
  // Changed before the path is asked for, so that "rel" and "./chosen/../data" both resolve under
  // root.
  std::filesystem::current_path(root.path());
  ScopedEnvironment xdg("XDG_DATA_HOME", nullptr);
  {
    ScopedEnvironment home("HOME", "rel");
    engine::FileUtils::resetInstance();
    EXPECT_EQ(files().getWritablePath(), root / "rel/.local/share/velmora/") << "HOME=rel";
    EXPECT_TRUE(std::filesystem::is_directory(root / "rel/.local/share/velmora"));
  }
  // The dots are folded away as well: ./chosen/../data becomes root's data/, although no chosen
  // folder was made.
  files().setWritablePath("./chosen/../data");
  EXPECT_EQ(files().getWritablePath(), root / "data/");
  EXPECT_TRUE(std::filesystem::is_directory(root / "data"));
  // The checks above are EXPECTs, which carry on after a failure, so this line is still reached.
  // An ASSERT there would return early and leave later tests in the wrong current folder.
  std::filesystem::current_path(started);
}

TEST_F(FileUtilsTest, ContentDensityComesFromThePackagedManifest) {
  TempFolder root;
  files().setPackagedAssetPath(root.path());
  EXPECT_EQ(files().getContentDensity(), 1) << "no manifest means density 1";
  EXPECT_EQ(files().getAssetManifest(), nullptr);

  root.write("manifest.txt", "velmora-assets 1\ndensity 2\nversion 00112233aabbccdd\nfile a.png\n");
  files().setPackagedAssetPath(root.path());  // a new asset folder is read again
  EXPECT_EQ(files().getContentDensity(), 2);
  ASSERT_NE(files().getAssetManifest(), nullptr);
  EXPECT_EQ(files().getAssetManifest()->version, "00112233aabbccdd");

  root.write("manifest.txt", "velmora-assets 1\ndensity two\n");
  files().setPackagedAssetPath(root.path());
  EXPECT_EQ(files().getContentDensity(), 1);
  // Asked twice on purpose: the second call must give the fallback again without logging the same
  // complaint a second time.
  EXPECT_EQ(files().getContentDensity(), 1);
  const std::vector<std::string> lines = engine::takeLogLines();
  ASSERT_EQ(lines.size(), 1u) << "a malformed manifest is logged once";
  EXPECT_EQ(lines[0], "Couldn't read " + root.path() +
                          "manifest.txt: line 2: density must be a whole number from 1 to 16");
}

}  // namespace
