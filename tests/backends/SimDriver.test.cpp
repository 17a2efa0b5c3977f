/*
 * Drives the simulator's command interpreter in process, one line at a time, and compares its
 * answers and its JSON state as text. Some tests act only through commands, while others call the
 * game's and the engine's interfaces between them to cause effects the state must report. Except
 * for a few commands such as "state", a launch has to come first. The fixture's driver, data
 * folder and captured output last for one test, so a relaunch inside a test finds the settings its
 * earlier run saved.
 */
#include "backends/headless/sim/SimDriver.hpp"

#include <gtest/gtest.h>

#include "app/NativeInterface.hpp"
#include "app/PlayerState.hpp"
#include "engine/AudioEngine.hpp"
#include "engine/MessageBox.hpp"
#include "engine/SettingsStore.hpp"
#include "platform/ScriptedRewardedVideo.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/TextMatch.hpp"

namespace {

using testing_support::contains;

class SimDriverTest : public ::testing::Test {
 protected:
  std::string run(const std::string& line) {
    const std::optional<std::string> answer = driver.handleLine(line);
    EXPECT_TRUE(answer.has_value()) << line;
    return answer.value_or("");
  }

  testing_support::TempFolder data;
  // Stands in for captured standard output: a test fills it and the driver's callback empties it.
  // It has to be declared, like the folder, before the driver that uses it.
  std::string printed;
  sim::Driver driver{{data.path(), data.path() + "no-assets", 7}, [this] {
                       std::string taken;
                       // Swapping leaves the member empty, so the same text is handed over once
                       // and not repeated in the next state.
                       taken.swap(printed);
                       return taken;
                     }};
};

TEST_F(SimDriverTest, LaunchStateAndRelaunchKeepTheBalance) {
  EXPECT_EQ(run("launch"), "ok");
  const std::string first = run("state");
  EXPECT_TRUE(contains(first, "\"settings\":{\"ForFirstTime\":true,\"TotaleCoins\":100}")) << first;
  EXPECT_TRUE(contains(first, "\"scene\":\"MainScreen\"")) << first;
  EXPECT_TRUE(contains(first, "\"design\":[1024,768],\"window\":[1280,768]")) << first;
  EXPECT_TRUE(contains(first, "\"platformLog\":[\"D/main: velmoraAppInit\"]")) << first;
  EXPECT_TRUE(contains(first, "\"log\":[\"file not exist\"")) << first;
  // The test does not flush after this, so the coins must be saved by the call itself to survive
  // the relaunch: 100 + 20 = 120.
  NativeInterface::AddCoins(20);
  // A plain variable in memory, which the relaunch has to set back because the test's own process
  // goes on running.
  WhichLevel = 9;
  EXPECT_EQ(run("relaunch 750 1334"), "ok");
  const std::string second = run("state");
  EXPECT_TRUE(contains(second, "\"TotaleCoins\":120")) << second;
  EXPECT_TRUE(contains(second, "\"WhichLevel\":1,")) << "a new process starts from the initial values";
  EXPECT_TRUE(contains(second, "\"I5Height\":44")) << second;
  // A window taller than it is wide turns the design area round as well, from 1024 x 768 to 768 x
  // 1024.
  EXPECT_TRUE(contains(second, "\"design\":[768,1024],\"window\":[750,1334]")) << second;
}

TEST_F(SimDriverTest, ABadCommandChangesNothingAndTheDriverGoesOn) {
  EXPECT_EQ(run("wait 1"), "error: not launched");
  EXPECT_EQ(run("launch 1280"), "error: wrong number of arguments: launch [W H]");
  // State answers even before a launch. Position 1 means the key comes first, right after the
  // opening brace.
  EXPECT_EQ(run("state").find("\"launched\":false"), 1u);
  EXPECT_EQ(run("launch"), "ok");
  EXPECT_EQ(run("launch"), "error: already launched (relaunch starts a new run)");
  EXPECT_EQ(run("wait -2"), "error: S must be a number from 0 to 86400, not \"-2\"");
  EXPECT_EQ(run("video finish"), "error: no video is playing");
  EXPECT_EQ(run("fly away"), "error: unknown command \"fly\"");
  EXPECT_FALSE(driver.handleLine("").has_value()) << "a blank line is no command";
  const std::string state = run("state");
  // The refused "wait -2" must not have moved the clock.
  EXPECT_TRUE(contains(state, "\"time\":0,")) << state;
}

TEST_F(SimDriverTest, WaitBackgroundAndForegroundDriveTheFrameLoop) {
  run("launch");
  run("wait 0.5");
  EXPECT_TRUE(contains(run("state"), "\"animating\":true,\"time\":0.5"));
  EXPECT_EQ(run("background"), "ok");
  run("wait 3");
  // In the background the wait is accepted but no game time passes, so the clock stays at 0.5 and
  // reaches 0.5 + 0.5 = 1 only after the return to the foreground.
  EXPECT_TRUE(contains(run("state"), "\"animating\":false,\"time\":0.5"));
  EXPECT_EQ(run("foreground"), "ok");
  run("wait 0.5");
  EXPECT_TRUE(contains(run("state"), "\"animating\":true,\"time\":1"));
}

TEST_F(SimDriverTest, StateReportsWhatHappenedSinceTheLastOneOnce) {
  run("launch");
  // Clears what the launch itself reported, so the exact lists expected below hold only what this
  // test causes.
  run("state");
  printed = "Here are the dups:\n1 2\n";
  NativeInterface::OpenURL("market://details?id=com.tavrix.velmora");
  // The score is passed on as a whole number with its fraction dropped, not rounded: 2.9 shows up
  // as 2 both in the platform call and on the clipboard.
  NativeInterface::OpenShareActivityWithScore(2.9f);
  // One call yields two analytics entries, the screen and then a dispatch.
  NativeInterface::GASetScreen("Velmora : MainScreen");
  engine::AudioEngine::getInstance().playEffect("btn.mp3");
  engine::AudioEngine::getInstance().playBackgroundMusic("mahjong_bg.mp3", true);
  engine::MessageBox::getInstance().show("No Ads To Display.", "Please Try After Sometime.");
  const std::string state = run("state");
  EXPECT_TRUE(contains(state, "\"stdout\":\"Here are the dups:\\n1 2\\n\"")) << state;
  EXPECT_TRUE(contains(state, "\"sounds\":[\"btn.mp3\"]")) << state;
  EXPECT_TRUE(contains(state, "\"music\":[{\"action\":\"play\",\"file\":\"mahjong_bg.mp3\",\"loop\":true}]"))
      << state;
  EXPECT_TRUE(contains(state,
                       "\"analytics\":[{\"event\":\"screen\",\"name\":\"Velmora : MainScreen\"},"
                       "{\"event\":\"dispatch\"}]"))
      << state;
  EXPECT_TRUE(contains(state,
                       "{\"class\":\"com/tavrix/velmora/AppActivity\",\"method\":\"OpenURL\",\"signature\":"
                       "\"(Ljava/lang/String;)V\",\"args\":[\"market://details?id=com.tavrix.velmora\"]}"))
      << state;
  EXPECT_TRUE(
      contains(state, "\"method\":\"OpenShareActivityWithScore\",\"signature\":\"(J)V\",\"args\":[\"2\"]"))
      << state;
  EXPECT_TRUE(contains(state,
                       "\"messageBoxes\":[{\"kind\":\"message\",\"title\":\"No Ads To Display.\","
                       "\"message\":\"Please Try After Sometime.\",\"buttons\":[\"OK\"]}]"))
      << state;
  EXPECT_TRUE(contains(state, "\"clipboard\":\"I scored 2 in Velmora\"")) << state;
  EXPECT_TRUE(contains(state, "\"OpenURL, str : market://details?id=com.tavrix.velmora\"")) << state;
  // Nothing happens between the two reads, so every list that was just reported must now be empty.
  const std::string again = run("state");
  EXPECT_TRUE(contains(again,
                       "\"log\":[],\"platformLog\":[],\"stdout\":\"\",\"sounds\":[],\"music\":[],"
                       "\"analytics\":[],\"platformCalls\":[],\"messageBoxes\":[]"))
      << again;
}

TEST_F(SimDriverTest, VideoCommandsDriveTheScriptedService) {
  run("launch");
  EXPECT_EQ(run("video ready"), "ok");
  platform::ScriptedRewardedVideo* video = driver.process().rewardedVideo();
  ASSERT_TRUE(video->isReady(""));
  // "video finish" is refused while no video is playing, so one has to be started first.
  video->show("");
  EXPECT_EQ(run("video finish skipped"), "ok");
  EXPECT_FALSE(video->isPlaying());
  EXPECT_EQ(run("video none"), "ok");
  EXPECT_FALSE(video->isReady(""));
}

TEST_F(SimDriverTest, LaterCommandsAndStateKeysSlotIn) {
  // Both callbacks below refer to this local variable, so the driver may run them only while this
  // test body is active.
  int taps = 0;
  driver.addCommand({"poke",
                     {{"X", sim::ArgKind::Number, 0, 10000, {}}, {"Y", sim::ArgKind::Number, 0, 10000, {}}},
                     {},
                     "poke X Y"},
                    [&](const sim::Command&) {
                      ++taps;
                      return sim::Driver::ok();
                    });
  // Added keys are written last, which the check on the end of the state relies on.
  driver.addStateKey("taps", [&](sim::JsonOut& json) { json.value(taps); });
  EXPECT_EQ(run("poke 3 4"), "ok");
  // Refused by the table before the handler runs, so the counter stays at 1.
  EXPECT_EQ(run("poke 3"), "error: wrong number of arguments: poke X Y");
  const std::string state = run("state");
  // The expected ending is exactly 10 characters long, closing brace included.
  EXPECT_EQ(state.substr(state.size() - 10), ",\"taps\":1}") << state;
}

TEST_F(SimDriverTest, QuitFlushesAndEnds) {
  run("launch");
  // Only changes the value in the store. The file is checked after "quit", which has to write it.
  engine::SettingsStore::getInstance().setIntegerForKey("TotaleCoins", 555);
  EXPECT_EQ(run("quit"), "ok");
  EXPECT_TRUE(driver.isDone());
  // After quitting the driver still answers, with an error instead of silence.
  EXPECT_EQ(run("state"), "error: the driver has quit");
  EXPECT_TRUE(contains(testing_support::readWholeFile(data / "settings.txt"), "i TotaleCoins 555"));
}

TEST_F(SimDriverTest, RelaunchLosesWhatWasNeverFlushed) {
  run("launch");
  // The same change as in the quit test, but a relaunch acts like a process that ended without
  // saving, so the balance falls back to 100.
  engine::SettingsStore::getInstance().setIntegerForKey("TotaleCoins", 555);
  run("relaunch");
  EXPECT_TRUE(contains(run("state"), "\"TotaleCoins\":100"));
}

}  // namespace
