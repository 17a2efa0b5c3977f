// webpictures: the asset folder's pictures as the web package carries them.
//   webpictures ASSETS OUT   writes into OUT (made anew) a WebP file, under the same name, for
//                            each PNG and JPEG that ASSETS/manifest.txt lists and that WebP makes
//                            smaller; the web package takes those bytes in place of the source's.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "backends/sdl/SdlImageDecoder.hpp"
#include "engine/AssetManifest.hpp"
#include "tools/webpictures/WebPicture.hpp"

namespace {

std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

// Converts every picture; false (with the file and the reason said) at the first that fails.
bool convert(const std::filesystem::path& assets, const std::filesystem::path& out) {
  const std::optional<std::vector<std::uint8_t>> manifestBytes =
      readFile(assets / engine::kAssetManifestName);
  if (!manifestBytes) {
    std::fprintf(stderr, "webpictures: Couldn't read %s\n", (assets / engine::kAssetManifestName).c_str());
    return false;
  }
  std::string error;
  const std::optional<engine::AssetManifest> manifest =
      engine::parseAssetManifest(std::string(manifestBytes->begin(), manifestBytes->end()), &error);
  if (!manifest) {
    std::fprintf(stderr, "webpictures: Couldn't read %s: %s\n", (assets / engine::kAssetManifestName).c_str(),
                 error.c_str());
    return false;
  }
  sdl::SdlImageDecoder decoder;
  std::size_t pictures = 0;
  std::size_t converted = 0;
  std::size_t sourceBytes = 0;
  std::size_t webBytes = 0;
  for (const std::string& name : manifest->files) {
    if (!webpictures::isPictureFile(name)) {
      continue;
    }
    const std::optional<std::vector<std::uint8_t>> source = readFile(assets / name);
    if (!source) {
      std::fprintf(stderr, "webpictures: Couldn't read %s\n", (assets / name).c_str());
      return false;
    }
    std::string reason;
    const std::optional<engine::Image> image = decoder.decode(*source, name, reason);
    std::optional<std::vector<std::uint8_t>> webp;
    if (image) {
      webp = webpictures::encodeWebPicture(*image, webpictures::webPictureKind(name), reason);
    }
    if (!webp) {
      std::fprintf(stderr, "webpictures: Couldn't convert %s: %s\n", (assets / name).c_str(), reason.c_str());
      return false;
    }
    ++pictures;
    sourceBytes += source->size();
    // A picture WebP does not make smaller is carried as it is.
    if (webp->size() >= source->size()) {
      webBytes += source->size();
      continue;
    }
    if (!writeFile(out / name, *webp)) {
      std::fprintf(stderr, "webpictures: Couldn't write %s\n", (out / name).c_str());
      return false;
    }
    ++converted;
    webBytes += webp->size();
  }
  std::printf("webpictures: %zu pictures, %zu of them as WebP: %zu bytes for the web instead of %zu\n",
              pictures, converted, webBytes, sourceBytes);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: webpictures ASSETS OUT\n");
    return 2;
  }
  // Made beside the folder and put in its place at the end, so a web build never packs a half-made one.
  const std::filesystem::path out = argv[2];
  std::filesystem::path part = out;
  part += ".part";
  std::error_code failure;
  std::filesystem::remove_all(part, failure);
  if (failure || !std::filesystem::create_directories(part, failure)) {
    std::fprintf(stderr, "webpictures: Couldn't make %s: %s\n", part.c_str(), failure.message().c_str());
    return 1;
  }
  if (!convert(argv[1], part)) {
    std::filesystem::remove_all(part, failure);
    return 1;
  }
  std::filesystem::remove_all(out, failure);
  if (!failure) {
    std::filesystem::rename(part, out, failure);
  }
  if (failure) {
    std::fprintf(stderr, "webpictures: Couldn't put %s in place: %s\n", out.c_str(),
                 failure.message().c_str());
    return 1;
  }
  return 0;
}
