/*
 * Checks the hash, the manifest text and the version together: the version printed in the manifest
 * is the hash of the names and contents in name order.
 */
#include "tools/assetgen/Manifest.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

std::uint64_t hashOf(const std::string& text) {
  return assetgen::fnv1a(assetgen::kFnvOffset, reinterpret_cast<const std::uint8_t*>(text.data()),
                         text.size());
}

TEST(Manifest, HashIsSixtyFourBitFnv1a) {
  // Published test vectors of 64-bit FNV-1a.
  EXPECT_EQ(hashOf(""), 0xcbf29ce484222325ull);
  EXPECT_EQ(hashOf("a"), 0xaf63dc4c8601ec8cull);
  EXPECT_EQ(hashOf("foobar"), 0x85944171f73967e8ull);
}

TEST(Manifest, ListsFilesInNameOrderWithTheirVersion) {
  assetgen::AssetSet set;
  // Added out of order, so the listing has to be sorted to pass.
  set.add("b.txt", {'2'});
  set.add("a.png", {'1'});
  // Names and bytes in name order: "a.png" "1" "b.txt" "2".
  char version[17];
  // Sixteen zero-padded hex digits and the terminator fill the 17 characters. Nothing separates
  // names from bytes in the hashed text.
  std::snprintf(version, sizeof version, "%016llx", static_cast<unsigned long long>(hashOf("a.png1b.txt2")));
  EXPECT_EQ(assetgen::manifestText(set),
            std::string("velmora-assets 1\ndensity 2\nversion ") + version + "\nfile a.png\nfile b.txt\n");
}

TEST(Manifest, VersionChangesWithAnyByteOrName) {
  assetgen::AssetSet a, b, c;
  a.add("x.png", {1, 2, 3});
  b.add("x.png", {1, 2, 4});
  c.add("y.png", {1, 2, 3});
  EXPECT_NE(assetgen::assetVersion(a), assetgen::assetVersion(b));
  EXPECT_NE(assetgen::assetVersion(a), assetgen::assetVersion(c));
}

}  // namespace
