/*
 * Checks the popup that ends a won level by pressing its buttons through the simulated window and
 * reading what changes. Each test gets the popup from finish(), taps a button, and looks at the
 * global level number and victory flag at once, because the scene itself changes only after a
 * delay. It then advances 0.6 s and checks which screen runs. Sounds and platform calls are
 * reported since the last read, so tests read once beforehand to discard earlier ones.
 */
#include "screens/GameOverScene.hpp"

#include "app/NativeInterface.hpp"
#include "screens/LevelScreen.hpp"
#include "tests/support/GameFixture.hpp"

namespace {

class LevelComplete : public GameFixture {
 protected:
  // Ends the level as its last pair does: the victory flag, then the reward and the popup 1 s later.
  GameOverScene* finish(int level, bool timer) {
    openLevel(level, timer);
    IsVictoryScene = true;
    // Called directly, so the popup is looked up with no time passing. The lookup gives null if
    // none opened, which is why callers assert the result first.
    board()->OpenGameComplete(0.0f);
    return popup<GameOverScene>();
  }
};

TEST_F(LevelComplete, OpensOverTheBoardWithItsFlagAndName) {
  // Discards what the launch reported; the sounds and screen names read below then cover only
  // opening the board and the popup.
  happened();
  GameOverScene* complete = finish(9, false);
  ASSERT_NE(complete, nullptr);
  EXPECT_EQ(complete->getLocalZOrder(), 444444);
  EXPECT_TRUE(IsVictoryScene);
  EXPECT_FALSE(board()->isPaused()) << "this popup does not pause the board";
  const Happened opened = happened();
  EXPECT_EQ(opened.sounds, std::vector<std::string>{"victory.mp3"});
  EXPECT_EQ(opened.screens.back(), "Velmora : VictoryScene");
  EXPECT_FLOAT_EQ(complete->nextLevelButton->getScale(), 0.7f);
}

TEST_F(LevelComplete, NextOnLevel67StartsLevel68InTheSameMode) {
  GameOverScene* complete = finish(67, true);
  ASSERT_NE(complete, nullptr);
  tapNode(complete->nextLevelButton);
  EXPECT_EQ(WhichLevel, 68);
  EXPECT_FALSE(IsVictoryScene);
  EXPECT_EQ(complete->nextLevelButton->getOpacity(), 250);
  // The level moved to 68 on the first tap, before the scene change, so a second tap that still
  // counted would make it 69.
  tapNode(complete->nextLevelButton);
  EXPECT_EQ(WhichLevel, 68) << "the second tap does nothing";
  advance(0.6);
  ASSERT_NE(board(), nullptr);
  EXPECT_EQ(popup<GameOverScene>(), nullptr);
  EXPECT_TRUE(IsTimerMode);
  EXPECT_EQ(WhichLevel, 68);
}

TEST_F(LevelComplete, NextOnLevel68GoesToTheLevelSelectWithLevelOne) {
  GameOverScene* complete = finish(68, false);
  ASSERT_NE(complete, nullptr);
  // Discards the victory sound, so the empty list expected below speaks for the tap alone.
  happened();
  tapNode(complete->nextLevelButton);
  EXPECT_EQ(WhichLevel, 1);
  EXPECT_TRUE(IsVictoryScene) << "kept until the next board clears it";
  EXPECT_TRUE(happened().sounds.empty()) << "no click on this path";
  advance(0.6);
  EXPECT_NE(screenAs<LevelScreen>(), nullptr);
}

// Level 68's next locks no button: once it has asked for the level select, a second press on any
// button before the change must not act on level 1 (next would open level 2's board).
TEST_F(LevelComplete, AfterLevel68sNextNoButtonActsBeforeTheSceneChanges) {
  struct Case {
    const char* name;
    // A pointer to member, because each round opens a new popup and the button has to be looked up
    // on that one.
    engine::Sprite* GameOverScene::*second;
  };
  for (const Case c :
       {Case{"next again", &GameOverScene::nextLevelButton}, Case{"retry", &GameOverScene::retryButton},
        Case{"level select", &GameOverScene::levelsButton}}) {
    SCOPED_TRACE(c.name);
    GameOverScene* complete = finish(68, false);
    ASSERT_NE(complete, nullptr);
    tapNode(complete->nextLevelButton);
    happened();
    tapNode(complete->*c.second);
    EXPECT_EQ(WhichLevel, 1) << "the second press changed the level";
    EXPECT_TRUE(IsVictoryScene) << "the second press cleared the victory flag";
    EXPECT_TRUE(happened().sounds.empty()) << "the second press clicked";
    advance(0.6);
    EXPECT_NE(screenAs<LevelScreen>(), nullptr) << "the level select comes, not a board";
    EXPECT_EQ(board(), nullptr);
  }
}

TEST_F(LevelComplete, RetryAndLevelSelectLockTheirButtons) {
  struct Case {
    const char* name;
    bool toLevelSelect;
  };
  for (const Case c : {Case{"retry", false}, Case{"level select", true}}) {
    SCOPED_TRACE(c.name);
    GameOverScene* complete = finish(20, false);
    ASSERT_NE(complete, nullptr);
    engine::Sprite* button = c.toLevelSelect ? complete->levelsButton : complete->retryButton;
    happened();
    tapNode(button);
    tapNode(button);
    EXPECT_EQ(button->getOpacity(), 250);
    EXPECT_FALSE(IsVictoryScene);
    EXPECT_EQ(happened().sounds, std::vector<std::string>{"btn.mp3"});
    advance(0.6);
    // Checks both ways: the level select must appear for its own button and must not appear for
    // retry.
    EXPECT_EQ(screenAs<LevelScreen>() != nullptr, c.toLevelSelect);
    EXPECT_EQ(WhichLevel, 20);
  }
}

TEST_F(LevelComplete, ShareOffersScoreZeroAndWorksAgainAfterItsPulse) {
  GameOverScene* complete = finish(4, false);
  ASSERT_NE(complete, nullptr);
  state();
  tapNode(complete->shareButton);
  tapNode(complete->shareButton);
  // Lets the pulse of the first tap end. The second tap fell inside it and is ignored, so three
  // taps make two platform calls.
  advance(0.25);
  tapNode(complete->shareButton);
  const testing_support::Json now = state();
  ASSERT_EQ(now["platformCalls"].size(), 2u);
  EXPECT_EQ(now["platformCalls"][0]["method"].asString(), "OpenShareActivityWithScore");
  EXPECT_EQ(now["platformCalls"][0]["args"].strings(), std::vector<std::string>{"0"});
  EXPECT_NE(popup<GameOverScene>(), nullptr) << "the popup stays";
}

}  // namespace
