/*
 * Checks how the text of an asset manifest is read: a header, a density, a version and then one
 * line for each file. Good text has to give back its values, and a table of malformed texts has to
 * give the exact message with the right line number. The parser returns an empty optional on
 * failure and writes the reason through the error pointer.
 */
#include "engine/AssetManifest.hpp"

#include <gtest/gtest.h>

namespace {

const std::string kHeader = "velmora-assets 1\ndensity 2\nversion 0123456789abcDEF\n";

TEST(AssetManifestTest, ParsesDensityVersionAndFiles) {
  std::string error;
  // One file name contains a space and the last line has no newline; both are valid.
  const std::optional<engine::AssetManifest> manifest =
      engine::parseAssetManifest(kHeader + "file card_0.png\nfile font 1.fnt\nfile btn.mp3", &error);
  ASSERT_TRUE(manifest.has_value()) << error;
  EXPECT_EQ(manifest->density, 2);
  EXPECT_EQ(manifest->version, "0123456789abcDEF");
  EXPECT_EQ(manifest->files, (std::vector<std::string>{"card_0.png", "font 1.fnt", "btn.mp3"}));

  // A manifest that lists no files is still valid.
  const std::optional<engine::AssetManifest> bare = engine::parseAssetManifest(kHeader, &error);
  ASSERT_TRUE(bare.has_value()) << error;
  EXPECT_TRUE(bare->files.empty());
}

struct BadManifest {
  const char* what;
  std::string text;
  std::string error;
};

// GoogleTest finds this function through the namespace of the type and uses it to show a readable
// case name.
void PrintTo(const BadManifest& manifest, std::ostream* out) {
  *out << manifest.what;
}

class AssetManifestRejects : public ::testing::TestWithParam<BadManifest> {};

TEST_P(AssetManifestRejects, MalformedLinesWithTheirLineNumber) {
  std::string error;
  EXPECT_FALSE(engine::parseAssetManifest(GetParam().text, &error).has_value()) << GetParam().what;
  // The whole message is compared, so a change of wording in the parser needs the same change in
  // the table.
  EXPECT_EQ(error, GetParam().error) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AssetManifestRejects,
    ::testing::ValuesIn(std::vector<BadManifest>{
        {"empty", "", "line 1: expected the header \"velmora-assets 1\""},
        {"other format version", "velmora-assets 2\n", "line 1: expected the header \"velmora-assets 1\""},
        {"no density", "velmora-assets 1\n", "line 2: expected \"density N\""},
        {"density zero", "velmora-assets 1\ndensity 0\n",
         "line 2: density must be a whole number from 1 to 16"},
        {"density with junk", "velmora-assets 1\ndensity 2x\n",
         "line 2: density must be a whole number from 1 to 16"},
        {"short version", "velmora-assets 1\ndensity 1\nversion 0123\n",
         "line 3: version must be 16 hexadecimal digits"},
        {"non-hex version", "velmora-assets 1\ndensity 1\nversion 0123456789abcdeg\n",
         "line 3: version must be 16 hexadecimal digits"},
        {"unknown line", kHeader + "file a.png\nfolder x\n", "line 5: expected \"file <name>\""},
        {"blank line", kHeader + "\nfile a.png\n", "line 4: expected \"file <name>\""},
        {"folder in name", kHeader + "file sub/a.png\n", "line 4: \"sub/a.png\" is not a plain file name"},
        {"parent folder", kHeader + "file a..png\n", "line 4: \"a..png\" is not a plain file name"},
        {"hidden file", kHeader + "file .hidden\n", "line 4: \".hidden\" is not a plain file name"},
        {"empty name", kHeader + "file \n", "line 4: \"\" is not a plain file name"},
        {"control character", kHeader + "file a\tb.png\n", "line 4: \"a\tb.png\" is not a plain file name"},
    }),
    [](const ::testing::TestParamInfo<BadManifest>& info) { return "case" + std::to_string(info.index); });

}  // namespace
