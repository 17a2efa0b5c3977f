// The folder the build made: every file the game asks for, at its size, and a manifest that
// describes the folder exactly.
#include <cairo.h>
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/AssetFolder.hpp"
#include "tools/assetgen/Manifest.hpp"

namespace {

// Every file the game names, with the size in design units where it is a picture (0 x 0: not one).
struct Expected {
  std::string name;
  double width, height;
};

std::vector<Expected> expectedFiles() {
  std::vector<Expected> files = {
      {"card_overlay.png", 60, 90},
      {"selected.png", 80, 110},
      {"highlight.png", 80, 110},
      {"mahjong_bg_1.jpg", 1280, 768},
      {"title_bg.jpg", 1280, 768},
      {"overlay.png", 1280, 768},
      {"btn_shuffle.png", 58, 58},
      {"btn_help.png", 58, 58},
      {"btn_hint.png", 58, 58},
      {"btn_menu.png", 58, 58},
      {"btn_paused.png", 58, 58},
      {"coin.png", 150, 46},
      {"coin_level.png", 160, 50},
      {"timer.png", 156, 46},
      {"mahjong.png", 240, 56},
      {"title_1.png", 608, 240},
      {"level_title.png", 336, 70},
      {"btn_play_title.png", 320, 120},
      {"btn_more.png", 108, 108},
      {"btn_rate.png", 108, 108},
      {"btn_sound_on.png", 108, 108},
      {"btn_sound_off.png", 108, 108},
      {"btn_music_on.png", 108, 108},
      {"btn_music_off.png", 108, 108},
      {"btn_next.png", 80, 80},
      {"btn_back.png", 80, 80},
      {"btn_arcade.png", 200, 54},
      {"btn_arcade_sel.png", 200, 54},
      {"btn_timer.png", 200, 54},
      {"btn_timer_sel.png", 200, 54},
      {"btn_home.png", 72, 72},
      {"paused_screen.png", 600, 450},
      {"victory_screen.png", 600, 450},
      {"Help_screen.png", 800, 460},
      {"coins_screen.png", 600, 450},
      {"btn_resume.png", 104, 104},
      {"btn_retry.png", 104, 104},
      {"btn_next_victory.png", 360, 150},
      {"btn_menu_Victory.png", 104, 104},
      {"btn_share.png", 104, 104},
      {"btn_close.png", 64, 64},
      {"btn_video.png", 340, 130},
      {"video_stage.jpg", 1280, 768},
      {"video_countdown.png", 500, 100},
      {"video_reward.png", 560, 180},
      {"font.fnt", 0, 0},
      {"font.png", 512, 256},
      {"CardTap.plist", 0, 0},
      {"SnowFall.plist", 0, 0},
      {"TapPartical.plist", 0, 0},
      {"particle_snow.png", 32, 32},
      {"particle_spark.png", 32, 32},
      {"particle_star.png", 32, 32},
      {"mahjong_bg.mp3", 0, 0},
      {"btn.mp3", 0, 0},
      {"right_tap.mp3", 0, 0},
      {"wrong_tap.mp3", 0, 0},
      {"hint.mp3", 0, 0},
      {"victory.mp3", 0, 0},
      {"particle.mp3", 0, 0},
      {"icon.svg", 0, 0},
  };
  // Icons are named by their pixels, but sizes here are in design units, so each is halved:
  // icon_16 is entered as 8 x 8 and the size test doubles it back to 16. Dividing by 2.0 keeps an
  // odd pixel count exact.
  for (int pixels : {16, 24, 32, 48, 64, 128, 192, 256, 512})
    files.push_back({"icon_" + std::to_string(pixels) + ".png", pixels / 2.0, pixels / 2.0});
  for (int pixels : {192, 512})
    files.push_back({"icon_maskable_" + std::to_string(pixels) + ".png", pixels / 2.0, pixels / 2.0});
  // Faces count from 0 and levels from 1, both ends included: 42 card pictures and 68 level
  // pictures.
  for (int face = 0; face <= 41; ++face) files.push_back({"card_" + std::to_string(face) + ".png", 60, 90});
  for (int level = 1; level <= 68; ++level)
    files.push_back({"level_" + std::to_string(level) + ".png", 340, 250});
  return files;
}

// A manifest that cannot be read gives no lines, because readText returns an empty text for it.
// Tests that index into the result must check its size first.
std::vector<std::string> manifestLines() {
  std::vector<std::string> lines;
  std::istringstream in(assetfolder::readText(assetgen::kManifestName));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Keeps the manifest's order and any repeated name, since callers check the sorting, count the
// entries and hash the files in this order.
std::vector<std::string> listedFiles() {
  std::vector<std::string> files;
  for (const std::string& line : manifestLines()) {
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test; the 5 below is the prefix's length.
    if (line.rfind("file ", 0) == 0)
      files.push_back(line.substr(5));
  }
  return files;
}

TEST(AssetFolder, HoldsEveryFileTheGameNamesAtItsSize) {
  std::vector<std::string> listed = listedFiles();
  for (const Expected& file : expectedFiles()) {
    SCOPED_TRACE(file.name);
    // The count must be exactly one, so a name listed twice fails as well as one left out.
    EXPECT_TRUE(std::count(listed.begin(), listed.end(), file.name) == 1) << "not on the manifest";
    auto bytes = assetfolder::read(file.name);
    ASSERT_TRUE(bytes.has_value()) << "missing from " << assetfolder::dir();
    ASSERT_FALSE(bytes->empty());
    // Files that are no pictures leave here, after the checks that they are listed, present and
    // not empty. What goes on is a PNG or, in the else branch, a JPEG.
    if (file.width == 0)
      continue;
    int width = 0, height = 0;
    if (file.name.ends_with(".png")) {
      // Decoded by cairo, as a check that the file is whole, not only its header.
      cairo_surface_t* surface =
          cairo_image_surface_create_from_png((assetfolder::dir() + "/" + file.name).c_str());
      // Cairo reports a failed load through the surface's status and never returns null, so the
      // status has to be checked before the size means anything.
      ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS) << "does not decode";
      width = cairo_image_surface_get_width(surface);
      height = cairo_image_surface_get_height(surface);
      cairo_surface_destroy(surface);
    } else {
      jpeg_decompress_struct info{};
      jpeg_error_mgr errors{};
      // The error handler must be in place before the decompressor is created, since creating it
      // can already report errors. The source set below reads straight from `bytes`, which
      // therefore has to outlive `info`.
      info.err = jpeg_std_error(&errors);
      jpeg_create_decompress(&info);
      jpeg_mem_src(&info, bytes->data(), static_cast<unsigned long>(bytes->size()));
      // The header is enough for the size; unlike the PNG files, the JPEG's pixels are not
      // decoded.
      ASSERT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
      width = static_cast<int>(info.image_width);
      height = static_cast<int>(info.image_height);
      jpeg_destroy_decompress(&info);
    }
    // For example btn_shuffle.png, 58 design units wide, must be 116 pixels wide.
    EXPECT_EQ(width, file.width * 2) << "pixel width at density 2";
    EXPECT_EQ(height, file.height * 2) << "pixel height at density 2";
  }
}

TEST(AssetFolder, ManifestDescribesTheFolderExactly) {
  std::vector<std::string> lines = manifestLines();
  // Three header lines and at least one file. Stopping here keeps the fixed indices below within
  // the list.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "velmora-assets 1");
  EXPECT_EQ(lines[1], "density 2");
  // The prefix takes 8 characters and the hash 16, so the line is 24 long. The length is checked
  // first because the digit search below starts at 8 and would also find nothing wrong in a hash
  // that is too short.
  ASSERT_EQ(lines[2].size(), std::string("version ").size() + 16) << lines[2];
  EXPECT_EQ(lines[2].find_first_not_of("0123456789abcdef", 8), std::string::npos) << lines[2];

  std::vector<std::string> listed = listedFiles();
  EXPECT_EQ(listed.size(), lines.size() - 3) << "every line after the third names a file";
  EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end())) << "files are listed in name order";
  std::set<std::string> inFolder;
  for (const auto& entry : std::filesystem::directory_iterator(assetfolder::dir())) {
    // The manifest does not list itself: its version line is a hash over the listed files, so it
    // cannot be one of them.
    if (entry.path().filename() != assetgen::kManifestName)
      inFolder.insert(entry.path().filename().string());
  }
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), inFolder)
      << "the manifest lists exactly the folder's files";

  // One running hash goes through all files in manifest order, each file's name before its bytes.
  // A renamed file, a changed byte or another order therefore gives another version.
  std::uint64_t hash = assetgen::kFnvOffset;
  for (const std::string& name : listed) {
    auto bytes = assetfolder::read(name);
    ASSERT_TRUE(bytes.has_value()) << name;
    hash = assetgen::fnv1a(hash, reinterpret_cast<const std::uint8_t*>(name.data()), name.size());
    hash = assetgen::fnv1a(hash, bytes->data(), bytes->size());
  }
  char version[32];
  // Padding with zeros to 16 digits keeps the text at the 24 characters required above even when
  // the hash starts with zeros.
  std::snprintf(version, sizeof version, "version %016llx", static_cast<unsigned long long>(hash));
  EXPECT_EQ(lines[2], version) << "the version is the hash of the listed names and bytes";
}

// A launcher cuts its own shape out of the maskable icon, keeping at least the circle of 40 % of the
// side around the centre: outside it only opaque felt may show, so no cut takes a piece of a tile.
TEST(AssetFolder, MaskableIconKeepsItsTilesInsideTheSafeZone) {
  cairo_surface_t* surface =
      cairo_image_surface_create_from_png((assetfolder::dir() + "/icon_maskable_512.png").c_str());
  ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
  // The width serves as the height too; the size test holds this icon to 512 x 512.
  const int side = cairo_image_surface_get_width(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int notFelt = 0, insideTile = 0;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // Cairo keeps a pixel as one 32-bit word in the machine's byte order with alpha on top, so
      // shifting the word finds the channels on any machine. Rows are stepped by the stride, which
      // may be longer than the pixels need.
      const auto pixel = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
      const int a = pixel >> 24, r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
      // Felt is fully opaque and clearly green: with red at 30, green must be at least 41, and
      // also above blue.
      const bool felt = a == 255 && g > r + 10 && g > b;
      // Distances run from the pixel's middle, hence the 0.5: on a side of 512, x = 0 lies 255.5
      // left of the centre. Comparing squares with the radius 0.4 * 512 = 204.8 needs no square
      // root.
      const double dx = x + 0.5 - side / 2.0, dy = y + 0.5 - side / 2.0;
      if (dx * dx + dy * dy > 0.4 * side * 0.4 * side) {
        notFelt += felt ? 0 : 1;
      } else if (r > 200 && g > 190 && b > 160) {
        ++insideTile;  // ivory tile face
      }
    }
  }
  cairo_surface_destroy(surface);
  EXPECT_EQ(notFelt, 0) << "pixels outside the safe zone that are not opaque felt";
  // An icon of plain felt would pass the check above, so this one asks for more than 512 * 512 /
  // 20 = 13107 ivory pixels, about a tenth of the circle.
  EXPECT_GT(insideTile, side * side / 20) << "the tiles are drawn inside it";
}

TEST(AssetFolder, VectorIconIsAnSvgOfPathsOnly) {
  const std::string svg = assetfolder::readText("icon.svg");
  // A missing file reads as an empty text and stops here, before the check for no "<image" could
  // pass on nothing.
  ASSERT_NE(svg.find("<svg"), std::string::npos) << "an SVG document";
  EXPECT_NE(svg.find("width=\"512px\""), std::string::npos) << svg.substr(0, 300);
  EXPECT_NE(svg.find("<path"), std::string::npos) << "the drawing is paths";
  EXPECT_EQ(svg.find("<image"), std::string::npos) << "no embedded pictures: it scales to any size";
}

TEST(AssetFolder, SoundsStartWithAFrameAndCarryTheLameTag) {
  for (const std::string& name : listedFiles()) {
    if (!name.ends_with(".mp3"))
      continue;
    SCOPED_TRACE(name);
    auto bytes = assetfolder::read(name);
    // The size check guards the fixed reads below: the first two bytes, the three of "ID3" and the
    // head of 200.
    ASSERT_TRUE(bytes.has_value() && bytes->size() > 200);
    // An MPEG frame opens with eleven set bits: all of the first byte and the top three of the
    // second. A second byte of 0xfb passes, as 0xfb & 0xe0 is 0xe0.
    bool frameSync = (*bytes)[0] == 0xff && ((*bytes)[1] & 0xe0) == 0xe0;
    bool id3 = std::equal(bytes->begin(), bytes->begin() + 3, "ID3");
    EXPECT_TRUE(frameSync || id3) << "starts with an MPEG frame or an ID3 tag";
    // Built from a range of bytes, so zero bytes do not cut the text short before the tag.
    std::string head(bytes->begin(), bytes->begin() + 200);
    EXPECT_TRUE(head.find("Info") != std::string::npos || head.find("Xing") != std::string::npos)
        << "the first frame is the tag frame";
    EXPECT_NE(head.find("LAME"), std::string::npos) << "the tag carries the encoder delay and padding";
  }
}

TEST(AssetFolder, FontListsPrintableAsciiWithinItsPage) {
  std::istringstream in(assetfolder::readText("font.fnt"));
  std::set<int> ids;
  int pageWidth = 0, pageHeight = 0, size = 0;
  std::string page;
  // The order of lines matters: the page size stays 0 until the "common" line is read, so a glyph
  // with any width listed before it would fail the bounds check.
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("info ", 0) == 0)
      std::sscanf(line.c_str() + line.find("size="), "size=%d", &size);
    if (line.rfind("common ", 0) == 0) {
      std::sscanf(line.c_str() + line.find("scaleW="), "scaleW=%d scaleH=%d", &pageWidth, &pageHeight);
    }
    // The 6 is the length of file=" with its quote, so the name is what stands between that quote
    // and the last one on the line: file="font.png" gives font.png.
    if (line.rfind("page ", 0) == 0)
      page = line.substr(line.find("file=\"") + 6, line.rfind('"') - line.find("file=\"") - 6);
    int id, x, y, w, h;
    // Only a line that yields all five numbers is a glyph. The "chars" count line stops matching
    // at its s and is skipped like any other line.
    if (std::sscanf(line.c_str(), "char id=%d x=%d y=%d width=%d height=%d", &id, &x, &y, &w, &h) == 5) {
      ids.insert(id);
      // Right and bottom edges are exclusive, so a glyph may end exactly at the page's border.
      EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= pageWidth && y + h <= pageHeight)
          << "glyph " << id << " on the page";
    }
  }
  EXPECT_GT(size, 0);
  // Codes 32 to 126 make 95 characters, the space included. Comparing whole sets catches a missing
  // character as well as an extra one.
  std::set<int> ascii;
  for (int c = 32; c <= 126; ++c) ascii.insert(c);
  EXPECT_EQ(ids, ascii) << "exactly the printable ASCII characters";
  ASSERT_FALSE(page.empty());
  auto pageBytes = assetfolder::read(page);
  ASSERT_TRUE(pageBytes.has_value()) << "the page " << page << " is in the folder";
  auto dimensions = assetfolder::pngSize(*pageBytes);
  ASSERT_TRUE(dimensions.has_value());
  // The glyph positions above were checked against the size the font text declares, which says
  // something about the picture only if the picture really has that size.
  EXPECT_EQ(dimensions->first, pageWidth);
  EXPECT_EQ(dimensions->second, pageHeight);
}

TEST(AssetFolder, ParticleDescriptionsNameTexturesThatExist) {
  for (const char* name : {"CardTap.plist", "SnowFall.plist", "TapPartical.plist"}) {
    SCOPED_TRACE(name);
    std::string xml = assetfolder::readText(name);
    ASSERT_NE(xml.find("<plist version=\"1.0\">"), std::string::npos);
    for (const char* key :
         {"maxParticles", "duration", "particleLifespan", "startParticleSize", "emitterType"}) {
      EXPECT_NE(xml.find(std::string("<key>") + key + "</key>"), std::string::npos) << key;
    }
    // The search for the value starts at the key, so strings belonging to earlier keys are passed
    // over. The 8 added below is the length of "<string>" and moves to the first character of the
    // name.
    size_t at = xml.find("<key>textureFileName</key>");
    ASSERT_NE(at, std::string::npos);
    size_t open = xml.find("<string>", at) + 8;
    std::string texture = xml.substr(open, xml.find("</string>", open) - open);
    std::vector<std::string> listed = listedFiles();
    EXPECT_TRUE(std::count(listed.begin(), listed.end(), texture) == 1) << texture << " is on the manifest";
  }
  // Key and value are matched as one text, line break and tab included, so a change in the file's
  // layout fails here just as another duration would.
  EXPECT_NE(assetfolder::readText("SnowFall.plist").find("<key>duration</key>\n\t<real>-1</real>"),
            std::string::npos)
      << "the snow never stops";
}

}  // namespace
