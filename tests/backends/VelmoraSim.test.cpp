// End-to-end: the velmora-sim program itself, run on scripts.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "backends/headless/sim/StdoutCapture.hpp"
#include "tests/support/SimProgram.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/TextMatch.hpp"

namespace {

using testing_support::contains;

using testing_support::SimRun;

// Runs velmora-sim with `args` and returns its exit status and its answer lines.
SimRun runSim(const std::vector<std::string>& args) {
  return testing_support::runToEnd(VELMORA_SIM_PATH, args);
}

// One process serves both launches here, so this covers state carried across a relaunch. The next
// test covers two separate processes sharing a folder.
TEST(VelmoraSim, LaunchAndRelaunchOnOneDataFolderKeepTheFirstRunCoins) {
  testing_support::TempFolder data;
  // Nine script lines give seven answers, because the comment and the blank line give none: launch
  // is 0, state 1, wait 2, relaunch 3, state 4, jump 5 and quit 6. Adding a command shifts every
  // index used below.
  const std::string script = data.write("script.txt",
                                        "# first and second run\n"
                                        "launch\n"
                                        "state\n"
                                        "\n"
                                        "wait 0.25\n"
                                        "relaunch 1136 640\n"
                                        "state\n"
                                        "jump\n"
                                        "quit\n");
  const SimRun run = runSim({"--data", data / "data", "--seed", "42", script});
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.lines.size(), 7u) << "one answer per command, none for blank and comment lines";
  EXPECT_EQ(run.lines[0], "ok");
  // The same expectations hold before and after the relaunch, so a second launch that paid the 100
  // coins again, or lost them, would fail at index 4.
  for (const size_t state : {size_t{1}, size_t{4}}) {
    const std::string& json = run.lines[state];
    EXPECT_EQ(json.front(), '{');
    EXPECT_EQ(json.back(), '}');
    EXPECT_TRUE(contains(json, "\"settings\":{\"ForFirstTime\":true,\"TotaleCoins\":100}")) << json;
    EXPECT_TRUE(contains(json, "\"isIphone\":true,\"I5Width\":44,\"I5Height\":0")) << json;
    EXPECT_TRUE(contains(json, "\"D/main: velmoraAppInit\"")) << json;
  }
  EXPECT_EQ(run.lines[2], "ok");
  EXPECT_EQ(run.lines[3], "ok");
  EXPECT_TRUE(contains(run.lines[4], "\"window\":[1136,640]")) << run.lines[4];
  // A command that is not known gets an error answer but does not stop the run: quit is still
  // answered after it, and the exit status stays 0.
  EXPECT_EQ(run.lines[5], "error: unknown command \"jump\"");
  EXPECT_EQ(run.lines[6], "ok");
  // Read once the program has ended, this shows that the coins reached the disk and not just the
  // state answer.
  EXPECT_TRUE(contains(testing_support::readWholeFile(data / "data/settings.txt"), "i TotaleCoins 100"));
}

TEST(VelmoraSim, ASecondProgramRunFindsTheFirstRunsData) {
  testing_support::TempFolder data;
  const std::string script = data.write("script.txt", "launch\nstate\n");
  // An assertion rather than an expectation, since the second run means nothing unless the first
  // one succeeded and left its data.
  ASSERT_EQ(runSim({"--data", data / "data", script}).status, 0);
  const SimRun second = runSim({"--data", data / "data", script});
  ASSERT_EQ(second.lines.size(), 2u);
  EXPECT_TRUE(contains(second.lines[1], "\"TotaleCoins\":100")) << second.lines[1];
}

// With --video-clip a rewarded video is the desktop's own clip on the simulated clock: touches stay
// off while it plays, it is gone after its 5 s, and it pays 20 coins; the scripted commands refuse.
TEST(VelmoraSim, WithTheVideoClipAWatchedVideoPlaysItsFiveSecondsAndPays) {
  testing_support::TempFolder data;
  // On 1280 x 768: level 1's help closed, the hint taken (the first run's 100 coins), then asked
  // for again with none left, which opens the coin popup; its video button.
  const std::string script = data.write("script.txt",
                                        "launch 1280 768\n"
                                        "open-level 1\n"
                                        "wait 1\n"
                                        "tap 640 635\n"
                                        "wait 1\n"
                                        "tap 160 41\n"
                                        "wait 3\n"
                                        "tap 160 41\n"
                                        "wait 1\n"
                                        "video finish\n"
                                        "tap 640 425\n"
                                        "wait 4.9\n"
                                        "state\n"
                                        "screenshot " +
                                            (data / "clip.png") +
                                            "\n"
                                            "wait 0.2\n"
                                            "state\n");
  // Sixteen commands give answers 0 to 15. The two states, at 12 and 15, lie on either side of the
  // clip's end: 4.9 s after the tap that starts it, then 4.9 + 0.2 = 5.1 s.
  const SimRun run = runSim({"--data", data / "data", "--seed", "3", "--video-clip", script});
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.lines.size(), 16u);
  EXPECT_TRUE(contains(run.lines[9], "error: the videos are the clip here")) << run.lines[9];
  const std::string& playing = run.lines[12];
  EXPECT_TRUE(contains(playing, "\"videoClip\":true")) << playing;
  EXPECT_TRUE(contains(playing, "\"touchesEnabled\":false")) << playing;
  // The hint used up the 100 coins, and nothing is paid while the clip is still running; the 20
  // expected below is therefore the reward alone.
  EXPECT_TRUE(contains(playing, "\"TotaleCoins\":0")) << playing;
  EXPECT_EQ(run.lines[13], "ok") << "the clip's frame saved";
  EXPECT_FALSE(testing_support::readWholeFile(data / "clip.png").empty());
  const std::string& after = run.lines[15];
  EXPECT_TRUE(contains(after, "\"videoClip\":false")) << after;
  EXPECT_TRUE(contains(after, "\"touchesEnabled\":true")) << after;
  EXPECT_TRUE(contains(after, "\"TotaleCoins\":20")) << after;
  EXPECT_TRUE(contains(after, "\"popups\":[\"CoinScene\"]")) << "the coin popup stays for another video";
}

TEST(VelmoraSim, RefusesBadOptions) {
  // Status 2 covers a seed that is not a number, an unknown option and a script path that does not
  // exist.
  EXPECT_EQ(runSim({"--seed", "x"}).status, 2);
  EXPECT_EQ(runSim({"--frobnicate"}).status, 2);
  EXPECT_EQ(runSim({"/no/such/script"}).status, 2);
}

TEST(StdoutCapture, KeepsWhatTheProgramPrintsApartFromTheAnswers) {
  // Both buffers are emptied before the descriptor is swapped; text still waiting in them would
  // otherwise come out in the pipe and be taken for an answer.
  std::cout.flush();
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  int answers[2];
  ASSERT_EQ(pipe(answers), 0);
  // Descriptor 1 now leads to the pipe, so the spare write end can be closed. Restoring stdout
  // later also drops this one, which lets the read see end of file instead of waiting for a
  // writer.
  dup2(answers[1], STDOUT_FILENO);
  close(answers[1]);
  std::string first;
  std::string second;
  {
    // The inner scope ends the capture while descriptor 1 is still the test's pipe, before the
    // real stdout is put back.
    sim::StdoutCapture capture;
    EXPECT_TRUE(capture.isActive());
    std::printf("from printf ");
    std::cout << "from cout\n";
    first = capture.take();
    capture.answer("ok");
    std::puts("later");
    second = capture.take();
  }
  // Flushed before the swap back, so that any leftover text lands in the pipe and breaks the
  // comparison instead of slipping into the test's own output.
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  char buffer[64] = {};
  const ssize_t count = read(answers[0], buffer, sizeof buffer - 1);
  close(answers[0]);
  EXPECT_EQ(first, "from printf from cout\n");
  EXPECT_EQ(second, "later\n");
  // A failed read returns -1, which would become a huge length when cast; clamped to 0, it gives
  // an empty string and a plain mismatch.
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(std::max<ssize_t>(count, 0))), "ok\n");
}

}  // namespace
