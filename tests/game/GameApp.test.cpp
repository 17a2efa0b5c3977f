/*
 * Starts the whole game on a headless backend and checks what a launch leaves behind: the order of
 * service calls, the view and its scaling, the first scene, the stored coins and the process-wide
 * variables. `launch` brings one run up and `endRun` takes it down and resets the variables, while
 * flushed settings carry over to the next launch. Whatever a launch should find, such as services,
 * a view or stored values, has to be in place before it is called.
 */
#include "game/GameApp.hpp"

#include <gtest/gtest.h>

#include "engine/GLView.hpp"
#include "engine/Scene.hpp"
#include "game/AppEntry.hpp"
#include "tests/support/AppFixture.hpp"

namespace {

// Services that write each request into the engine log, so one list shows the launch's order.
class LoggingVideo final : public platform::RewardedVideoService {
 public:
  void initialize() override { engine::log("[video initialize]"); }
  bool isReady(const std::string&) override { return false; }
  void show(const std::string&) override {}
};

class LoggingRating final : public platform::RatingPromptService {
 public:
  void initialize() override { engine::log("[rating initialize]"); }
  // The five texts are joined with bars in a fixed order, so one expected line catches a swapped
  // pair of buttons.
  void setTexts(const platform::RatingTexts& t) override {
    engine::log("[rating texts] %s|%s|%s|%s|%s", t.title.c_str(), t.message.c_str(), t.cancelButton.c_str(),
                t.rateButton.c_str(), t.laterButton.c_str());
  }
};

class LoggingAnalytics final : public platform::AnalyticsService {
 public:
  void initialize() override { engine::log("[analytics initialize]"); }
  void startSession() override { engine::log("[analytics session]"); }
  void setScreenName(const std::string& name) override { engine::log("[analytics screen] %s", name.c_str()); }
  void dispatch() override { engine::log("[analytics dispatch]"); }
};

using GameAppTest = AppFixture;

TEST_F(GameAppTest, LaunchRunsItsStepsInOrder) {
  // Installed before the launch, which makes the calls these services record.
  platform::installRewardedVideo(std::make_unique<LoggingVideo>());
  platform::installRatingPrompt(std::make_unique<LoggingRating>());
  platform::installAnalytics(std::make_unique<LoggingAnalytics>());
  launch();
  const std::string resources = data.path() + "Resources/";
  std::vector<std::string> lines = engine::takeLogLines();
  // After the search path the title screen is built (its own lines follow).
  ASSERT_GE(lines.size(), 10u);
  // Index 8 is the ninth line, read before the resize below cuts the list to the eight lines
  // compared whole.
  EXPECT_EQ(lines[8], "[analytics screen] Velmora : MainScreen");
  lines.resize(8);
  EXPECT_EQ(
      lines,
      (std::vector<std::string>{
          "[video initialize]",
          "[rating initialize]",
          "[analytics initialize]",
          "[analytics session]",
          "[rating texts] Velmora|If You Enjoy It. Rate Us!! Thanks For Your Support|No Thanks!|Rate it "
          "Now|Remind Me Later",
          "file not exist",
          "No installed asset manifest in " + assets.path() + ": nothing to unpack",
          "fullFileName1 = " + resources,
      }));
  EXPECT_EQ(engine::FileUtils::getInstance().getSearchPaths(), std::vector<std::string>{resources});
}

TEST_F(GameAppTest, LaunchSetsUpTheViewAndTheFrameLoop) {
  // Stats on and a half-second interval are set first, so the checks below show that the launch
  // itself overwrites them.
  engine::Director::getInstance()->setDisplayStats(true);
  engine::Director::getInstance()->setAnimationInterval(0.5f);
  launch();
  engine::Director* director = engine::Director::getInstance();
  ASSERT_NE(director->getOpenGLView(), nullptr);
  EXPECT_EQ(director->getOpenGLView()->getTitle(), "Brindlewick");
  EXPECT_EQ(director->getOpenGLView()->getResolutionPolicy(), engine::ResolutionPolicy::ExactFit);
  EXPECT_FALSE(director->isDisplayStats());
  // Exact comparison works because this literal is the float nearest to 1/60.
  EXPECT_EQ(director->getAnimationInterval(), 0.016666668f);
  const engine::GLContextAttrs attrs = engine::GLView::getGLContextAttrs();
  EXPECT_EQ((std::vector<int>{attrs.redBits, attrs.greenBits, attrs.blueBits, attrs.alphaBits,
                              attrs.depthBits, attrs.stencilBits}),
            (std::vector<int>{8, 8, 8, 8, 24, 8}));
  ASSERT_NE(director->getRunningScene(), nullptr);
  ASSERT_EQ(director->getRunningScene()->getChildrenCount(), 1);
  EXPECT_EQ(director->getRunningScene()->getChildren().front()->getDescription(), "MainScreen")
      << "the title screen runs first";
}

TEST_F(GameAppTest, AViewThePlatformGaveIsKept) {
  auto view = std::make_unique<engine::GLView>("phone");
  view->setFrameSize({1136, 640});
  // The director owns the view from here; a launch that replaced it would show the title
  // "Brindlewick" instead.
  engine::Director::getInstance()->setOpenGLView(std::move(view));
  launch(1136, 640);
  EXPECT_EQ(engine::Director::getInstance()->getOpenGLView()->getTitle(), "phone");
}

struct ProfileCase {
  float width, height;
  // The value I5Height should have after the launch: 44 for four exact portrait sizes, 0 for the
  // rest.
  int i5Height;
  float designWidth, designHeight;
};

class ScreenProfileTest : public AppFixture, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(ScreenProfileTest, SurfaceSizeGivesProfileAndDesignResolution) {
  const ProfileCase c = GetParam();
  launch(c.width, c.height);
  EXPECT_TRUE(isIphone) << "every device gets the wide-screen layout";
  EXPECT_EQ(I5Width, 44);
  EXPECT_EQ(I5Height, c.i5Height);
  const engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
  EXPECT_EQ(view->getDesignResolutionSize(), (engine::Size{c.designWidth, c.designHeight}));
  EXPECT_EQ(view->getFrameSize(), (engine::Size{c.width, c.height}));
  // For 1136 by 640 the scales are 1136/1024 = 1.109 and 640/768 = 0.833, so the two axes differ.
  EXPECT_FLOAT_EQ(view->getScaleX(), c.width / c.designWidth) << "exact fit: each axis stretched on its own";
  EXPECT_FLOAT_EQ(view->getScaleY(), c.height / c.designHeight);
}

// A width greater than the height gives 1024 by 768, anything else 768 by 1024. The match for 44
// is exact and depends on orientation: 750 by 1334 gives 44, while 1334 by 750 and 751 by 1334
// give 0.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ScreenProfileTest,
    ::testing::Values(ProfileCase{1136, 640, 0, 1024, 768}, ProfileCase{1280, 800, 0, 1024, 768},
                      ProfileCase{1334, 750, 0, 1024, 768},  // a phone size turned landscape
                      ProfileCase{2208, 1242, 0, 1024, 768}, ProfileCase{750, 1334, 44, 768, 1024},
                      ProfileCase{640, 1136, 44, 768, 1024}, ProfileCase{320, 568, 44, 768, 1024},
                      ProfileCase{1242, 2208, 44, 768, 1024}, ProfileCase{720, 1280, 0, 768, 1024},
                      ProfileCase{751, 1334, 0, 768, 1024},   // one pixel off
                      ProfileCase{800, 800, 0, 768, 1024}));  // square counts as portrait

TEST_F(GameAppTest, FirstLaunchWritesOneHundredCoinsAndTheSecondKeepsTheBalance) {
  launch();
  EXPECT_TRUE(storedBool("ForFirstTime"));
  EXPECT_EQ(storedInteger("TotaleCoins"), 100) << "written and flushed";
  // 35 differs from the starting 100, so a second grant would show. The flush keeps it past the
  // end of the run.
  settings().setIntegerForKey("TotaleCoins", 35);
  settings().flush();
  endRun();
  launch();
  EXPECT_EQ(settings().getIntegerForKey("TotaleCoins"), 35);
  EXPECT_FALSE(settings().hasUnflushedChanges());
}

TEST_F(GameAppTest, AMissingBalanceAfterTheFirstRunStaysMissing) {
  // The flag is stored without a balance, so the launch takes this for a later run and grants
  // nothing.
  settings().setBoolForKey("ForFirstTime", true);
  settings().flush();
  endRun();
  launch();
  // -1 is the default passed in, returned here because the key is absent.
  EXPECT_EQ(settings().getIntegerForKey("TotaleCoins", -1), -1) << "not rewritten";
}

TEST_F(GameAppTest, ProcessWideVariablesStartFromTheirInitialValuesAtEveryLaunch) {
  launch();
  // Each value set here differs from its initial one, so a variable left out of the reset is
  // noticed.
  isEffectOn = IsBgMusic = false;
  WhichLevel = 68;
  CureentPageLavelScene2 = 17;
  posLayer = 16384;
  totleSubLevel = 68;
  IsTimerMode = IsPauseScene = IsVictoryScene = IsCoinScene = ShowHint = true;
  endRun();
  EXPECT_TRUE(isEffectOn);
  EXPECT_TRUE(IsBgMusic);
  EXPECT_EQ(WhichLevel, 1);
  EXPECT_EQ(CureentPageLavelScene2, 1);
  EXPECT_EQ(posLayer, 0);
  EXPECT_EQ(totleSubLevel, 0);
  EXPECT_FALSE(IsTimerMode || IsPauseScene || IsVictoryScene || IsCoinScene || ShowHint);
  // The launch itself set isIphone to true and I5Width to 44, so the reset must cover them too.
  EXPECT_FALSE(isIphone);
  EXPECT_EQ(I5Width, 0);
  EXPECT_EQ(I5Height, 0);
}

TEST_F(GameAppTest, AFirstSceneAskedForReplacesTheFirstScreenOnceTheProfileIsSet) {
  // Set up by hand because `setFirstScene` has to be called between making the application and
  // finishing its launch.
  backend = std::make_unique<headless::HeadlessBackend>(engine::Size{1280.0f, 768.0f});
  app = std::make_unique<GameApp>();
  engine::Scene* made = nullptr;
  bool profileSet = false;
  app->setFirstScene([&] {
    // Evaluated inside the callback, so it records the state at the moment the scene is asked for,
    // not after the launch.
    profileSet = isIphone && I5Width == 44 &&
                 engine::Director::getInstance()->getOpenGLView()->getDesignResolutionSize().width == 1024.0f;
    made = engine::Scene::create();
    return made;
  });
  app->initGLContextAttrs();
  ASSERT_TRUE(app->applicationDidFinishLaunching());
  ASSERT_NE(made, nullptr) << "the launch made the scene asked for";
  EXPECT_TRUE(profileSet) << "after the screen profile and the wide-screen margins";
  EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), made);
}

TEST_F(GameAppTest, BackgroundStopsTheFrameLoopAndForegroundStartsItAgain) {
  launch();
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  int ticks = 0;
  // An interval of 0 fires once a frame, so three steps give three ticks.
  scene->schedule([&](float) { ++ticks; }, 0.0f, "tick");
  backend->step(3);
  ASSERT_EQ(ticks, 3);
  engine::takeLogLines();
  settings().setIntegerForKey("TotaleCoins", 7);  // unflushed: leaving must not save it

  app->applicationDidEnterBackground();
  backend->advance(2.0);
  EXPECT_EQ(ticks, 3) << "no callbacks while in the background";
  app->applicationWillEnterForeground();
  backend->step(2);
  // 3 + 2: the two seconds spent away are not made up for.
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), scene) << "the same screen goes on";
  EXPECT_TRUE(settings().hasUnflushedChanges()) << "nothing is saved on the way out or back";
  EXPECT_TRUE(engine::takeLogLines().empty());
}

TEST(AppEntry, MakesOneApplicationAndLogsOneLine) {
  platform::setPlatformLogToStderr(false);
  // Drops lines logged earlier, so the single-line check below covers both init calls and nothing
  // before them.
  platform::takePlatformLogLines();
  GameApp* first = velmoraAppInit();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(engine::Application::getInstance(), first);
  EXPECT_EQ(velmoraAppInit(), first) << "one application per process";
  EXPECT_EQ(platform::takePlatformLogLines(), std::vector<std::string>{"D/main: velmoraAppInit"});
  velmoraAppShutdown();
  EXPECT_EQ(engine::Application::getInstance(), nullptr);
  EXPECT_EQ(velmoraApp(), nullptr);
  // The switch outlives this test, so it is put back for those that follow.
  platform::setPlatformLogToStderr(true);
}

}  // namespace
