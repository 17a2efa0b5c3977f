/*
 * Composes sample screens from the finished pictures in an AssetSet and writes them as PNG files,
 * so that the artwork can be judged in place. A table pairs each screen's name with a function
 * that draws it; for every entry a fresh Scene is made, drawn on from back to front and saved.
 * Scene converts design coordinates to window pixels and finds pictures by file name, so the set
 * must be filled before this runs. A missing picture is reported on stderr and left out, while a
 * failed write stops the run.
 */
#include "tools/assetgen/ScenePreview.hpp"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "board/LevelLayout.hpp"
#include "tools/assetgen/Draw.hpp"
#include "tools/assetgen/ImageWriters.hpp"

namespace assetgen {
namespace {

constexpr double kScreenWidth = 1024;
constexpr double kScreenHeight = 768;
constexpr double kSqueeze = 0.8;
// The window the design area is stretched to, and what one design unit spans across it once squeezed.
constexpr double kWindowWidth = 1280;
// This comes to 1280 / 1024 * 0.8 = 1.0: the stretch and the squeeze cancel, so sprites keep their
// proportions. Screen x is then design x + 128, and the window shows design x from -128 to 1152.
constexpr double kUnitWidth = kWindowWidth / kScreenWidth * kSqueeze;
// Moves controls outwards into the space the squeeze opens at the sides: a button at 40 goes to
// -48, which is pixel 80.
constexpr double kMargin = 88;  // 2 x I5Width

struct Glyph {
  int x, y, width, height, xoffset, yoffset, xadvance;
};

// A screen being drawn: design space, y up, every layer squeezed about the centre line, stretched to
// the window.
class Scene {
 public:
  // Keeps only a reference to the set, which therefore has to outlive the scene.
  explicit Scene(const AssetSet& set) : set_(set) {
    surface_ = Surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(kWindowWidth),
                                                  static_cast<int>(kScreenHeight)),
                       cairo_surface_destroy);
    cr_ = cairo_create(surface_.get());
    loadFont();
  }
  // The destructor's body runs before the members are destroyed, so the context goes before its
  // surface is released. Copying is disabled because two scenes would destroy the same context.
  ~Scene() { cairo_destroy(cr_); }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // Draws a picture centred on (x, y). A picture holds two pixels per design unit, hence the
  // halved scale; y is flipped because design space runs upwards.
  void sprite(const std::string& name, double x, double y, double scale = 1.0) {
    Surface picture = pictureNamed(name);
    if (!picture)
      return;
    double w = cairo_image_surface_get_width(picture.get()),
           h = cairo_image_surface_get_height(picture.get());
    cairo_save(cr_);
    cairo_translate(cr_, screenX(x), kScreenHeight - y);
    cairo_scale(cr_, kUnitWidth * scale / 2, scale / 2);
    // The offset is in the picture's own pixels, since the scale is already in force; it puts the
    // picture's middle on the translated origin.
    cairo_set_source_surface(cr_, picture.get(), -w / 2, -h / 2);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
    cairo_paint(cr_);
    cairo_restore(cr_);
  }

  // A bitmap-font label centred on (x, y) at font size `size`.
  void label(const std::string& text, double x, double y, double size) {
    Surface page = pictureNamed("font.png");
    if (!page)
      return;
    double scale = size / fontSize_;
    double width = 0;
    // A first pass adds up the advances so that the text can start half its width left of x.
    // Looking up a character the font lacks inserts an all-zero glyph, which takes no room and
    // draws nothing.
    for (char c : text) width += glyphs_[c].xadvance;
    double penX = -width / 2, top = -lineHeight_ / 2.0;
    cairo_save(cr_);
    cairo_translate(cr_, screenX(x), kScreenHeight - y);
    cairo_scale(cr_, kUnitWidth * scale, scale);
    for (char c : text) {
      const Glyph& g = glyphs_[c];
      if (g.width > 0) {
        cairo_save(cr_);
        // The source is the whole font page, shifted so that this glyph's cell falls on the pen
        // position. The clip hides the rest of the page, and the inner restore lifts it again;
        // otherwise the clips would intersect and the next glyph would be cut away.
        cairo_rectangle(cr_, penX + g.xoffset, top + g.yoffset, g.width, g.height);
        cairo_clip(cr_);
        cairo_set_source_surface(cr_, page.get(), penX + g.xoffset - g.x, top + g.yoffset - g.y);
        cairo_paint(cr_);
        cairo_restore(cr_);
      }
      penX += g.xadvance;
    }
    cairo_restore(cr_);
  }

  bool save(const std::string& file) const {
    cairo_status_t status = cairo_surface_write_to_png(surface_.get(), file.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
      std::fprintf(stderr, "assetgen: couldn't write %s: %s\n", file.c_str(), cairo_status_to_string(status));
      return false;
    }
    return true;
  }

 private:
  static double screenX(double x) { return kWindowWidth / 2 + kUnitWidth * (x - kScreenWidth / 2); }

  // Decodes each picture once per scene. A failed lookup is cached as null too, so its message
  // appears once per scene and not for every sprite that asks for it.
  Surface pictureNamed(const std::string& name) {
    auto cached = cache_.find(name);
    if (cached != cache_.end())
      return cached->second;
    auto found = set_.files().find(name);
    Surface picture = found == set_.files().end() ? nullptr : decodePicture(found->second.bytes);
    if (!picture)
      std::fprintf(stderr, "assetgen: the preview has no picture %s\n", name.c_str());
    cache_[name] = picture;
    return picture;
  }

  void loadFont() {
    auto found = set_.files().find("font.fnt");
    if (found == set_.files().end())
      return;
    std::istringstream in(std::string(found->second.bytes.begin(), found->second.bytes.end()));
    for (std::string line; std::getline(in, line);) {
      int id;
      Glyph g;
      // Only a line that yields all eight numbers is a glyph, so the other lines of the font
      // description fall through and the half-filled Glyph is dropped.
      if (std::sscanf(line.c_str(),
                      "char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d", &id, &g.x,
                      &g.y, &g.width, &g.height, &g.xoffset, &g.yoffset, &g.xadvance) == 8) {
        glyphs_[static_cast<char>(id)] = g;
      }
      // Searching backwards from position 0 can match only at the start, so this tests for a
      // prefix.
      if (line.rfind("info ", 0) == 0)
        std::sscanf(line.c_str() + line.find("size="), "size=%d", &fontSize_);
      if (line.rfind("common ", 0) == 0)
        std::sscanf(line.c_str(), "common lineHeight=%d", &lineHeight_);
    }
  }

  const AssetSet& set_;
  Surface surface_;
  cairo_t* cr_ = nullptr;
  std::map<std::string, Surface> cache_;
  std::map<char, Glyph> glyphs_;
  // These two stand in when the set has no font description; the size also serves as divisor in
  // label, so it must not be zero.
  int fontSize_ = 60;
  int lineHeight_ = 70;
};

// The board of `level` with faces dealt from a fixed seed, blocked cards shaded as the free-tile
// rule says, and its heads-up display.
void board(Scene& scene, int level, bool timerMode) {
  scene.sprite("mahjong_bg_1.jpg", 512, 384);
  // The layout is used without a check, so the level must be one that levelLayout knows.
  const LevelLayout* layout = levelLayout(level);
  // Cells outside the board count as empty, so the free-tile test can ask for neighbours at the
  // edges and above the top layer without its own range checks.
  auto has = [&](int l, int r, int c) {
    return l >= 0 && l < kBoardLayers && r >= 0 && r < kBoardRows && c >= 0 && c < kBoardColumns &&
           (*layout)[static_cast<size_t>(cellIndex(l, r, c))] != 0;
  };
  Noise deal(static_cast<std::uint64_t>(level) * 7919);
  for (int l = 0; l < kBoardLayers; ++l) {
    // Painting runs from the lowest layer up, from the bottom row to the top one and from left to
    // right, so later cards cover the edges of earlier ones. Another order would change which card
    // lies in front.
    for (int r = kBoardRows - 1; r >= 0; --r) {
      for (int c = 0; c < kBoardColumns; ++c) {
        if (!has(l, r, c))
          continue;
        // Each card draws its own face from 0 to 41, so the picture isn't a real deal: faces
        // needn't come in pairs. The seed depends on the level alone, so a level looks the same on
        // every run.
        int face = static_cast<int>(deal.next() % 42);
        // A layer up moves a card 1 to the left and 10 up: row 6, column 0 is at (190, 80) on
        // layer 0 and at (189, 90) on layer 1.
        double x = 190 + 54 * c - l, y = 80 + 84 * (6 - r) + 10 * l;
        scene.sprite("card_" + std::to_string(face) + ".png", x, y);
        // A card is free when nothing lies on it and at least one side is open; the bracket is
        // true only when both neighbours are present.
        bool free = !has(l + 1, r, c) && !(has(l, r, c - 1) && has(l, r, c + 1));
        if (!free)
          scene.sprite("card_overlay.png", x, y);
      }
    }
  }
  scene.sprite("btn_shuffle.png", 40 - kMargin, 727.161);
  scene.sprite("btn_help.png", 40 - kMargin, 627.161);
  scene.sprite("btn_hint.png", 120 - kMargin, 727.161);
  scene.sprite("btn_menu.png", 904 + kMargin, 727.2);
  scene.sprite("btn_paused.png", 984 + kMargin, 727.2);
  if (timerMode) {
    scene.sprite("coin.png", 315.695 - kMargin, 727.2);
    scene.label("1250", 342.585 - kMargin, 726, 22);
    scene.sprite("timer.png", 708.305 + kMargin, 727.2);
    // The clock 03:47 is set one character at a time, each with its own centre, instead of as a
    // single label.
    scene.label("0", 712.469 + kMargin, 726, 22);
    scene.label("3", 729.469 + kMargin, 726, 22);
    scene.label(":", 742.469 + kMargin, 726, 22);
    scene.label("4", 755.469 + kMargin, 726, 22);
    scene.label("7", 771.469 + kMargin, 726, 22);
    scene.sprite("mahjong.png", 512, 727.2);
  } else {
    scene.sprite("coin.png", 512, 727.2);
    scene.label("1250", 542, 726, 22);
  }
  scene.label("Level : " + std::to_string(level), 512, 673, 30);
}

}  // namespace

bool writeScenePreviews(const AssetSet& set, const std::string& folder) {
  std::error_code error;
  // An error here isn't acted on; if the folder can't be used, saving the first picture fails and
  // reports it.
  std::filesystem::create_directories(folder, error);
  std::vector<std::pair<std::string, std::function<void(Scene&)>>> scenes = {
      {"title",
       [](Scene& s) {
         s.sprite("title_bg.jpg", 512, 384);
         Noise snow(5);
         for (int i = 0; i < 60; ++i)
           s.sprite("particle_snow.png", snow.range(-120, 1150), snow.range(0, 768), snow.range(0.3, 0.6));
         s.sprite("title_1.png", 514.639, 557.096);
         s.sprite("btn_play_title.png", 512, 293.444);
         s.sprite("btn_more.png", kMargin + 708.271, 63.971);
         s.sprite("btn_rate.png", 506.131, 119.154);
         s.sprite("btn_sound_on.png", 101.852 - kMargin, 136.028);
         s.sprite("btn_music_off.png", 303.992 - kMargin, 63.971);
       }},
      {"levels",
       [](Scene& s) {
         s.sprite("title_bg.jpg", 512, 384);
         s.sprite("coin_level.png", kMargin + 819.333, 711.71);
         s.label("1250", kMargin + 855, 709.179, 22);
         s.sprite("level_title.png", 512, 713.728);
         s.sprite("btn_arcade_sel.png", 99.582 - kMargin, 711.71);
         s.sprite("btn_timer.png", 99.582 - kMargin, 649.592);
         s.sprite("btn_home.png", kMargin + 969, 713.728);
         s.sprite("btn_next.png", kMargin + 941.097, 373.571);
         s.sprite("btn_back.png", 82.903 - kMargin, 373.571);
         // The slots go left to right and top row first, since y runs upwards, so levels 41 and 42
         // stand above 43 and 44.
         const double slots[4][2] = {{320, 521}, {720, 521}, {320, 231}, {720, 231}};
         for (int q = 0; q < 4; ++q)
           s.sprite("level_" + std::to_string(41 + q) + ".png", slots[q][0], slots[q][1]);
       }},
      {"board_1", [](Scene& s) { board(s, 1, false); }},
      {"board_44_timer", [](Scene& s) { board(s, 44, true); }},
      {"popup_paused",
       [](Scene& s) {
         board(s, 7, false);
         s.sprite("overlay.png", 512, 384);
         // The panel is centred at (512, 408), the same point its own layout assumes, so this
         // screen shows whether the words sit under their buttons.
         s.sprite("paused_screen.png", 512, 408);
         s.sprite("btn_resume.png", 411.999, 377.104);
         s.sprite("btn_retry.png", 612.001, 377.104);
       }},
      {"popup_victory",
       [](Scene& s) {
         s.sprite("mahjong_bg_1.jpg", 512, 384);
         s.sprite("overlay.png", 512, 384);
         s.sprite("victory_screen.png", 512, 408);
         s.sprite("btn_next_victory.png", 512, 447.309, 0.7);
         s.sprite("btn_retry.png", 512, 317.156);
         s.sprite("btn_menu_Victory.png", 375, 317.156);
         s.sprite("btn_share.png", 667, 317.156);
       }},
      {"popup_help",
       [](Scene& s) {
         board(s, 1, false);
         s.sprite("overlay.png", 512, 384);
         s.sprite("Help_screen.png", 512, 408);
         s.sprite("btn_close.png", 512, 133);
       }},
      {"popup_coins",
       [](Scene& s) {
         board(s, 23, false);
         s.sprite("overlay.png", 512, 384);
         s.sprite("coins_screen.png", 512, 408);
         s.sprite("btn_video.png", 512, 342.777, 0.7);
         s.sprite("btn_close.png", 512, 257.305);
       }},
  };
  for (const auto& [name, draw] : scenes) {
    Scene scene(set);
    draw(scene);
    // The first failed write ends the run, so the screens after it aren't drawn; those already
    // written stay in the folder.
    if (!scene.save((std::filesystem::path(folder) / ("preview_" + name + ".png")).string()))
      return false;
  }
  return true;
}

}  // namespace assetgen
