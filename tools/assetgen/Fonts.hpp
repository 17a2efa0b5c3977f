#pragma once

#include <cairo.h>

struct FT_FaceRec_;

namespace assetgen {

// The typefaces the pictures use: DejaVu for Latin text, WenQuanYi Micro Hei for the CJK glyphs.
// SansBoldNarrow is DejaVu Sans Bold drawn 88 % as wide, for paragraphs that must be bold and large
// yet fit where the regular face did (phones also show a design unit about 10 % wider than high).
enum class Face { Sans, SansBold, SerifBold, Cjk, SansBoldNarrow };

// The cairo face for `face`, loaded through fontconfig and FreeType on first use and kept for the
// life of the process. A missing font ends the program with a message naming it (the build
// cannot make the assets without it).
cairo_font_face_t* fontFace(Face face);

// The FreeType face behind `face` (for kerning pairs).
FT_FaceRec_* freetypeFace(Face face);

// Selects `face` at `size` on `cr`, unhinted and grey-antialiased, so that the output does not
// depend on the machine's font configuration.
void useFont(cairo_t* cr, Face face, double size);

}  // namespace assetgen
