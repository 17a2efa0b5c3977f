// velmora-sim's screenshot: the board's frame drawn with the software renderer into a PNG file.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/e2e/sim/SimSession.hpp"
#include "tests/support/TempFolder.hpp"

namespace e2e {
namespace {

std::uint32_t bigEndian(const std::vector<unsigned char>& bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

TEST(Screenshot, TheBoardIsSavedAsAPngOfTheWindowsSize) {
  testing_support::TempFolder folder;
  SimSession sim(3);
  sim.expectOk("launch 1280 768");
  sim.openLevel(44);
  const std::string file = folder.path() + "board.png";
  const std::string answer = sim.send("screenshot " + file);
  ASSERT_EQ(answer, "ok");
  std::ifstream in(file, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 24u) << "the file holds a picture";
  const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), bytes.begin())) << "a PNG file";
  EXPECT_EQ(bigEndian(bytes, 16), 1280u) << "as wide as the window";
  EXPECT_EQ(bigEndian(bytes, 20), 768u) << "as high as the window";
  // A second screenshot of the same frame works as well (the board is still there afterwards).
  EXPECT_EQ(sim.send("screenshot " + folder.path() + "again.png"), "ok");
  EXPECT_EQ(sim.state()["board"]["cardsLeft"].asInt(), 280);
}

}  // namespace
}  // namespace e2e
