// The velmora-sim program on data folders and input that are out to break it: files that are not
// what their names say, links planted where the game writes, a second game on the same folder,
// endless lines and an output nobody can receive.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/Json.hpp"
#include "tests/support/SimProgram.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::Json;
using testing_support::readWholeFile;
using testing_support::SimProgram;
using testing_support::TempFolder;

// A hang fails the test instead of blocking the run.
class HostileData : public ::testing::Test {
 protected:
  void SetUp() override { alarm(120); }
  void TearDown() override { alarm(0); }

  TempFolder folder;
  std::string data() const { return folder / "data"; }
  std::string settings() const { return data() + "/settings.txt"; }
};

std::vector<std::string> logOf(const Json& state) {
  return state["log"].strings();
}

bool logMentions(const Json& state, const std::string& part) {
  for (const std::string& line : logOf(state)) {
    if (line.find(part) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// Something that is not a settings file where the settings file should be: the game starts at
// once with the defaults and says why. What cannot be read is left where it is; what is far too
// large is damage and kept aside.
struct PlantedSettings {
  const char* what;
  std::function<void(const std::string& path)> plant;
  const char* logged;
  bool movedAside;
};

TEST_F(HostileData, ASettingsFileThatIsNoFileOrFarTooLargeNeitherBlocksNorFillsMemory) {
  const std::vector<PlantedSettings> cases = {
      {"a FIFO", [](const std::string& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); },
       "it can't be read (a FIFO, not a regular file)", false},
      {"a link to /dev/zero", [](const std::string& at) { fs::create_symlink("/dev/zero", at); },
       "it can't be read (a device, not a regular file)", false},
      {"1 GiB of nothing",
       [](const std::string& at) {
         std::ofstream(at) << "\n";
         fs::resize_file(at, std::uintmax_t{1} << 30);
       },
       "it is damaged (larger than 64 KiB)", true},
  };
  for (const PlantedSettings& planted : cases) {
    SCOPED_TRACE(planted.what);
    fs::remove_all(data());
    fs::create_directories(data());
    planted.plant(settings());
    const fs::file_type type = fs::symlink_status(settings()).type();
    SimProgram sim(VELMORA_SIM_PATH, {"--data", data()});
    EXPECT_EQ(sim.send("launch"), "ok");
    const Json state = Json::parse(sim.send("state"));
    EXPECT_EQ(state["settings"]["TotaleCoins"].asInt(), 100) << "the game plays with the defaults";
    EXPECT_TRUE(logMentions(state, planted.logged)) << "the log says why";
    EXPECT_EQ(sim.send("quit"), "ok");
    EXPECT_EQ(sim.finish(), 0);
    if (planted.movedAside) {
      EXPECT_EQ(fs::file_size(data() + "/settings.corrupt-1"), std::uintmax_t{1} << 30);
      EXPECT_TRUE(fs::is_regular_file(settings())) << "the defaults were saved in its place";
    } else {
      EXPECT_EQ(fs::symlink_status(settings()).type(), type) << "what could not be read is left alone";
      EXPECT_FALSE(fs::exists(data() + "/settings.corrupt-1"));
    }
  }
}

// A link at the old temporary name pointing at a file of the user's, and a folder at that name:
// neither receives the settings nor stops them being saved, and the first run is the only one.
TEST_F(HostileData, APlantedLinkOrFolderAtTheTemporaryNameChangesNothing) {
  const std::string victim = folder.write("precious.txt", "the user's own text\n");
  for (const bool link : {true, false}) {
    SCOPED_TRACE(link ? "a link" : "a folder");
    fs::remove_all(data());
    fs::create_directories(data());
    if (link) {
      fs::create_symlink(victim, settings() + ".tmp");
    } else {
      fs::create_directories(settings() + ".tmp/inside");
    }
    const std::string script = folder.write("script.txt", "launch\nrelaunch\nstate\nquit\n");
    testing_support::SimRun run = testing_support::runToEnd(VELMORA_SIM_PATH, {"--data", data(), script});
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 4u);
    const Json second = Json::parse(run.lines[2]);
    EXPECT_EQ(second["settings"]["TotaleCoins"].asInt(), 100);
    EXPECT_FALSE(logMentions(second, "Couldn't save")) << "both runs saved";
    EXPECT_NE(readWholeFile(settings()).find("b ForFirstTime 1"), std::string::npos);
    EXPECT_EQ(readWholeFile(victim), "the user's own text\n") << "nothing was written through the link";
  }
}

// Two games on one folder would each keep and store their own balance. The second one is told,
// the first keeps the folder through its relaunches, and once it has quit or been killed the
// folder is free.
TEST_F(HostileData, OneGameOwnsADataFolderAtATime) {
  for (const bool killFirst : {false, true}) {
    SCOPED_TRACE(killFirst ? "the first game is killed" : "the first game quits");
    SimProgram first(VELMORA_SIM_PATH, {"--data", data()});
    SimProgram second(VELMORA_SIM_PATH, {"--data", data()});
    EXPECT_EQ(first.send("launch"), "ok");
    EXPECT_EQ(second.send("launch"), "error: another game is using " + data());
    EXPECT_EQ(second.send("relaunch"), "error: not launched");
    EXPECT_EQ(first.send("relaunch"), "ok") << "a relaunch keeps the folder";
    EXPECT_EQ(second.send("launch"), "error: another game is using " + data());
    if (killFirst) {
      first.kill();
    } else {
      EXPECT_EQ(first.send("quit"), "ok");
      EXPECT_EQ(first.finish(), 0);
    }
    EXPECT_EQ(second.send("launch"), "ok") << "the folder is free once the first game has gone";
    EXPECT_EQ(Json::parse(second.send("state"))["settings"]["TotaleCoins"].asInt(), 100);
    EXPECT_EQ(second.send("quit"), "ok");
    EXPECT_EQ(second.finish(), 0);
  }
}

// Something that is no regular file at the lock's name may be another game's way of sharing the
// folder: the game refuses it as it refuses a second game, and writes nothing.
TEST_F(HostileData, ALockNameThatIsNoRegularFileIsRefused) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> plant;
    const char* said;
  };
  const std::string victim = folder.write("victim.txt", "kept\n");
  const Case cases[] = {
      {"a folder", [](const std::string& path) { fs::create_directories(path); },
       "a folder, not a regular file"},
      {"a link", [&victim](const std::string& path) { fs::create_symlink(victim, path); },
       "a symbolic link, not a regular file"},
      {"a dangling link", [this](const std::string& path) { fs::create_symlink(folder / "none", path); },
       "a symbolic link, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(data());
    fs::create_directories(data());
    const std::string lock = data() + "/velmora.lock";
    c.plant(lock);
    SimProgram sim(VELMORA_SIM_PATH, {"--data", data()});
    EXPECT_EQ(sim.send("launch"), "error: can't use " + lock + ": " + c.said);
    EXPECT_EQ(sim.send("quit"), "ok");
    EXPECT_EQ(sim.finish(), 0);
    EXPECT_FALSE(fs::exists(settings())) << "a game that did not start saves nothing";
    EXPECT_FALSE(fs::exists(folder / "none")) << "nothing is made through the link";
  }
  EXPECT_EQ(readWholeFile(victim), "kept\n");
}

// Buys a hint on a fresh board of level 1: the balance goes from 100 to 0 and is saved at once.
void buyHint(SimProgram& sim) {
  // The first board of a run opens its help popup; a second one does not.
  ASSERT_EQ(sim.send("open-level 1"), "ok");
  ASSERT_EQ(sim.send("open-level 1"), "ok");
  ASSERT_EQ(sim.send("wait 1"), "ok");
  const Json before = Json::parse(sim.send("state"));
  const Json& box = before["board"]["buttons"]["hintButton"]["box"];
  ASSERT_EQ(box.size(), 4u) << "the board shows its hint button";
  const double x = box[0].asNumber() + box[2].asNumber() / 2;
  const double y = box[1].asNumber() + box[3].asNumber() / 2;
  ASSERT_EQ(sim.send("tap " + std::to_string(x) + " " + std::to_string(y)), "ok");
  ASSERT_EQ(sim.send("wait 1"), "ok");
}

// A lock guards the file it was taken on: once the file (or the whole folder) is gone, a second
// game could lock a new one at the same name. Before each save the game confirms its lock, takes
// it again when nobody else has, and saves nothing more once another game holds it.
TEST_F(HostileData, ALockFileRemovedWhileAGameRunsIsTakenAgainBeforeTheNextSave) {
  for (const bool wholeFolder : {false, true}) {
    SCOPED_TRACE(wholeFolder ? "the whole data folder removed" : "the lock file removed");
    fs::remove_all(data());
    SimProgram first(VELMORA_SIM_PATH, {"--data", data()});
    ASSERT_EQ(first.send("launch"), "ok");
    if (wholeFolder) {
      fs::remove_all(data());
    } else {
      fs::remove(data() + "/velmora.lock");
    }
    buyHint(first);
    const Json now = Json::parse(first.send("state"));
    EXPECT_EQ(now["settings"]["TotaleCoins"].asInt(), 0);
    EXPECT_TRUE(logMentions(now, "had gone or been replaced; locked it again"));
    EXPECT_FALSE(logMentions(now, "Couldn't save"));
    EXPECT_NE(readWholeFile(settings()).find("i TotaleCoins 0"), std::string::npos) << "the hint is paid for";
    SimProgram second(VELMORA_SIM_PATH, {"--data", data()});
    EXPECT_EQ(second.send("launch"), "error: another game is using " + data()) << "the lock is held again";
    EXPECT_EQ(first.send("quit"), "ok");
    EXPECT_EQ(first.finish(), 0);
  }
}

TEST_F(HostileData, AGameWhoseFolderAnotherGameTookSavesNothingMore) {
  SimProgram first(VELMORA_SIM_PATH, {"--data", data()});
  ASSERT_EQ(first.send("launch"), "ok");
  fs::remove(data() + "/velmora.lock");
  SimProgram second(VELMORA_SIM_PATH, {"--data", data()});
  ASSERT_EQ(second.send("launch"), "ok") << "the second game locks a new file at the name";
  buyHint(first);
  const Json now = Json::parse(first.send("state"));
  EXPECT_EQ(now["settings"]["TotaleCoins"].asInt(), 0) << "the first game plays on in memory";
  EXPECT_TRUE(logMentions(now, "Couldn't save the settings to " + settings() + ": another game is using " +
                                   data() + " now, so this game saves nothing more"));
  EXPECT_EQ(first.send("quit"), "ok");
  EXPECT_EQ(first.finish(), 0);
  EXPECT_NE(readWholeFile(settings()).find("i TotaleCoins 100"), std::string::npos)
      << "the first game's balance, from before the second game began, was not written over the second's";
  EXPECT_EQ(Json::parse(second.send("state"))["settings"]["TotaleCoins"].asInt(), 100);
  EXPECT_EQ(second.send("quit"), "ok");
  EXPECT_EQ(second.finish(), 0);
}

// A surface past what the desktop draws (8192 a side) is refused before anything is made; a
// folder given as the script is an error as a missing one is.
TEST_F(HostileData, OversizedSurfacesAndAFolderAsTheScriptAreRefused) {
  SimProgram sim(VELMORA_SIM_PATH, {"--data", data()});
  EXPECT_EQ(sim.send("launch 16384 16384"), "error: W must be a whole number from 1 to 8192, not \"16384\"");
  EXPECT_EQ(sim.send("launch 1280 8193"), "error: H must be a whole number from 1 to 8192, not \"8193\"");
  EXPECT_FALSE(Json::parse(sim.send("state"))["launched"].asBool());
  EXPECT_EQ(sim.send("launch 8192 480"), "ok");
  EXPECT_EQ(sim.send("relaunch 8193 480"), "error: W must be a whole number from 1 to 8192, not \"8193\"");
  EXPECT_EQ(Json::parse(sim.send("state"))["window"][0].asInt(), 8192);
  EXPECT_EQ(sim.send("quit"), "ok");
  EXPECT_EQ(sim.finish(), 0);

  const std::string errors = folder / "errors.txt";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int errorFile = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(errorFile, STDERR_FILENO);
    execl(VELMORA_SIM_PATH, VELMORA_SIM_PATH, "--data", data().c_str(), folder.path().c_str(),
          static_cast<char*>(nullptr));
    _exit(98);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(readWholeFile(errors), "velmora-sim: couldn't read " + folder.path() + ": Is a directory\n");
}

// velmora-sim on a data folder that is a small disk of its own: a tmpfs of `size` mounted at the
// folder in a mount namespace of the program's own (no root needed where user namespaces are
// allowed). The test reaches the folder through the program's /proc/PID/root.
class SmallDisk : public HostileData {
 protected:
  static constexpr const char* kUnshare = "/usr/bin/unshare";

  void SetUp() override {
    HostileData::SetUp();
    fs::create_directories(data());
    if (access(kUnshare, X_OK) != 0 || !canMount()) {
      GTEST_SKIP()
          << "no tmpfs can be mounted in a namespace of its own here (unshare --mount --map-root-user)";
    }
  }

  // Whether a tmpfs can be mounted at the data folder in a namespace of its own.
  bool canMount() const {
    const pid_t child = fork();
    if (child == 0) {
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, STDERR_FILENO);
      execl(kUnshare, kUnshare, "--mount", "--map-root-user", "sh", "-c",
            "mount -t tmpfs -o size=64k velmora-probe \"$0\"", data().c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  std::unique_ptr<SimProgram> start(const std::string& size) {
    return std::make_unique<SimProgram>(
        kUnshare, std::vector<std::string>{
                      "--mount", "--map-root-user", "sh", "-c",
                      "mount -t tmpfs -o size=" + size + " velmora-data \"$0\" && exec \"$1\" --data \"$0\"",
                      data(), VELMORA_SIM_PATH});
  }
  // The data folder as the program sees it.
  static std::string seenBy(const SimProgram& sim, const std::string& path) {
    return "/proc/" + std::to_string(sim.pid()) + "/root" + path;
  }
};

bool cardsHavePictures(const Json& state) {
  const std::vector<Json>& cards = state["board"]["cards"].items();
  for (const Json& card : cards) {
    if (card["box"][2].asNumber() <= 0 || card["box"][3].asNumber() <= 0) {
      return false;
    }
  }
  return !cards.empty();
}

// Copying 2.8 MB of assets onto a disk with 1.3 MB free filled it to the last byte, and no save
// succeeded after: the copy is left out, the installed assets are used, and the coins are kept.
TEST_F(SmallDisk, TheAssetsAreNotUnpackedWhereTheSettingsWouldHaveNoRoom) {
  std::unique_ptr<SimProgram> sim = start("1300k");
  ASSERT_EQ(sim->send("launch"), "ok");
  Json now = Json::parse(sim->send("state"));
  EXPECT_TRUE(logMentions(now, "Not unpacking the assets into " + data() + "/Resources/ (")) << "said once";
  EXPECT_TRUE(logMentions(now, "KiB to spare for the settings): using them where they are installed"));
  EXPECT_FALSE(fs::exists(seenBy(*sim, data() + "/Resources")));
  buyHint(*sim);
  now = Json::parse(sim->send("state"));
  EXPECT_TRUE(cardsHavePictures(now)) << "the pictures come from where they are installed";
  EXPECT_FALSE(logMentions(now, "Couldn't load"));
  EXPECT_FALSE(logMentions(now, "Couldn't save"));
  EXPECT_EQ(now["settings"]["TotaleCoins"].asInt(), 0);
  ASSERT_EQ(sim->send("relaunch"), "ok");
  EXPECT_EQ(Json::parse(sim->send("state"))["settings"]["TotaleCoins"].asInt(), 0)
      << "the hint stays paid for";
  EXPECT_EQ(sim->send("quit"), "ok");
  EXPECT_EQ(sim->finish(), 0);
}

// A disk that fills up after the copy was made: the copy is what goes, so that the settings can
// be saved, and the pictures are found where they are installed.
TEST_F(SmallDisk, TheUnpackedCopyIsGivenUpFirstWhenASaveLacksRoom) {
  std::unique_ptr<SimProgram> sim = start("8m");
  ASSERT_EQ(sim->send("launch"), "ok");
  ASSERT_TRUE(fs::exists(seenBy(*sim, data() + "/Resources/.assets-version"))) << "room enough to unpack";
  {
    std::ofstream filler(seenBy(*sim, data() + "/filler"), std::ios::binary);
    const std::string block(64 * 1024, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
  }
  buyHint(*sim);
  Json now = Json::parse(sim->send("state"));
  EXPECT_EQ(now["settings"]["TotaleCoins"].asInt(), 0);
  EXPECT_TRUE(logMentions(now, "No space left on device); made room and trying again"));
  EXPECT_TRUE(logMentions(now, "Gave up the unpacked copy of the assets in " + data() + "/Resources/"));
  EXPECT_FALSE(logMentions(now, "Couldn't save"));
  EXPECT_NE(readWholeFile(seenBy(*sim, settings())).find("i TotaleCoins 0\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(seenBy(*sim, data() + "/Resources")));
  ASSERT_EQ(sim->send("open-level 2"), "ok");
  now = Json::parse(sim->send("state"));
  EXPECT_TRUE(cardsHavePictures(now)) << "the next board finds its pictures where they are installed";
  EXPECT_FALSE(logMentions(now, "Couldn't load"));
  ASSERT_EQ(sim->send("relaunch"), "ok");
  EXPECT_EQ(Json::parse(sim->send("state"))["settings"]["TotaleCoins"].asInt(), 0);
  EXPECT_FALSE(fs::exists(seenBy(*sim, data() + "/Resources"))) << "no copy where it would leave no room";
  EXPECT_EQ(sim->send("quit"), "ok");
  EXPECT_EQ(sim->finish(), 0);
}

// An endless line is answered as soon as it passes the limit, before its end has arrived, and the
// rest of it is skipped: the next line is the next command.
TEST_F(HostileData, AnOverlongLineIsRefusedAtTheLimitAndTheNextLineIsTheNextCommand) {
  SimProgram sim(VELMORA_SIM_PATH, {});
  sim.writeRaw("tap " + std::string(5000, '1'));
  std::string answer;
  ASSERT_TRUE(sim.readLine(answer));
  EXPECT_EQ(answer, "error: line longer than 4096 characters");
  const std::string chunk(1 << 20, 'x');
  for (int i = 0; i < 64; ++i) {
    sim.writeRaw(chunk);
  }
  sim.writeRaw("\n");
  EXPECT_EQ(sim.send("launch"), "ok");
  EXPECT_EQ(sim.send("tap " + std::string(4092, ' ') + "1 1"), "error: line longer than 4096 characters");
  EXPECT_EQ(sim.send("wait" + std::string(4089, ' ') + "0.1"), "ok") << "a line at the limit is a command";
  EXPECT_EQ(sim.send("quit"), "ok");
  EXPECT_EQ(sim.finish(), 0);
}

// Answers that cannot be written end the run with an error, and the settings are still saved.
TEST_F(HostileData, AnAnswerThatCannotBeWrittenEndsTheRunWithStatusOne) {
  const std::string script = folder.write("script.txt", "launch\nstate\nstate\nquit\n");
  const std::string errors = folder / "errors.txt";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int full = open("/dev/full", O_WRONLY);
    const int errorFile = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (full < 0 || errorFile < 0) {
      _exit(99);
    }
    dup2(full, STDOUT_FILENO);
    dup2(errorFile, STDERR_FILENO);
    execl(VELMORA_SIM_PATH, VELMORA_SIM_PATH, "--data", data().c_str(), script.c_str(),
          static_cast<char*>(nullptr));
    _exit(98);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 99) {
    GTEST_SKIP() << "no /dev/full here";
  }
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(readWholeFile(errors), "velmora-sim: couldn't write an answer: No space left on device\n");
  EXPECT_NE(readWholeFile(settings()).find("i TotaleCoins 100"), std::string::npos)
      << "the run that ended kept what it had";
}

}  // namespace
