/*
 * Checks the two halves of opening a link: webLinkFor(), which maps or refuses the text, and
 * openWithSystemOpener(), which starts the system's xdg-open with it. The second half runs against
 * a script placed first on PATH, which records the arguments it receives.
 */
#include "platform/WebLink.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "tests/support/TempFolder.hpp"

namespace {

TEST(WebLink, TurnsStoreLinksIntoWebStorePagesAndRefusesEverythingElse) {
  struct Case {
    const char* link;
    std::optional<std::string> web;
  };
  const Case cases[] = {
      {"market://details?id=com.tavrix.velmora",
       "https://play.google.com/store/apps/details?id=com.tavrix.velmora"},
      {"market://search?q=pub:Tavrix", "https://play.google.com/store/search?q=pub:Tavrix"},
      {"MARKET://details?id=x", "https://play.google.com/store/apps/details?id=x"},
      {"https://example.org/a?b=c", "https://example.org/a?b=c"},
      {"http://example.org", "http://example.org"},
      {"HTTPS://example.org", "HTTPS://example.org"},
      {"market://details?id=", std::nullopt},
      {"market://dev?id=123", std::nullopt},
      {"market:details", std::nullopt},
      {"https://", std::nullopt},
      {"https:///etc/passwd", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"--help", std::nullopt},
      {"https://example.org/a b", std::nullopt},
      {"https://example.org/\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::webLinkFor(c.link), c.web) << c.link;
  }
  EXPECT_EQ(platform::webLinkFor("https://e.org/" + std::string(3000, 'a')), std::nullopt) << "overlong";
}

// Puts a stand-in xdg-open first on PATH that writes its arguments to a file.
class FakeOpener {
 public:
  // The script writes to a temporary name and then renames it, so the file "args" appears only
  // when it is complete and the waiting test cannot read half of it.
  FakeOpener() {
    const char* path = std::getenv("PATH");
    oldPath_ = path != nullptr ? path : "";
    script_ = folder_.write("xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                            (folder_ / "args") + ".tmp\"\nmv \"" + (folder_ / "args") +
                                            ".tmp\" \"" + (folder_ / "args") + "\"\n");
    // The opener is started as a program, so the script needs execute permission.
    std::filesystem::permissions(script_, std::filesystem::perms::owner_all);
    setenv("PATH", (folder_.path() + ":" + oldPath_).c_str(), 1);
  }
  ~FakeOpener() { setenv("PATH", oldPath_.c_str(), 1); }

  // The arguments the opener got, one a line, once it has run.
  std::string waitForArguments() {
    const std::string file = folder_ / "args";
    // Polls for at most about 5 s (500 waits of 10 ms), because the opener runs in a process of
    // its own and may finish after the call that started it.
    for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return testing_support::readWholeFile(file);
  }

 private:
  testing_support::TempFolder folder_;
  std::string script_;
  std::string oldPath_;
};

TEST(WebLink, HandsTheLinkToTheOpenerAsOneArgumentWithoutAShell) {
  FakeOpener opener;
  // Full of shell syntax but free of spaces, so webLinkFor() accepts it and a shell anywhere on
  // the way would alter it.
  const std::string link = "https://example.org/$(touch${IFS}pwned)&x=`id`;echo";
  ASSERT_TRUE(platform::webLinkFor(link).has_value());
  ASSERT_TRUE(platform::openWithSystemOpener(link));
  // The script ends each argument with a newline, so a link split in two would show as an extra
  // line.
  EXPECT_EQ(opener.waitForArguments(), link + "\n") << "one argument, exactly the link, nothing expanded";
}

}  // namespace
