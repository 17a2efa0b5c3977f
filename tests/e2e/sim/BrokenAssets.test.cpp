// velmora-sim started on a damaged copy of the generated asset folder: a broken or missing file of
// each kind, and no folder at all. The game must start, build a board and play on; each file that
// cannot be used is logged once, by name, however often the game asks for it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/sim/BoardView.hpp"
#include "tests/e2e/sim/SimSession.hpp"

namespace e2e {
namespace {

namespace fs = std::filesystem;

enum class Damage { Garbage, Truncated, Missing, NoFolder };

struct DamageCase {
  const char* name;
  const char* file;  // the damaged file; empty for the whole folder
  Damage damage;
  // velmora-sim records sounds without decoding them, so a damaged sound goes unnoticed there; the
  // desktop's mixer reports it.
  bool decodedBySim = true;
};

void PrintTo(const DamageCase& c, std::ostream* out) {
  *out << c.name;
}

class BrokenAssets : public ::testing::TestWithParam<DamageCase> {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "velmora-assets-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    std::error_code error;
    fs::remove_all(root_, error);
  }

  // A copy of the generated folder with the case's damage done to it.
  fs::path damagedCopy(const DamageCase& c) {
    const fs::path assets = root_ / "assets";
    if (c.damage == Damage::NoFolder) {
      return assets;
    }
    fs::copy(VELMORA_ASSET_DIR, assets, fs::copy_options::recursive);
    const fs::path file = assets / c.file;
    EXPECT_TRUE(fs::exists(file)) << c.file << " is one of the generated assets";
    switch (c.damage) {
      case Damage::Garbage: {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << "this is not what the name promises\n\x01\x02\xff<<<";
        break;
      }
      case Damage::Truncated:
        fs::resize_file(file, fs::file_size(file) / 3);
        break;
      case Damage::Missing:
        fs::remove(file);
        break;
      case Damage::NoFolder:
        break;
    }
    return assets;
  }

  fs::path root_;
};

// Every log line of the run, gathered from each state.
struct RunLog {
  std::vector<std::string> lines;
  void add(const Json& state) {
    const Json& log = state["log"];
    for (std::size_t i = 0; i < log.size(); ++i) {
      lines.push_back(log[i].asString());
    }
  }
  int mentions(const std::string& text) const {
    int count = 0;
    for (const std::string& line : lines) {
      count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
  }
};

TEST_P(BrokenAssets, TheGameStartsAndPlaysOnAndSaysSoOnce) {
  const DamageCase& c = GetParam();
  const fs::path assets = damagedCopy(c);
  RunLog log;
  SimSession sim(9, {"--assets", assets.string(), "--data", (root_ / "data").string()});
  sim.expectOk("launch");
  log.add(sim.state());
  sim.expectOk("wait 2");
  Json now = sim.openLevel(43);
  log.add(now);
  ASSERT_EQ(now["board"]["cardsLeft"].asInt(), 72) << "the board is dealt";

  if (cardsHaveSizes(now)) {
    // Take pairs off (sounds, particle bursts, the re-check of free cards), then buy a hint.
    for (int pair = 0; pair < 6; ++pair) {
      const std::vector<Card> cards = cardsOf(now);
      const std::optional<std::pair<Card, Card>> found = freeMatchingPair(cards);
      ASSERT_TRUE(found.has_value()) << "a free matching pair with " << cards.size() << " cards dealt";
      tapCard(sim, cards, found->first);
      tapCard(sim, cards, found->second);
      sim.wait(1.0);
      now = sim.state();
      log.add(now);
    }
    EXPECT_EQ(now["board"]["cardsLeft"].asInt(), 60) << "six pairs were taken";
    const Box hint = boxOf(now["board"]["buttons"]["hintButton"]["box"]);
    if (hint.width > 0) {
      sim.tap(hint.centre().x, hint.centre().y);
    }
  } else {
    // Without pictures nothing can be hit; taps and time must still be harmless.
    sim.tap(640, 384);
    sim.tap(100, 700);
  }
  sim.wait(3.0);
  log.add(sim.state());
  // A second board asks for every file again.
  log.add(sim.openLevel(1));
  sim.expectOk("relaunch");
  log.add(sim.state());
  log.add(sim.openLevel(44));
  EXPECT_TRUE(sim.isRunning()) << "velmora-sim is still answering";

  if (c.damage == Damage::NoFolder) {
    // Each missing file once per run, not once per use.
    std::map<std::string, int> seen;
    for (const std::string& line : log.lines) {
      if (line.rfind("Couldn't load", 0) == 0) {
        ++seen[line];
      }
    }
    EXPECT_FALSE(seen.empty()) << "the missing files are logged";
    for (const auto& [line, count] : seen) {
      EXPECT_LE(count, 2) << "logged once per run (two runs here): " << line;
    }
  } else {
    // Once in each of the two runs, whatever the number of uses; a missing file also once by the
    // unpacking of the installed assets, which tries again at each launch.
    const int count = log.mentions(c.file);
    const int perRun = c.damage == Damage::Missing ? 2 : 1;
    if (c.decodedBySim) {
      EXPECT_GE(count, 1) << c.file << " is named in the log";
    }
    EXPECT_LE(count, 2 * perRun) << c.file << " is logged once per run";
  }
}

// The copy unpacked into the data folder, damaged after the unpacking (its version stamp still
// says it is whole): a picture grown to 2 GiB is never read, only logged and drawn as nothing, and
// a FIFO in a picture's place is passed over for the installed picture, never waited on.
TEST(BrokenUnpackedAssets, AHugePictureIsNotReadAndAFifoIsNotWaitedOn) {
  std::string pattern = (fs::temp_directory_path() / "velmora-unpacked-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path data = fs::path(pattern) / "data";
  {
    SimSession first(9, {"--data", data.string()});
    first.expectOk("launch");
  }
  const fs::path resources = data / "Resources";
  ASSERT_TRUE(fs::is_regular_file(resources / "title_bg.jpg"));
  fs::resize_file(resources / "title_bg.jpg", std::uintmax_t{2} << 30);
  fs::remove(resources / "mahjong_bg_1.jpg");
  ASSERT_EQ(mkfifo((resources / "mahjong_bg_1.jpg").c_str(), 0600), 0);

  SimSession sim(9, {"--data", data.string()});
  sim.expectOk("launch");
  RunLog log;
  log.add(sim.state());
  const Json board = sim.openLevel(43);
  log.add(board);
  EXPECT_EQ(board["board"]["cardsLeft"].asInt(), 72) << "the board is dealt";
  EXPECT_EQ(log.mentions("Couldn't load the picture title_bg.jpg: larger than 16 MiB"), 1);
  EXPECT_EQ(log.mentions("mahjong_bg_1.jpg"), 0) << "the installed picture is drawn instead";
  EXPECT_EQ(fs::file_size(resources / "title_bg.jpg"), std::uintmax_t{2} << 30);
  std::error_code error;
  fs::remove_all(pattern, error);
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, BrokenAssets,
    ::testing::Values(DamageCase{"card_picture_garbage", "card_7.png", Damage::Garbage},
                      DamageCase{"card_picture_truncated", "card_12.png", Damage::Truncated},
                      DamageCase{"marker_picture_missing", "selected.png", Damage::Missing},
                      DamageCase{"background_jpeg_garbage", "mahjong_bg_1.jpg", Damage::Garbage},
                      DamageCase{"font_garbage", "font.fnt", Damage::Garbage},
                      DamageCase{"font_page_missing", "font.png", Damage::Missing},
                      DamageCase{"particle_garbage", "CardTap.plist", Damage::Garbage},
                      DamageCase{"particle_truncated", "CardTap.plist", Damage::Truncated},
                      DamageCase{"sound_garbage", "right_tap.mp3", Damage::Garbage, false},
                      DamageCase{"music_missing", "mahjong_bg.mp3", Damage::Missing, false},
                      DamageCase{"whole_folder_missing", "", Damage::NoFolder}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
