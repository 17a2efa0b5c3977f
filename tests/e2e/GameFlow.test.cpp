// The flow of screens as a player goes through it, driven only by the driver's commands where
// the driver can see the target (the title screen, the level select and the popups report their
// buttons' boxes in the state).
#include "app/NativeInterface.hpp"
#include "engine/AssetArrival.hpp"
#include "screens/GameOverScene.hpp"
#include "screens/LevelScreen.hpp"
#include "screens/MainScreen.hpp"
#include "screens/PauseScene.hpp"
#include "tests/support/GameFixture.hpp"

namespace {

using testing_support::Json;

// Reading the state empties its lists of sounds, music requests and platform calls, and both point
// helpers read it. A test that counts events over several taps must therefore fetch its points
// first and then use tapAt.
class GameFlow : public GameFixture {
 protected:
  // The centre of a button the state reports (screen class, member name). Reading the state
  // takes what happened so far with it.
  engine::Vec2 buttonPoint(const std::string& screenClass, const std::string& member) {
    // The box is left, top, width and height, so a box of 600, 440, 80, 68 gives the point (640,
    // 474). The size check is an EXPECT because an ASSERT can't be used in a function that returns
    // a value.
    const Json box = state()["screen"][screenClass][member]["box"];
    EXPECT_EQ(box.size(), 4u) << screenClass << "." << member << " is not on screen";
    return {static_cast<float>(box[0].asNumber() + box[2].asNumber() / 2),
            static_cast<float>(box[1].asNumber() + box[3].asNumber() / 2)};
  }
  void tapButton(const std::string& screenClass, const std::string& member) {
    tapAt(buttonPoint(screenClass, member));
  }
  engine::Vec2 levelPoint(int level) {
    // The list counts from 0 and spans the pages, so level 68 is entry 67 whichever page is
    // showing. A tap lands on the button only if its page has been brought on screen first.
    const Json box = state()["screen"]["LevelScreen"]["levelButtons"][level - 1];
    EXPECT_EQ(box.size(), 4u);
    return {static_cast<float>(box[0].asNumber() + box[2].asNumber() / 2),
            static_cast<float>(box[1].asNumber() + box[3].asNumber() / 2)};
  }
  void tapLevelButton(int level) { tapAt(levelPoint(level)); }
  std::string scene() { return state()["scene"].asString(); }

  // From the title screen to the level select.
  void play() {
    // The screen changes 1.0 s after the tap, and the extra 0.05 s carries the clock past that
    // moment. A failed ASSERT here leaves this helper but not the test that called it, which goes
    // on from the wrong screen.
    tapButton("MainScreen", "playButton");
    advance(1.05);
    ASSERT_EQ(scene(), "LevelScreen");
  }
};

TEST_F(GameFlow, TitleToLevelSelectToABoardInTimerMode) {
  const Json title = state();
  EXPECT_EQ(title["scene"].asString(), "MainScreen");
  ASSERT_EQ(title["music"].size(), 1u);
  EXPECT_EQ(title["music"][0]["file"].asString(), "mahjong_bg.mp3");
  EXPECT_TRUE(title["music"][0]["loop"].asBool());

  // The point is read once, before both taps. Calling tapButton twice would read the state in
  // between and take the first click with it, so the list below would come back empty.
  const engine::Vec2 playPoint = buttonPoint("MainScreen", "playButton");
  tapAt(playPoint);
  tapAt(playPoint);
  EXPECT_EQ(state()["sounds"].strings(), std::vector<std::string>{"btn.mp3"}) << "play works once";
  // The two waits bracket the change: one frame short of 1.0 s the title is still up, and two
  // frames later, at 1.0 s plus one frame, the level select must be there.
  advance(1.0 - kFrame);
  EXPECT_EQ(scene(), "MainScreen");
  advance(2 * kFrame);
  const Json levels = state();
  EXPECT_EQ(levels["scene"].asString(), "LevelScreen") << "1.0 s later, no fade";
  EXPECT_FALSE(levels["transition"].asBool());
  EXPECT_EQ(levels["screen"]["LevelScreen"]["page"].asInt(), 1);
  EXPECT_EQ(levels["screen"]["LevelScreen"]["prevPageButton"]["opacity"].asInt(), 0);
  EXPECT_FALSE(levels["screen"]["LevelScreen"]["prevPageButton"]["visible"].asBool());
  EXPECT_EQ(levels["screen"]["LevelScreen"]["arcadeButton"]["picture"].asString(), "btn_arcade_sel.png");
  EXPECT_EQ(levels["screen"]["LevelScreen"]["levelButtons"].size(), 68u);

  tapButton("LevelScreen", "timerButton");
  EXPECT_EQ(state()["screen"]["LevelScreen"]["timerButton"]["picture"].asString(), "btn_timer_sel.png");
  advance(0.3);
  // Both points are read before either tap, so the sounds checked below are those of the two taps
  // alone, without the timer button's.
  const engine::Vec2 three = levelPoint(3);
  const engine::Vec2 four = levelPoint(4);
  tapAt(three);
  tapAt(four);
  const Json picked = state();
  EXPECT_EQ(picked["globals"]["WhichLevel"].asInt(), 3) << "the first level touched wins";
  EXPECT_EQ(picked["sounds"].strings(), (std::vector<std::string>{"particle.mp3", "btn.mp3"}));
  // The level select holds for 0.5 s after a level is picked. Other tests here wait 0.55 s for the
  // same change.
  advance(0.5 + kFrame);
  const Json board = state();
  EXPECT_EQ(board["scene"].asString(), "PlayAreaScene");
  EXPECT_TRUE(board["globals"]["IsTimerMode"].asBool());
  EXPECT_EQ(WhichLevel, 3);
}

TEST_F(GameFlow, PagesSlideAndATapDuringTheSlideIsIgnored) {
  play();
  tapButton("LevelScreen", "nextPageButton");
  // This stops partway through the slide, and the 0.25 s after the level tap completes it, 0.45 s
  // in all. The level button's box is read mid-slide, so the tap aims at where the button is at
  // that moment.
  advance(0.2);
  tapLevelButton(5);
  EXPECT_EQ(WhichLevel, 1) << "a level tap while the page slides does nothing";
  advance(0.25);
  Json now = state()["screen"]["LevelScreen"];
  EXPECT_EQ(now["page"].asInt(), 2);
  // One page is 1024 units wide and the layer moves left, so page 2 stands at -1024.
  EXPECT_EQ(now["pageLayer"]["position"][0].asNumber(), -1024.0);
  EXPECT_EQ(now["prevPageButton"]["opacity"].asInt(), 255);
  // Page 2 is already showing, so 15 more taps, for page 2 to page 16, lead to page 17. The offset
  // is then 16 pages, 16 * 1024 = 16384, which posLayer holds as a positive number.
  for (int page = 2; page < 17; ++page) {
    tapButton("LevelScreen", "nextPageButton");
    advance(0.45);
  }
  now = state()["screen"]["LevelScreen"];
  EXPECT_EQ(now["page"].asInt(), 17);
  EXPECT_EQ(posLayer, 16 * 1024);
  EXPECT_EQ(now["nextPageButton"]["opacity"].asInt(), 0);
  EXPECT_FALSE(now["nextPageButton"]["visible"].asBool());
  // The hidden button still reports a box, so this tap lands where it used to be and shows that an
  // invisible button takes no touch.
  tapButton("LevelScreen", "nextPageButton");
  advance(0.45);
  EXPECT_EQ(CureentPageLavelScene2, 17) << "no page after the last";

  // Level 68 sits at the bottom right of page 17, on screen.
  const Json box = state()["screen"]["LevelScreen"]["levelButtons"][67];
  // 640 and 384 are the middle of the 1280 x 768 view, so the button's left and top edges must lie
  // beyond the middle and its right edge inside the view.
  EXPECT_GT(box[0].asNumber(), 640.0);
  EXPECT_GT(box[1].asNumber(), 384.0);
  EXPECT_LT(box[0].asNumber() + box[2].asNumber(), 1280.0);
  tapLevelButton(68);
  advance(0.55);
  EXPECT_EQ(scene(), "PlayAreaScene");
  EXPECT_EQ(WhichLevel, 68);
}

TEST_F(GameFlow, PauseResumeRetryAndTheMenuButton) {
  play();
  tapLevelButton(2);
  advance(0.55);
  ASSERT_NE(board(), nullptr);
  // The board is already up after 0.55 s, and the help popup opens shortly after that. Tests that
  // close the popup wait for both, 0.75 s in total.
  advance(0.2);
  ASSERT_EQ(state()["popups"].strings(), std::vector<std::string>{"HintPopup"}) << "the run's first board";
  tapButton("HintPopup", "closeButton");
  advance(0.25);
  EXPECT_TRUE(state()["popups"].strings().empty());

  // The board's own buttons are tapped through their nodes, while the popups' buttons are found
  // through the state.
  tapNode(board()->pauseButton);
  EXPECT_EQ(state()["popups"].strings(), std::vector<std::string>{"PauseScene"});
  tapButton("PauseScene", "resumeButton");
  advance(0.55);
  EXPECT_TRUE(state()["popups"].strings().empty());

  tapNode(board()->pauseButton);
  // This pointer is kept to be compared with the next board's address. The retry replaces the
  // board, so it must not be dereferenced afterwards.
  const PlayAreaScene* first = board();
  tapButton("PauseScene", "retryButton");
  advance(0.6);
  ASSERT_NE(board(), nullptr);
  EXPECT_NE(board(), first);
  advance(0.2);
  EXPECT_TRUE(state()["popups"].strings().empty()) << "help opens by itself on the first board only";

  state();
  // Without this check the next one would prove nothing, as a board that never ticked would pass
  // it too.
  ASSERT_TRUE(board()->isScheduled("tick")) << "a running board ticks";
  tapNode(board()->menuButton);
  EXPECT_EQ(board()->isScheduled("tick"), false) << "the board's callbacks are cancelled";
  // At 0.1 s the change of screen is still under way, and at 0.6 s it is over. Unlike the step
  // from the title to the level select, this one reports a transition.
  advance(0.1);
  EXPECT_TRUE(state()["transition"].asBool());
  advance(0.5);
  EXPECT_EQ(scene(), "LevelScreen");
}

// Touches that reach the board in the frame after a button has sent it away (a slow frame hands
// them over together) must not open a popup whose flag outlives the board and makes the next board
// drop every touch.
TEST_F(GameFlow, TouchesBehindAButtonThatLeavesTheBoardOpenNoPopup) {
  bool first = true;
  // The first button belongs to the board, the other three to the popup shown at the end of a
  // level.
  for (const char* leave : {"menuButton", "nextLevelButton", "retryButton", "levelsButton"}) {
    SCOPED_TRACE(leave);
    if (!first) {
      // A new run gives each later button a fresh start, with the help popup opening again on its
      // first board. The first pass uses the run the fixture began with.
      ASSERT_EQ(run("relaunch"), "ok");
    }
    first = false;
    // Deducting the balance minus 99 leaves 99 whatever it was, for example 399 - 300. The balance
    // survives a relaunch, so a fixed deduction would leave a different amount on later passes. A
    // hint costs 100, so 99 is one coin short.
    NativeInterface::DeductCoins(NativeInterface::GetCoins() - 99);  // the hint button would ask for coins
    play();
    tapLevelButton(1);
    advance(0.75);
    tapButton("HintPopup", "closeButton");
    advance(0.3);
    if (std::string(leave) == "menuButton") {
      tapNode(board()->menuButton);
    } else {
      // Setting the flag and opening the popup by hand stands in for playing the level to its end.
      IsVictoryScene = true;
      board()->OpenGameComplete(0.0f);
      tapButton("GameOverScene", leave);
    }
    // No time passes after the leaving tap, so board() is still the old board and these touches
    // reach it while it is on its way out.
    tapNode(board()->hintButton);
    tapNode(board()->pauseButton);
    EXPECT_FALSE(IsPauseScene);
    EXPECT_FALSE(IsCoinScene);
    advance(0.6);
    // Some of the buttons lead to the level select and others straight to a board. The detour
    // through level 1 brings both cases to a new board before the last check.
    if (scene() == "LevelScreen") {
      tapLevelButton(1);
      advance(0.55);
    }
    ASSERT_NE(board(), nullptr);
    // The flags are plain globals that outlive a board, so the proof is that a touch on the new
    // board opens its popup.
    tapNode(board()->pauseButton);
    EXPECT_EQ(state()["popups"].strings(), std::vector<std::string>{"PauseScene"})
        << "the next board takes touches";
  }
}

// The pause popup still shrinks for 0.2 s after its board resumed: the hint button can open the
// coin popup meanwhile, and the shrinking popup's retry button still starts a new board, which
// must not inherit the coin popup's flag.
TEST_F(GameFlow, ANewBoardStartsWithNoPopupFlagSet) {
  NativeInterface::DeductCoins(1);  // 99: the hint button asks for coins
  play();
  tapLevelButton(1);
  advance(0.75);
  tapButton("HintPopup", "closeButton");
  advance(0.3);
  tapNode(board()->pauseButton);
  tapButton("PauseScene", "resumeButton");
  // The wait must fall between the board's resuming and the popup's removal. By 0.55 s the popup
  // is gone, so 0.35 s leaves it on screen while the board already takes the hint tap.
  advance(0.35);
  tapNode(board()->hintButton);
  // An ASSERT, because the rest means something only while both popups are open at once.
  ASSERT_EQ(state()["popups"].strings(), (std::vector<std::string>{"PauseScene", "CoinScene"}));
  tapButton("PauseScene", "retryButton");
  advance(0.6);
  ASSERT_NE(board(), nullptr);
  EXPECT_FALSE(IsCoinScene);
  EXPECT_FALSE(IsPauseScene);
  tapNode(board()->pauseButton);
  EXPECT_EQ(state()["popups"].strings(), std::vector<std::string>{"PauseScene"})
      << "the new board takes touches";
}

TEST_F(GameFlow, LevelCompleteNextOn67And68) {
  play();
  // From page 1, 16 taps reach page 17, which holds levels 67 and 68.
  for (int page = 1; page < 17; ++page) {
    tapButton("LevelScreen", "nextPageButton");
    advance(0.45);
  }
  tapLevelButton(67);
  advance(0.55);
  ASSERT_NE(board(), nullptr);
  ShowHint = true;
  IsVictoryScene = true;
  board()->OpenGameComplete(0.0f);
  EXPECT_EQ(state()["popups"].strings(), std::vector<std::string>{"GameOverScene"});
  tapButton("GameOverScene", "nextLevelButton");
  advance(0.6);
  ASSERT_NE(board(), nullptr);
  EXPECT_EQ(WhichLevel, 68);

  IsVictoryScene = true;
  board()->OpenGameComplete(0.0f);
  // There is no level after 68, so the same button leads to the level select instead of a board
  // and sets WhichLevel back to 1, while the page stays at 17.
  tapButton("GameOverScene", "nextLevelButton");
  advance(0.6);
  const Json levels = state();
  EXPECT_EQ(levels["scene"].asString(), "LevelScreen");
  EXPECT_EQ(levels["globals"]["WhichLevel"].asInt(), 1);
  EXPECT_EQ(levels["screen"]["LevelScreen"]["page"].asInt(), 17) << "the page last shown";
}

TEST_F(GameFlow, HomeGoesBackToTheTitleWhereTouchesWorkAgain) {
  play();
  const engine::Vec2 home = buttonPoint("LevelScreen", "homeButton");
  tapAt(home);
  tapAt(home);
  EXPECT_EQ(state()["sounds"].strings(), std::vector<std::string>{"btn.mp3"}) << "home works once";
  advance(0.6);
  const Json title = state();
  EXPECT_EQ(title["scene"].asString(), "MainScreen");
  // The read just after the home taps emptied the music list, so this one request was made on
  // entering the title screen again.
  ASSERT_EQ(title["music"].size(), 1u) << "the title screen asks for its music each time it is entered";
  EXPECT_EQ(title["globals"]["WhichLevel"].asInt(), 1);
  // The names cross over: soundButton switches the music volume, and musicButton switches the
  // effects volume.
  tapButton("MainScreen", "soundButton");
  const Json switched = state();
  EXPECT_EQ(switched["volumes"]["music"].asNumber(), 0.0) << "touches work again after the home button";
  EXPECT_EQ(switched["screen"]["MainScreen"]["soundButton"]["picture"].asString(), "btn_sound_off.png");
  play();
}

// A page that is still fetching the level select's pictures: the play tap is taken as always (its
// click, the screen's input off) and the level select opens at the first frame after they arrive;
// the title's other buttons never wait.
TEST_F(GameFlow, PlayBeforeTheRestOfTheAssetsArrivedOpensTheLevelSelectOnceTheyHave) {
  engine::AssetArrival& arrival = engine::AssetArrival::getInstance();
  std::vector<bool> shown;
  // The callback records each change of the wait display in order, true for shown and false for
  // hidden, so a repeated or missing call shows up in the list.
  arrival.setWaitShown([&shown](bool on) { shown.push_back(on); });
  arrival.expectMore();
  tapButton("MainScreen", "soundButton");
  EXPECT_EQ(state()["volumes"]["music"].asNumber(), 0.0) << "the switches need nothing more";
  EXPECT_TRUE(shown.empty());

  const engine::Vec2 playPoint = buttonPoint("MainScreen", "playButton");
  tapAt(playPoint);
  tapAt(playPoint);
  EXPECT_EQ(state()["sounds"].strings(), std::vector<std::string>{"btn.mp3"})
      << "the play tap clicks at once, and once";
  // Three seconds is well past the usual 1.0 s, so what holds the title screen here is the arrival
  // still expected.
  advance(3.0);
  EXPECT_EQ(scene(), "MainScreen");
  EXPECT_EQ(shown, std::vector<bool>{true}) << "the wait shows from the moment the screen would change";

  arrival.arrived();
  // One frame takes in the arrival and the next changes the screen, so a single frame would be too
  // short.
  advance(2 * kFrame);
  EXPECT_EQ(scene(), "LevelScreen") << "the screen changes at the frame after the arrival's";
  EXPECT_EQ(shown, (std::vector<bool>{true, false}));
  EXPECT_EQ(state()["screen"]["LevelScreen"]["levelButtons"].size(), 68u);
}

TEST_F(GameFlow, TheSwitchesAreVolumesAndKeepTheirPictures) {
  tapButton("MainScreen", "musicButton");
  Json now = state();
  // The list records that the click was asked for, even though the effects volume is 0 by the time
  // it is read.
  EXPECT_EQ(now["sounds"].strings(), std::vector<std::string>{"btn.mp3"})
      << "switching effects off still clicks";
  EXPECT_EQ(now["volumes"]["effects"].asNumber(), 0.0);
  EXPECT_FALSE(now["globals"]["isEffectOn"].asBool());
  EXPECT_EQ(now["screen"]["MainScreen"]["musicButton"]["picture"].asString(), "btn_music_off.png");
  tapButton("MainScreen", "soundButton");
  // Going to the level select and back enters the title screen anew, so its pictures must come
  // from the stored switches and not from the buttons that were tapped.
  play();
  tapButton("LevelScreen", "homeButton");
  advance(0.6);
  now = state();
  EXPECT_EQ(now["screen"]["MainScreen"]["soundButton"]["picture"].asString(), "btn_sound_off.png");
  EXPECT_EQ(now["screen"]["MainScreen"]["musicButton"]["picture"].asString(), "btn_music_off.png");
  EXPECT_EQ(now["volumes"]["music"].asNumber(), 0.0);
  ASSERT_EQ(run("relaunch"), "ok");
  now = state();
  EXPECT_EQ(now["volumes"]["music"].asNumber(), 1.0) << "a new run starts with sound on";
  EXPECT_EQ(now["screen"]["MainScreen"]["soundButton"]["picture"].asString(), "btn_sound_on.png");
}

TEST_F(GameFlow, StoreLinksAndTheirPulse) {
  // Three taps make two calls: the second tap on the first button is dropped, while the other
  // button still answers during that pulse.
  const engine::Vec2 more = buttonPoint("MainScreen", "moreButton");
  const engine::Vec2 rate = buttonPoint("MainScreen", "rateButton");
  tapAt(more);
  tapAt(more);
  tapAt(rate);
  const Json now = state();
  ASSERT_EQ(now["platformCalls"].size(), 2u) << "the second tap lands during the pulse";
  EXPECT_EQ(now["platformCalls"][0]["args"].strings(),
            std::vector<std::string>{"market://search?q=pub:Tavrix"});
  EXPECT_EQ(now["platformCalls"][1]["args"].strings(),
            std::vector<std::string>{"market://details?id=com.tavrix.velmora"});
}

TEST_F(GameFlow, TheBackKey) {
  play();
  ASSERT_EQ(run("key escape"), "ok");
  advance(0.6);
  EXPECT_EQ(scene(), "MainScreen") << "on the level select it goes home";
  EXPECT_FALSE(state()["ended"].asBool());
  tapButton("MainScreen", "playButton");
  advance(1.05);
  tapLevelButton(1);
  advance(0.55);
  ASSERT_EQ(run("key escape"), "ok");
  EXPECT_EQ(scene(), "PlayAreaScene") << "the board ignores it";
  EXPECT_FALSE(state()["ended"].asBool());
  // The board ignores the key, so a relaunch is the way back to the title screen, where the key
  // must end the application.
  ASSERT_EQ(run("relaunch"), "ok");
  ASSERT_EQ(run("key escape"), "ok");
  EXPECT_TRUE(state()["ended"].asBool()) << "on the title screen it ends the application";
}

TEST_F(GameFlow, AHintWithTooFewCoinsAndAVideoThatPaysSurviveARelaunch) {
  NativeInterface::DeductCoins(1);  // 99
  play();
  tapLevelButton(1);
  advance(0.55);
  advance(0.2);
  tapButton("HintPopup", "closeButton");
  advance(0.3);
  tapNode(board()->hintButton);
  EXPECT_EQ(state()["popups"].strings(), std::vector<std::string>{"CoinScene"});
  // The video must be reported ready before the button is tapped, and it pays once it has finished
  // as completed.
  ASSERT_EQ(run("video ready"), "ok");
  tapButton("CoinScene", "videoButton");
  frames(1);
  ASSERT_EQ(run("video finish completed"), "ok");
  frames(1);
  // 99 + 20 = 119: the refused hint took nothing. The board's label must show the new balance at
  // once, without the board being reopened.
  EXPECT_EQ(state()["settings"]["TotaleCoins"].asInt(), 119);
  EXPECT_EQ(board()->coinLabel->getString(), "119");
  ASSERT_EQ(run("relaunch"), "ok");
  EXPECT_EQ(state()["settings"]["TotaleCoins"].asInt(), 119) << "the balance was flushed";
  play();
  // The state shows that the label is present, and its text is then read from the node itself.
  const Json label = state()["screen"]["LevelScreen"]["coinCountLabel"];
  EXPECT_FALSE(label.isNull());
  EXPECT_EQ(screenAs<LevelScreen>()->coinCountLabel->getString(), "119");
}

}  // namespace
