/*
 * Turns each value of the Face enum into one particular font file and hands out the cairo and
 * FreeType objects made from it. The public functions go through loaded, which calls load the
 * first time a slot is needed and returns the kept pair afterwards. One FreeType library and one
 * static array of pairs serve the whole process. load ends the program on a failure it detects, so
 * callers have no error result to check.
 */
#include "tools/assetgen/Fonts.hpp"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace assetgen {
namespace {

struct FaceChoice {
  const char* family;
  int weight;
  const char* expectedFile;  // the file we mean; another match would change every picture
};

// load indexes this table with the enum value, so the rows must keep the order Sans, SansBold,
// SerifBold, Cjk. SansBoldNarrow has no row, since fileFace turns it into SansBold first.
constexpr std::array<FaceChoice, 4> kFaces = {{
    {"DejaVu Sans", FC_WEIGHT_REGULAR, "DejaVuSans.ttf"},
    {"DejaVu Sans", FC_WEIGHT_BOLD, "DejaVuSans-Bold.ttf"},
    {"DejaVu Serif", FC_WEIGHT_BOLD, "DejaVuSerif-Bold.ttf"},
    {"WenQuanYi Micro Hei", FC_WEIGHT_REGULAR, "wqy-microhei.ttc"},
}};

struct Loaded {
  FT_Face ft = nullptr;
  cairo_font_face_t* cairo = nullptr;
};

FT_Library library() {
  static FT_Library instance = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
      std::fprintf(stderr, "assetgen: FreeType failed to start\n");
      std::exit(1);
    }
    return lib;
  }();
  return instance;
}

const cairo_user_data_key_t kFaceKey{};

void doneFace(void* face) {
  FT_Done_Face(static_cast<FT_Face>(face));
}

Loaded load(Face which) {
  const FaceChoice& choice = kFaces[static_cast<size_t>(which)];
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(choice.family));
  FcPatternAddInteger(pattern, FC_WEIGHT, choice.weight);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // fontconfig offers its nearest font even when the family is not installed, which is why the
  // path is compared with the expected file further down.
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  FcChar8* file = nullptr;
  int index = 0;
  if (match == nullptr || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) {
    std::fprintf(stderr, "assetgen: no font found for %s\n", choice.family);
    std::exit(1);
  }
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  // The string belongs to match, so it is copied before that pattern is destroyed.
  std::string path = reinterpret_cast<const char*>(file);
  FcPatternDestroy(match);
  std::string expected = choice.expectedFile;
  // Only the end of the path is compared, so the folder does not matter: for Sans, a path ending
  // in DejaVuSans.ttf passes and one ending in DejaVuSans-Bold.ttf does not.
  if (path.size() < expected.size() ||
      path.compare(path.size() - expected.size(), expected.size(), expected) != 0) {
    std::fprintf(
        stderr,
        "assetgen: %s resolved to %s, expected %s (install fonts-dejavu-core and fonts-wqy-microhei)\n",
        choice.family, path.c_str(), choice.expectedFile);
    std::exit(1);
  }
  Loaded loaded;
  if (FT_New_Face(library(), path.c_str(), index, &loaded.ft) != 0) {
    std::fprintf(stderr, "assetgen: could not open %s\n", path.c_str());
    std::exit(1);
  }
  loaded.cairo = cairo_ft_font_face_create_for_ft_face(loaded.ft, FT_LOAD_NO_HINTING);
  // The FreeType face must outlive cairo's face.
  cairo_font_face_set_user_data(loaded.cairo, &kFaceKey, loaded.ft, doneFace);
  return loaded;
}

// The font file a face is drawn from, and how wide it is drawn.
Face fileFace(Face face) {
  return face == Face::SansBoldNarrow ? Face::SansBold : face;
}

double widthScale(Face face) {
  return face == Face::SansBoldNarrow ? 0.88 : 1.0;
}

Loaded& loaded(Face face) {
  static std::array<Loaded, kFaces.size()> faces{};
  Loaded& slot = faces[static_cast<size_t>(fileFace(face))];
  // A null cairo pointer marks a slot that is not loaded yet. SansBoldNarrow shares the slot of
  // SansBold, so that file is opened once.
  if (slot.cairo == nullptr)
    slot = load(fileFace(face));
  return slot;
}

}  // namespace

cairo_font_face_t* fontFace(Face face) {
  return loaded(face).cairo;
}

FT_FaceRec_* freetypeFace(Face face) {
  return loaded(face).ft;
}

void useFont(cairo_t* cr, Face face, double size) {
  cairo_set_font_face(cr, fontFace(face));
  cairo_matrix_t matrix;
  // The narrowing happens here, in the font matrix: SansBoldNarrow at size 25 is scaled by 25 *
  // 0.88 = 22 across and 25 down.
  cairo_matrix_init_scale(&matrix, size * widthScale(face), size);
  cairo_set_font_matrix(cr, &matrix);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

}  // namespace assetgen
