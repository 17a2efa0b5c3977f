/*
 * Checks how the desktop turns a requested link into the one it opens: first desktopLinkFor alone
 * with a given home page, then with the build's own page as the default, and last as the link hook
 * of the app activity, called through engine::StaticCall. An empty optional means the link is
 * refused.
 */
#include "platform/DesktopLink.hpp"

#include <gtest/gtest.h>

#include "BuildInfo.hpp"
#include "engine/Log.hpp"
#include "engine/StaticCall.hpp"
#include "platform/AppActivity.hpp"

namespace {

// A well-formed store link becomes the home page whatever it asks for, and the scheme matches in
// capitals too. An empty id, an unknown store path, a missing "//" or a space in the id gets it
// refused.
TEST(DesktopLink, StoreLinksOpenTheGamesOwnPageAndWebLinksStayAsTheyAre) {
  struct Case {
    const char* link;
    std::optional<std::string> opened;
  };
  const std::string home = "https://games.example/velmora/";
  const Case cases[] = {
      {"market://details?id=com.tavrix.velmora", home},
      {"market://search?q=pub:Tavrix", home},
      {"MARKET://details?id=x", home},
      {"https://example.org/a?b=c", "https://example.org/a?b=c"},
      {"http://example.org", "http://example.org"},
      // What no browser should be handed stays refused, store scheme or not.
      {"market://details?id=", std::nullopt},
      {"market://dev?id=123", std::nullopt},
      {"market:details", std::nullopt},
      {"market://details?id=a b", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::desktopLinkFor(c.link, home), c.opened) << c.link;
  }
}

// With no second argument the build's home page is used, so a store link must come back as exactly
// that address.
TEST(DesktopLink, TheBuildsHomePageIsAnHttpsAddressEndingInASlash) {
  const std::string home = buildinfo::kHomepage;
  EXPECT_EQ(platform::desktopLinkFor("market://details?id=com.tavrix.velmora"), home);
  EXPECT_TRUE(home.starts_with("https://") || home.starts_with("http://")) << home;
  EXPECT_TRUE(home.ends_with("/")) << home;
}

// The platform side asks its own link hook, so the desktop's request for a store link reaches the
// opener as the game's page while the call itself stays the store link.
TEST(DesktopLink, AppActivityOpensWhatItsLinkHookGives) {
  engine::setLogToStderr(false);
  std::vector<std::string> opened;
  // The opener is given without a clipboard hook, and the last argument is the link hook that
  // decides what the opener receives.
  platform::registerAppActivity(
      {[&](const std::string& link) {
         opened.push_back(link);
         return true;
       },
       {}},
      [](std::string_view link) { return platform::desktopLinkFor(link, "https://games.example/"); });
  engine::StaticMethodInfo info;
  ASSERT_TRUE(engine::StaticCall::getStaticMethodInfo(info, platform::kAppActivityClass, "OpenURL",
                                                      "(Ljava/lang/String;)V"));
  // The first link reaches the opener as the home page. The hook returns nothing for the second,
  // so just one entry is expected in the list.
  for (const char* link : {"market://search?q=pub:Tavrix", "javascript:alert(1)"}) {
    const engine::PlatformString* text = engine::StaticCall::newString(link);
    engine::StaticCall::callStaticVoidMethod(info, {text});
    engine::StaticCall::releaseString(text);
  }
  engine::StaticCall::releaseClass(info);
  // The opener refers to the local vector, so it is unregistered before the test ends.
  platform::unregisterAppActivity();
  engine::setLogToStderr(true);
  engine::resetLog();
  EXPECT_EQ(opened, std::vector<std::string>{"https://games.example/"});
}

}  // namespace
