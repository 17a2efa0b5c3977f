/*
 * Checks how the settings store keeps booleans and integers as checksummed text, and what it does
 * when reading or writing that text fails. open() builds a new store on the same path, which reads
 * the file as a restart of the game would, so tests flush one store and look at the result through
 * another. takeLogLines() hands over the log lines gathered so far and empties the list, which
 * lets a test see that a failure is reported once. Damaged content is moved aside and saving goes
 * on, while a file that can't be read is left alone and blocks saving for that store. The later
 * tests make real writes fail through permissions, a file size limit and SIGKILL.
 */
#include "engine/SettingsStore.hpp"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/FileSettingsBackend.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "engine/MemorySettingsBackend.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::readWholeFile;
using testing_support::TempFolder;

class SettingsStoreTest : public ::testing::Test {
 protected:
  // Tests compare the log with exact lists of lines, so what an earlier test logged has to be gone
  // before the first store opens.
  void SetUp() override {
    engine::resetLog();
    engine::setLogToStderr(false);
  }
  // Both singletons outlive a test. Left in place, they would carry this test's values and its
  // temporary folder over into the next one.
  void TearDown() override {
    engine::SettingsStore::resetInstance();
    engine::FileUtils::resetInstance();
    engine::setLogToStderr(true);
  }

  // The stores share nothing but the file. A test may hold one with unsaved changes and open a
  // second beside it to see what is really on disk.
  std::unique_ptr<engine::SettingsStore> open() const {
    return std::make_unique<engine::SettingsStore>(std::make_unique<engine::FileSettingsBackend>(path()));
  }
  std::string path() const { return folder / "settings.txt"; }

  TempFolder folder;
};

// The settings file's checksum, so tests can write damaged files that still pass it.
std::string withSum(const std::string& text) {
  // The sum covers the header and the value lines with their newlines, but not its own line.
  // `text` must therefore end in a newline, or "sum" would run on from the last value.
  return text + "sum " + engine::SettingsStore::checksum(text) + "\n";
}

// Files already on players' machines carry this checksum: it must never change.
TEST(SettingsChecksum, IsTheFnv1aHashOfTheBytesInEightHexDigits) {
  EXPECT_EQ(engine::SettingsStore::checksum(""), "811c9dc5");
  // A real settings text also fixes the order of the steps: FNV-1a mixes a byte in before it
  // multiplies, and the older FNV-1, which multiplies first, would give another result here.
  EXPECT_EQ(engine::SettingsStore::checksum("velmora-settings 1\nb ForFirstTime 1\ni TotaleCoins 120\n"),
            "e2b0d1c0");
}

TEST_F(SettingsStoreTest, ValuesSurviveAFlushAndAbsentKeysReadFalseOrZero) {
  {
    std::unique_ptr<engine::SettingsStore> store = open();
    EXPECT_FALSE(store->getBoolForKey("ForFirstTime"));
    EXPECT_EQ(store->getIntegerForKey("TotaleCoins"), 0);
    EXPECT_EQ(store->getIntegerForKey("TotaleCoins", 7), 7) << "an absent key reads the given default";
    store->setBoolForKey("ForFirstTime", true);
    store->setIntegerForKey("TotaleCoins", 100);
    // The ends of the int range must survive the trip through text. One more than the highest,
    // 2147483648, is damage in the cases further down.
    store->setIntegerForKey("Lowest", INT_MIN);
    store->setIntegerForKey("Highest", INT_MAX);
    store->setBoolForKey("Off", false);
    EXPECT_FALSE(fs::exists(path())) << "writes stay in memory until flush";
    EXPECT_TRUE(store->flush());
  }
  // The lines stand in key order, with booleans and integers mixed, and not in the order of the
  // set calls above. Equal values thus give equal bytes whatever order the game set them in.
  EXPECT_EQ(readWholeFile(path()), withSum("velmora-settings 1\n"
                                           "b ForFirstTime 1\n"
                                           "i Highest 2147483647\n"
                                           "i Lowest -2147483648\n"
                                           "b Off 0\n"
                                           "i TotaleCoins 100\n"));

  std::unique_ptr<engine::SettingsStore> store = open();
  EXPECT_TRUE(store->getBoolForKey("ForFirstTime"));
  EXPECT_EQ(store->getIntegerForKey("TotaleCoins"), 100);
  EXPECT_EQ(store->getIntegerForKey("Lowest"), INT_MIN);
  EXPECT_EQ(store->getIntegerForKey("Highest"), INT_MAX);
  EXPECT_FALSE(store->getBoolForKey("Off", true)) << "a stored false is not absent";
  EXPECT_FALSE(store->getBoolForKey("Missing"));
  EXPECT_EQ(store->getIntegerForKey("ForFirstTime"), 1) << "a boolean reads as 1 through the integer call";

  store->setIntegerForKey("TotaleCoins", 80);
  EXPECT_EQ(open()->getIntegerForKey("TotaleCoins"), 100) << "an unflushed write is not on disk";
  EXPECT_TRUE(store->flush());
  EXPECT_EQ(open()->getIntegerForKey("TotaleCoins"), 80);
  // This also covers the very first open(): a missing file is a normal first start and logs
  // nothing.
  EXPECT_TRUE(engine::takeLogLines().empty());
}

TEST_F(SettingsStoreTest, TheProcessWideStoreKeepsSettingsTxtInTheWritablePath) {
  engine::FileUtils::getInstance().setWritablePath(folder / "data");
  engine::SettingsStore::getInstance().setIntegerForKey("TotaleCoins", 120);
  EXPECT_TRUE(engine::SettingsStore::getInstance().flush());
  // Dropping the instance makes the next getInstance() build a new store, so the 120 below has to
  // come from the file and not from memory.
  engine::SettingsStore::resetInstance();
  EXPECT_EQ(engine::SettingsStore::getInstance().getIntegerForKey("TotaleCoins"), 120);
  EXPECT_TRUE(fs::is_regular_file(folder / "data/settings.txt"));
}

// `reason` is compared word for word as part of the whole log line, so rewording a message in the
// store means changing its case here too.
struct DamagedFile {
  const char* what;
  std::string content;
  std::string reason;  // the part of the log line that says what is wrong
};

// GoogleTest finds this through the type's namespace and uses it to print the parameter. Without
// it a failure would dump the struct as raw bytes.
void PrintTo(const DamagedFile& file, std::ostream* out) {
  *out << file.what;
}

// Joins the fixture's folder and open() with GetParam(), so a case runs with the same setup and
// cleanup as the plain tests.
class SettingsStoreDamagedFile : public SettingsStoreTest,
                                 public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(SettingsStoreDamagedFile, IsLoggedMovedAsideAndTheStoreStartsEmpty) {
  const DamagedFile& damaged = GetParam();
  folder.write("settings.txt", damaged.content);
  std::unique_ptr<engine::SettingsStore> store = open();

  EXPECT_EQ(store->getIntegerForKey("TotaleCoins"), 0) << damaged.what;
  EXPECT_FALSE(store->getBoolForKey("ForFirstTime")) << damaged.what;
  // The kept name follows folder.path() with no separator between them, so this text relies on
  // that path ending in a slash.
  EXPECT_EQ(engine::takeLogLines(),
            (std::vector<std::string>{"Settings " + path() + ": it is damaged (" + damaged.reason +
                                      "); kept it as " + folder.path() +
                                      "settings.corrupt-1 and started from defaults"}));
  EXPECT_FALSE(fs::exists(path()));
  EXPECT_EQ(readWholeFile(folder / "settings.corrupt-1"), damaged.content)
      << "the damaged copy is kept as it was";

  // Moving the damaged file away has freed its name, so saving works again at once. The kept copy
  // is read a second time because this save must not touch it.
  store->setIntegerForKey("TotaleCoins", 100);
  EXPECT_TRUE(store->flush());
  EXPECT_EQ(open()->getIntegerForKey("TotaleCoins"), 100);
  EXPECT_EQ(readWholeFile(folder / "settings.corrupt-1"), damaged.content);
}

// Base for the cases that need a whole file with something wrong. Cutting 3 characters takes the
// newline and two of the eight hex digits; the changed digit case puts this sum line under a text
// that says 900 instead of 100.
const std::string kGood = withSum("velmora-settings 1\nb ForFirstTime 1\ni TotaleCoins 100\n");

// Cases built with withSum() carry a matching checksum, so the refusal has to come from the line
// itself and not from the sum. The binary case passes its length, 10, because its last two bytes
// are zeros, at which a plain C string would end. Tests are named by index since GoogleTest takes
// only letters, digits and underscores in names, and `what` has spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsStoreDamagedFile,
    ::testing::ValuesIn(std::vector<DamagedFile>{
        {"empty file", "", "the file is empty"},
        {"cut short inside the sum line", kGood.substr(0, kGood.size() - 3), "the last line is incomplete"},
        {"cut short after a value", "velmora-settings 1\nb ForFirstTime 1\n",
         "line 2: expected \"sum <checksum>\" as the last line"},
        {"a changed digit",
         "velmora-settings 1\nb ForFirstTime 1\ni TotaleCoins 900\n" + kGood.substr(kGood.find("sum")),
         "the checksum does not match the content"},
        {"other header", withSum("velmora-settings 2\ni TotaleCoins 100\n"),
         "line 1: expected the header \"velmora-settings 1\""},
        {"binary junk", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "the last line is incomplete"},
        {"unknown kind", withSum("velmora-settings 1\ns Name text\n"),
         "line 2: expected \"b KEY 0|1\" or \"i KEY NUMBER\""},
        {"boolean out of range", withSum("velmora-settings 1\nb ForFirstTime 2\n"),
         "line 2: expected \"b KEY 0|1\" or \"i KEY NUMBER\""},
        {"integer too large", withSum("velmora-settings 1\ni TotaleCoins 2147483648\n"),
         "line 2: expected \"b KEY 0|1\" or \"i KEY NUMBER\""},
        {"key with a space", withSum("velmora-settings 1\ni Totale Coins 1\n"),
         "line 2: expected \"b KEY 0|1\" or \"i KEY NUMBER\""},
        {"repeated key", withSum("velmora-settings 1\ni TotaleCoins 1\ni TotaleCoins 2\n"),
         "line 3: the key appears twice"},
    }),
    [](const ::testing::TestParamInfo<DamagedFile>& info) { return "case" + std::to_string(info.index); });

// Just over the limit, and far over it (a sparse file: nothing of it may be read).
TEST_F(SettingsStoreTest, AFileLargerThanAnySettingsTextIsDamageAndIsNotRead) {
  // The first size is 65537 bytes, one over the limit; the second is 1 GiB.
  for (const std::uintmax_t size : {std::uintmax_t{64 * 1024 + 1}, std::uintmax_t{1} << 30}) {
    SCOPED_TRACE(size);
    folder.write("settings.txt", std::string(64 * 1024 + 1, '\n'));
    // Does nothing for the first size. For the second it stretches the file with a hole, so the
    // test needs neither the disk space nor the time to write 1 GiB.
    fs::resize_file(path(), size);
    std::unique_ptr<engine::SettingsStore> store = open();
    EXPECT_EQ(
        engine::takeLogLines(),
        (std::vector<std::string>{"Settings " + path() + ": it is damaged (larger than 64 KiB); kept it as " +
                                  folder.path() + "settings.corrupt-1 and started from defaults"}));
    EXPECT_EQ(fs::file_size(folder / "settings.corrupt-1"), size) << "kept as it was";
    store->setIntegerForKey("TotaleCoins", 100);
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(open()->getIntegerForKey("TotaleCoins"), 100);
    // With both files gone the next round starts from an empty folder, and its damaged copy gets
    // the number 1 again.
    fs::remove(folder / "settings.corrupt-1");
    fs::remove(path());
  }
}

// What stands at the file's name but cannot be read is not damage: it may be whole (a folder
// mounted late, too many files open for a moment), so it is left where it is and never written
// over in this run, while the game plays with the defaults in memory.
struct UnreadableCase {
  const char* what;
  std::function<void(const std::string& path)> make;
  std::string reason;
  std::function<void()> undo = [] {};  // once the store has tried to read
};

TEST_F(SettingsStoreTest, ACopyThatCannotBeReadIsLoggedLeftAloneAndNeverWrittenOver) {
  rlimit savedFiles{};
  // Kept for the whole test: the last case lowers this limit and its undo puts it back, both
  // through a reference to this variable.
  getrlimit(RLIMIT_NOFILE, &savedFiles);
  // Opening a FIFO to read normally waits for a writer, and /dev/zero has no end. A store that
  // read before looking at what kind of file it has would hang on these two instead of failing.
  const std::vector<UnreadableCase> cases = {
      {"a folder", [](const std::string& at) { fs::create_directories(at); }, "a folder, not a regular file"},
      {"a FIFO", [](const std::string& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); },
       "a FIFO, not a regular file"},
      {"a link to /dev/zero", [](const std::string& at) { fs::create_symlink("/dev/zero", at); },
       "a device, not a regular file"},
      {"too many open files",
       [&savedFiles](const std::string& at) {
         // Written before the limit drops, since this needs a descriptor itself. The content is
         // whole, so the store faces a good file that it can't open just now.
         std::ofstream(at) << kGood;
         rlimit none = savedFiles;
         // Lowers the soft limit alone. The hard limit stays, so undo may raise the soft one again
         // without special rights.
         none.rlim_cur = 0;
         ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
       },
       "Too many open files", [&savedFiles] { setrlimit(RLIMIT_NOFILE, &savedFiles); }},
  };
  for (const UnreadableCase& unreadable : cases) {
    SCOPED_TRACE(unreadable.what);
    unreadable.make(path());
    // symlink_status() looks at the link itself. A status that follows links would report the
    // device behind it, and a replaced link could go unnoticed.
    const fs::file_status before = fs::symlink_status(path());
    std::unique_ptr<engine::SettingsStore> store = open();
    // The store has done its reading by the time open() returns. From here on the file in the last
    // case could be opened again, yet the flushes below must still be refused: the failed read
    // counts for as long as this store lives.
    unreadable.undo();
    EXPECT_EQ(engine::takeLogLines(),
              (std::vector<std::string>{"Settings " + path() + ": it can't be read (" + unreadable.reason +
                                        "); playing with the defaults, and it will not be written over"}));
    EXPECT_EQ(store->getIntegerForKey("TotaleCoins"), 0);
    store->setIntegerForKey("TotaleCoins", 100);
    EXPECT_FALSE(store->flush());
    // The second refusal adds no log line; the list below holds one line for both flushes.
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(store->getIntegerForKey("TotaleCoins"), 100) << "the game plays on with the value in memory";
    EXPECT_EQ(engine::takeLogLines(),
              (std::vector<std::string>{"Couldn't save the settings to " + path() +
                                        ": it could not be read at the start, so it is not written over"}));
    EXPECT_EQ(fs::symlink_status(path()).type(), before.type()) << "what was there is still there";
    EXPECT_FALSE(fs::exists(folder / "settings.corrupt-1")) << "nothing was moved aside";
    fs::remove_all(path());
  }
  // The refusal belonged to the earlier store objects. With the name free again, a new store
  // starts quietly, as on a first run.
  const std::unique_ptr<engine::SettingsStore> reread = open();
  EXPECT_TRUE(engine::takeLogLines().empty());
}

// A link planted where the game writes: at the old temporary name, or in place of the file
// itself. The text that points at must come out unchanged, whatever the game saves.
TEST_F(SettingsStoreTest, NothingIsEverWrittenThroughALinkInTheFolder) {
  const std::string victim = folder.write("elsewhere/precious.txt", kGood);
  for (const char* linkName : {"settings.txt.tmp", "settings.txt"}) {
    SCOPED_TRACE(linkName);
    // In the first round the link sits at a temporary name and there are no settings yet. In the
    // second it stands where the settings belong: reading through it is fine, but the save must
    // put a new file in place of the link, not follow it.
    fs::create_symlink(victim, folder / linkName);
    std::unique_ptr<engine::SettingsStore> store = open();
    store->setIntegerForKey("TotaleCoins", 180);
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(readWholeFile(victim), kGood) << "the file the link points at is untouched";
    EXPECT_FALSE(fs::is_symlink(path())) << "the settings are a file of their own now";
    EXPECT_EQ(fs::status(path()).permissions(), fs::perms::owner_read | fs::perms::owner_write)
        << "readable by the user alone";
    EXPECT_EQ(open()->getIntegerForKey("TotaleCoins"), 180);
    // Frees the name, or making the second round's link would fail on the file that the first
    // round saved.
    fs::remove(path());
  }
  EXPECT_FALSE(fs::exists(folder / "settings.txt.tmp")) << "the planted link is removed at the start";
}

// A temporary is of a fresh name every time, so nothing at an old or planted name stops a save; a
// temporary left by a killed run goes at the next start. A folder is not ours and stays.
TEST_F(SettingsStoreTest, LeftoversAtTemporaryNamesNeitherStopASaveNorStay) {
  fs::create_directories(folder / "settings.txt.tmp");
  // Has the form of the store's own temporaries, the settings name plus ".tmp-" and eight
  // characters. The next name lacks the hyphen and so must be left alone, though it begins the
  // same way.
  folder.write("settings.txt.tmp-killed01", "velmora-settings 1\ni Tot");
  folder.write("settings.txt.tmpfile", "not ours");
  std::unique_ptr<engine::SettingsStore> store = open();
  EXPECT_FALSE(fs::exists(folder / "settings.txt.tmp-killed01"));
  EXPECT_TRUE(fs::is_directory(folder / "settings.txt.tmp"));
  EXPECT_EQ(readWholeFile(folder / "settings.txt.tmpfile"), "not ours");
  // Several saves in a row from one store, so a temporary name is needed again and again beside
  // the leftovers.
  for (int coins : {100, 80, 60}) {
    store->setIntegerForKey("TotaleCoins", coins);
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(open()->getIntegerForKey("TotaleCoins"), coins);
  }
  EXPECT_TRUE(engine::takeLogLines().empty());
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
    names.push_back(entry.path().filename());
  }
  // A directory is listed in no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"settings.txt", "settings.txt.tmp", "settings.txt.tmpfile"}));
}

TEST_F(SettingsStoreTest, AFailedWriteIsLoggedOnceAndTheNextFlushThatCanWriteStoresTheValues) {
  const std::string data = folder / "data";
  fs::create_directories(data);
  engine::SettingsStore store(std::make_unique<engine::FileSettingsBackend>(data + "/settings.txt"));
  // Removed after the store has opened, so what fails is the writing. A failed read would have
  // blocked saving for good, and the later flush could not succeed.
  fs::remove_all(data);  // the folder goes away under the running game

  store.setIntegerForKey("TotaleCoins", 120);
  EXPECT_FALSE(store.flush());
  store.setBoolForKey("ForFirstTime", true);
  EXPECT_FALSE(store.flush());
  EXPECT_EQ(store.getIntegerForKey("TotaleCoins"), 120) << "the values stay in memory";
  std::vector<std::string> lines = engine::takeLogLines();
  ASSERT_EQ(lines.size(), 1u) << "a failing write is logged once";
  EXPECT_EQ(lines[0],
            "Couldn't save the settings to " + data +
                "/settings.txt: can't create a temporary file beside it: No such file or directory");

  fs::create_directories(data);
  // Nothing was set since the failures, so this flush works only if the failed ones left both
  // values marked as unsaved.
  EXPECT_TRUE(store.flush());
  engine::SettingsStore reread(std::make_unique<engine::FileSettingsBackend>(data + "/settings.txt"));
  EXPECT_EQ(reread.getIntegerForKey("TotaleCoins"), 120);
  EXPECT_TRUE(reread.getBoolForKey("ForFirstTime"));
  EXPECT_EQ(engine::takeLogLines(),
            (std::vector<std::string>{"Saved the settings to " + data + "/settings.txt again"}));
  EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 1)
      << "no temporary file is left behind";
}

TEST_F(SettingsStoreTest, AReadOnlyFolderKeepsTheOldFileAndTheValuesInMemory) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "running as root: folder permissions do not stop root from writing";
  }
  {
    std::unique_ptr<engine::SettingsStore> store = open();
    store->setIntegerForKey("TotaleCoins", 100);
    ASSERT_TRUE(store->flush());
  }
  std::unique_ptr<engine::SettingsStore> store = open();
  // Without write permission on the folder no temporary can be made there, although settings.txt
  // itself could still be written. The store must fail here and not fall back to writing the old
  // file in place.
  ASSERT_EQ(chmod(folder.path().c_str(), 0555), 0);
  store->setIntegerForKey("TotaleCoins", 140);
  EXPECT_FALSE(store->flush());
  EXPECT_EQ(engine::takeLogLines().size(), 1u);
  EXPECT_EQ(open()->getIntegerForKey("TotaleCoins"), 100) << "the old file is untouched";
  ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
  EXPECT_TRUE(store->flush());
  EXPECT_EQ(open()->getIntegerForKey("TotaleCoins"), 140);
}

// A write fails as on a full disk, with no root needed, when this process's file size limit is
// lowered to nothing: write() fails with EFBIG (SIGXFSZ, sent with it, is ignored meanwhile).
class SettingsStoreFullDisk : public SettingsStoreTest {
 protected:
  // The old limit and handler are saved first, because both belong to the whole process and later
  // tests need them back.
  void SetUp() override {
    SettingsStoreTest::SetUp();
    getrlimit(RLIMIT_FSIZE, &savedLimit_);
    savedSignal_ = signal(SIGXFSZ, SIG_IGN);
  }
  void TearDown() override {
    // Runs first, for a test that stopped between fill() and empty(). The limit must be lifted
    // before the signal gets its old handler back, or a write in between could end the process.
    empty();
    signal(SIGXFSZ, savedSignal_);
    SettingsStoreTest::TearDown();
  }

  // Makes the next write fail. Nothing but the store may write files until empty(): a test's own
  // output could be lost too.
  void fill() {
    rlimit none = savedLimit_;
    // The soft limit alone goes to 0. A file can still be created, but no byte can be added to it,
    // and the untouched hard limit lets empty() raise the soft one again.
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
  }
  void empty() { setrlimit(RLIMIT_FSIZE, &savedLimit_); }

 private:
  rlimit savedLimit_{};
  void (*savedSignal_)(int) = SIG_DFL;
};

TEST_F(SettingsStoreFullDisk, IsLoggedOnceTheValuesStayInMemoryAndTheNextPossibleFlushStoresThem) {
  {
    std::unique_ptr<engine::SettingsStore> store = open();
    store->setIntegerForKey("TotaleCoins", 100);
    ASSERT_TRUE(store->flush());
  }
  engine::takeLogLines();
  std::unique_ptr<engine::SettingsStore> store = open();

  store->setIntegerForKey("TotaleCoins", 140);
  fill();
  // The results are kept in variables and checked after empty(), because a failing check would
  // print its message while the limit is still 0.
  const bool firstFlush = store->flush();
  store->setBoolForKey("ForFirstTime", true);
  fill();
  const bool secondFlush = store->flush();
  empty();
  EXPECT_FALSE(firstFlush);
  EXPECT_FALSE(secondFlush);
  EXPECT_EQ(store->getIntegerForKey("TotaleCoins"), 140) << "the values stay in memory";
  const std::vector<std::string> lines = engine::takeLogLines();
  ASSERT_EQ(lines.size(), 1u) << "a failing write is logged once";
  // The eight characters at the end of the temporary's name change from save to save, so this line
  // is matched by a pattern where other tests compare the whole text.
  EXPECT_THAT(lines[0], ::testing::MatchesRegex("Couldn't save the settings to " + path() + ": can't write " +
                                                path() + "\\.tmp-[0-9a-z]{8}: File too large"));
  EXPECT_EQ(open()->getIntegerForKey("TotaleCoins"), 100) << "the stored copy is the old one, whole";
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1)
      << "the half-written temporary file is gone";

  // No value was set since the failed flushes, so the store must still count both changes as
  // unsaved.
  EXPECT_TRUE(store->flush());
  EXPECT_EQ(engine::takeLogLines(), (std::vector<std::string>{"Saved the settings to " + path() + " again"}));
  const std::unique_ptr<engine::SettingsStore> reread = open();
  EXPECT_EQ(reread->getIntegerForKey("TotaleCoins"), 140);
  EXPECT_TRUE(reread->getBoolForKey("ForFirstTime"));
}

TEST_F(SettingsStoreTest, ADamagedCopyThatCannotBeMovedAsideIsNeverWrittenOver) {
  // No sum line.
  auto owned = std::make_unique<engine::MemorySettingsBackend>("velmora-settings 1\ni TotaleCoins 5000\n");
  // Taken before the backend moves into the store, which owns it from then on. The reference is
  // good for as long as `store` lives, here to the end of the test.
  engine::MemorySettingsBackend& backend = *owned;
  // Must come before the store is built, because the store reads the text and tries to move it
  // aside while it is being constructed.
  backend.setCanMoveAside(false);
  engine::SettingsStore store(std::move(owned));
  EXPECT_EQ(engine::takeLogLines(),
            (std::vector<std::string>{
                "Settings memory: it is damaged (line 2: expected \"sum <checksum>\" as the last "
                "line); can't move it aside (not allowed), so it will not be written over"}));

  store.setIntegerForKey("TotaleCoins", 100);
  EXPECT_FALSE(store.flush());
  EXPECT_FALSE(store.flush());
  // Counts the writes that reached the backend: a refused flush has to stop before that, so the
  // damaged text stays as it is.
  EXPECT_EQ(backend.stores(), 0);
  EXPECT_EQ(engine::takeLogLines().size(), 1u) << "the refused flush is logged once";

  // Unlike an unreadable file, damage does not block saving for good. The flush tries the move
  // again and, once that works, writes the new value; nothing of the damaged 5000 comes back.
  backend.setCanMoveAside(true);
  EXPECT_TRUE(store.flush());
  EXPECT_EQ(backend.stores(), 1);
  EXPECT_EQ(backend.text(), withSum("velmora-settings 1\ni TotaleCoins 100\n"));
}

TEST_F(SettingsStoreTest, KeysWithWhitespaceOrControlCharactersAreRefused) {
  for (const char* bad : {"", "Totale Coins", "Tab\tKey", "Line\nBreak", "Bell\x07"}) {
    EXPECT_FALSE(engine::SettingsStore::isValidKey(bad)) << '"' << bad << '"';
  }
  // In UTF-8 the second letter of "Münze" is two bytes above 0x7F, which are negative where char
  // is signed. A plain "less than space" test would take them for control characters.
  for (const char* good : {"TotaleCoins", "a.b-c_d", "Münze"}) {
    EXPECT_TRUE(engine::SettingsStore::isValidKey(good)) << good;
  }
  std::unique_ptr<engine::SettingsStore> store = open();
#ifdef NDEBUG
  // With asserts compiled out, a bad key is logged and otherwise ignored. The set and the get
  // below log one line apiece, hence two.
  store->setIntegerForKey("Totale Coins", 5);
  EXPECT_EQ(store->getIntegerForKey("Totale Coins"), 0);
  EXPECT_FALSE(store->hasUnflushedChanges()) << "a refused key writes nothing";
  const std::vector<std::string> lines = engine::takeLogLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            "Settings key \"Totale Coins\" is not allowed: keys have no spaces or control characters");
#else
  // With asserts on, the same call ends the process. EXPECT_DEATH runs it in a child process, so
  // the test run itself goes on.
  EXPECT_DEATH(store->setIntegerForKey("Totale Coins", 5), "settings key");
#endif
}

// A child process flushes new values in a loop and is killed at random moments; every time, the
// file read back must hold exactly the values of the last flush that finished or of the one in
// flight, never a mix and never a damaged file.
TEST_F(SettingsStoreTest, AKillDuringFlushLeavesTheOldOrTheNewValues) {
  constexpr int kKeys = 40;  // enough text that a kill often lands inside the write
  constexpr int kRounds = 300;
  // However slow the machine, at least this many rounds, and on until a kill has come after a
  // finished flush (so that the child was flushing when killed at all); more while the time lasts.
  constexpr int kFewestRounds = 100;
  const auto budget = std::chrono::seconds(4);
  const auto started = std::chrono::steady_clock::now();
  // A fixed seed gives the same delays in every run, though where a kill lands still depends on
  // the machine.
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delayMicros(0, 3000);

  int round = 0;
  int advancedRounds = 0;
  int expected = 0;  // the generation the file holds before the round
  // Past 100 rounds the loop ends once 4 s are used up and at least one round has advanced. At
  // round 120 after 5 s it stops if a round has advanced; if none has, it goes on, up to 300.
  for (; round < kRounds && (round < kFewestRounds || advancedRounds == 0 ||
                             std::chrono::steady_clock::now() - started < budget);
       ++round) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      engine::SettingsStore store(std::make_unique<engine::FileSettingsBackend>(path()));
      // Continues from the generation on disk, so numbers rise across rounds and no two flushes
      // write the same values.
      for (int generation = store.getIntegerForKey("Generation") + 1;; ++generation) {
        store.setIntegerForKey("Generation", generation);
        store.setBoolForKey("Odd", generation % 2 == 1);
        for (int key = 0; key < kKeys; ++key) {
          // Puts the generation into the value: key 3 of generation 7 holds 7003. With 40 keys the
          // last three digits can't spill over, so a value left from another flush stands out.
          store.setIntegerForKey("Key" + std::to_string(key), generation * 1000 + key);
        }
        if (!store.flush()) {
          // _exit() and not exit() or return: this is a forked copy of the test program, and it
          // must not run the parent's exit handlers or go on with its tests.
          _exit(1);
        }
        // Sent after the flush has returned, so a number in the pipe means that generation is
        // stored. A write this small goes into a pipe whole, so a kill can't leave half a number
        // for the parent.
        if (write(pipeFds[1], &generation, sizeof generation) != sizeof generation) {
          _exit(2);
        }
      }
    }
    // The parent has to drop its own writing end, or the read loop below would wait forever
    // instead of seeing the end of the pipe.
    close(pipeFds[1]);
    usleep(static_cast<useconds_t>(delayMicros(random)));
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, so that nothing changes the file while it is checked
    // below.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with status " << WEXITSTATUS(status);

    // Stays at the old generation if the child was killed before it reported anything.
    int lastReported = expected;
    int reported = 0;
    // The pipe keeps what the child sent before it died. Reading to the end leaves the last
    // reported number, and the loop stops when no whole number is left.
    while (read(pipeFds[0], &reported, sizeof reported) == sizeof reported) {
      lastReported = reported;
    }
    close(pipeFds[0]);

    engine::SettingsStore store(std::make_unique<engine::FileSettingsBackend>(path()));
    ASSERT_TRUE(engine::takeLogLines().empty()) << "round " << round << ": the file was damaged";
    const int generation = store.getIntegerForKey("Generation");
    // The kill may fall between a finished flush and its report, so one generation more is
    // allowed. If 15 was the last report, the file may hold 15 or 16; 14 would be a lost save.
    ASSERT_TRUE(generation == lastReported || generation == lastReported + 1)
        << "round " << round << ": the file holds generation " << generation << " after " << lastReported
        << " was reported written";
    EXPECT_EQ(store.getBoolForKey("Odd"), generation % 2 == 1) << "round " << round;
    // Generation 0 means that no flush has finished in any round so far, so there are no keys to
    // compare.
    for (int key = 0; key < kKeys && generation > 0; ++key) {
      ASSERT_EQ(store.getIntegerForKey("Key" + std::to_string(key)), generation * 1000 + key)
          << "round " << round << ": values from two flushes are mixed";
    }
    // Counts the rounds in which the file moved on. Without one, the child might have been killed
    // before its first save each time, and the test would have shown nothing.
    advancedRounds += generation > expected ? 1 : 0;
    expected = generation;
  }
  EXPECT_FALSE(fs::exists(folder / "settings.corrupt-1"));
  EXPECT_GT(advancedRounds, 0) << "in " << round << " rounds no kill came after a finished flush";
  RecordProperty("rounds", round);
  RecordProperty("roundsThatWrote", advancedRounds);
  std::printf("%d rounds, %d of them wrote at least one generation, last generation %d\n", round,
              advancedRounds, expected);
}

}  // namespace
