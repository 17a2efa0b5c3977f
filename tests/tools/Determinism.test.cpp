// The generator makes the same bytes every run: a run in this process matches, file for file, the
// folder an earlier run of the build's generator wrote.
#include <gtest/gtest.h>

#include "tests/tools/AssetFolder.hpp"
#include "tools/assetgen/Generator.hpp"
#include "tools/assetgen/Manifest.hpp"

namespace {

TEST(Determinism, AnotherRunGivesTheSameBytes) {
  assetgen::AssetSet set = assetgen::generateAssets();
  ASSERT_FALSE(set.files().empty());
  for (const auto& [name, asset] : set.files()) {
    auto bytes = assetfolder::read(name);
    ASSERT_TRUE(bytes.has_value()) << name << " is in the folder";
    EXPECT_TRUE(*bytes == asset.bytes) << name << " differs from the earlier run";
  }
  EXPECT_EQ(assetgen::manifestText(set), assetfolder::readText(assetgen::kManifestName));
}

}  // namespace
