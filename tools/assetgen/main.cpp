// assetgen: makes the game's assets.
//   assetgen FOLDER                  write every asset and manifest.txt into FOLDER
//   assetgen --contact-sheet FILE [PREFIX [ZOOM]]
//                                    draw every picture (or those whose names start with PREFIX,
//                                    magnified ZOOM times) with its name on one PNG sheet
//   assetgen --previews FOLDER       draw the game's screens from the assets, as a player sees them
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/assetgen/ContactSheet.hpp"
#include "tools/assetgen/Generator.hpp"
#include "tools/assetgen/ScenePreview.hpp"

int main(int argc, char** argv) {
  bool sheet = argc >= 3 && argc <= 5 && std::string(argv[1]) == "--contact-sheet";
  bool previews = argc == 3 && std::string(argv[1]) == "--previews";
  if (!(argc == 2 && argv[1][0] != '-') && !sheet && !previews) {
    std::fprintf(stderr,
                 "usage: assetgen FOLDER | assetgen --contact-sheet FILE.png [PREFIX [ZOOM]] | "
                 "assetgen --previews FOLDER\n");
    return 2;
  }
  auto start = std::chrono::steady_clock::now();
  assetgen::AssetSet set = assetgen::generateAssets();
  bool ok = sheet      ? assetgen::writeContactSheet(set, argv[2], argc > 3 ? argv[3] : "",
                                                argc > 4 ? std::atof(argv[4]) : 1.0)
            : previews ? assetgen::writeScenePreviews(set, argv[2])
                       : assetgen::writeAssets(set, argv[1]);
  if (!ok)
    return 1;
  size_t bytes = 0;
  for (const auto& entry : set.files()) bytes += entry.second.bytes.size();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("assetgen: %zu files, %.2f MB, %.2f s\n", set.files().size(), bytes / 1e6, seconds);
  return 0;
}
