// The pictures the build made for the web, each against the asset it was made from, both decoded:
// the web package carries these bytes in place of the PNG and JPEG files.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "PictureDifference.hpp"
#include "backends/sdl/SdlImageDecoder.hpp"
#include "engine/AssetManifest.hpp"
#include "tools/webpictures/WebPicture.hpp"

namespace {

// A lossy background may differ by this much in one channel of one pixel (at the sharpest edge
// of its drawing), and on average by this much; lossless pictures not at all.
constexpr int kLossyLargest = 40;
constexpr double kLossyMean = 1.25;

std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> pictureNames() {
  const std::optional<std::vector<std::uint8_t>> text =
      readFile(std::filesystem::path(VELMORA_ASSET_DIR) / engine::kAssetManifestName);
  std::string error;
  const std::optional<engine::AssetManifest> manifest =
      text ? engine::parseAssetManifest(std::string(text->begin(), text->end()), &error) : std::nullopt;
  EXPECT_TRUE(manifest) << "the build's asset manifest: " << error;
  std::vector<std::string> names;
  for (const std::string& name : manifest ? manifest->files : std::vector<std::string>{}) {
    if (webpictures::isPictureFile(name)) {
      names.push_back(name);
    }
  }
  return names;
}

TEST(WebPictureFolder, EveryPictureIsItsSourceExactlyOrWithinTheLossyBound) {
  const std::vector<std::string> names = pictureNames();
  ASSERT_FALSE(names.empty());
  sdl::SdlImageDecoder desktop;
  std::size_t sourceBytes = 0;
  std::size_t webBytes = 0;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::optional<std::vector<std::uint8_t>> source =
        readFile(std::filesystem::path(VELMORA_ASSET_DIR) / name);
    ASSERT_TRUE(source);
    sourceBytes += source->size();
    const std::optional<std::vector<std::uint8_t>> web =
        readFile(std::filesystem::path(VELMORA_WEB_PICTURE_DIR) / name);
    if (!web) {
      webBytes += source->size();  // carried as it is: WebP did not make it smaller
      continue;
    }
    webBytes += web->size();
    EXPECT_LT(web->size(), source->size()) << "only a smaller picture replaces its source";
    std::string reason;
    const std::optional<engine::Image> expected = desktop.decode(*source, name, reason);
    ASSERT_TRUE(expected) << reason;
    const std::optional<engine::Image> decoded = webpictures::decodeWebPicture(*web, reason);
    ASSERT_TRUE(decoded) << reason;
    ASSERT_EQ(decoded->width, expected->width);
    ASSERT_EQ(decoded->height, expected->height);
    const std::optional<engine::PictureSize> header = desktop.readSize(*web, reason);
    ASSERT_TRUE(header) << "the web game reads the size from the header: " << reason;
    EXPECT_EQ(header->width, expected->width);
    EXPECT_EQ(header->height, expected->height);

    const PictureDifference difference = pictureDifference(*expected, *decoded);
    const bool lossy = webpictures::webPictureKind(name) == webpictures::WebPictureKind::Lossy;
    std::printf("%-28s %-8s %8zu -> %7zu bytes, largest difference %3d, mean %.3f\n", name.c_str(),
                lossy ? "lossy" : "lossless", source->size(), web->size(), difference.largest,
                difference.mean);
    if (lossy) {
      EXPECT_LE(difference.largest, kLossyLargest);
      EXPECT_LE(difference.mean, kLossyMean);
    } else {
      EXPECT_EQ(difference.largest, 0) << "a lossless picture is its source exactly";
    }
  }
  std::printf("%zu pictures: %zu bytes for the web instead of %zu\n", names.size(), webBytes, sourceBytes);
}

}  // namespace
