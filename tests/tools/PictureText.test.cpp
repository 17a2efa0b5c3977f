// The text drawn into pictures stays legible where players see it smallest: a 844 x 390 phone in
// the browser (the game drawn on 713 x 390 CSS pixels) and the desktop's smallest window, 570 x 342.
// Both show the 768 design units of the screen's height on their height, and every picture holds
// two pixels per design unit. The text is measured in the folder's own pictures.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/tools/AssetFolder.hpp"

namespace {

constexpr double kPhoneCssPerPixel = 390.0 / 768 / 2;
constexpr double kSmallWindowPixelsPerPixel = 342.0 / 768 / 2;

struct Rgb {
  int r, g, b;
};

// A picture of the folder, decoded by cairo (premultiplied; text pixels are opaque).
class Picture {
 public:
  explicit Picture(const std::string& name)
      : surface_(cairo_image_surface_create_from_png((assetfolder::dir() + "/" + name).c_str())) {}
  ~Picture() { cairo_surface_destroy(surface_); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
  int width() const { return cairo_image_surface_get_width(surface_); }
  int height() const { return cairo_image_surface_get_height(surface_); }
  Rgb at(int x, int y) const {
    const unsigned char* row = cairo_image_surface_get_data(surface_) +
                               static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_);
    std::uint32_t argb = 0;
    std::copy_n(row + static_cast<std::ptrdiff_t>(x) * 4, 4, reinterpret_cast<unsigned char*>(&argb));
    return {static_cast<int>((argb >> 16) & 0xff), static_cast<int>((argb >> 8) & 0xff),
            static_cast<int>(argb & 0xff)};
  }

 private:
  cairo_surface_t* surface_;
};

struct Region {
  int left, top, right, bottom;  // pixels, right and bottom excluded
};

using IsInk = std::function<bool(Rgb)>;

// The heights of the runs of rows that hold ink: one a line of text.
std::vector<int> lineHeights(const Picture& picture, const Region& region, const IsInk& isInk) {
  std::vector<int> heights;
  int run = 0;
  for (int y = region.top; y <= region.bottom; ++y) {
    bool inked = false;
    for (int x = region.left; y < region.bottom && x < region.right && !inked; ++x)
      inked = isInk(picture.at(x, y));
    if (inked) {
      ++run;
    } else if (run > 0) {
      heights.push_back(run);
      run = 0;
    }
  }
  return heights;
}

// The widths of the runs of ink along rows, as many as there are (stems and the thin parts of curves).
std::vector<int> strokeWidths(const Picture& picture, const Region& region, const IsInk& isInk) {
  std::vector<int> widths;
  for (int y = region.top; y < region.bottom; ++y) {
    int run = 0;
    for (int x = region.left; x <= region.right; ++x) {
      if (x < region.right && isInk(picture.at(x, y))) {
        ++run;
      } else if (run > 0) {
        widths.push_back(run);
        run = 0;
      }
    }
  }
  return widths;
}

int median(std::vector<int> values) {
  if (values.empty())
    return 0;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2),
                   values.end());
  return values[values.size() / 2];
}

// The help text: near-white on the night-blue panel, right of the column of pictures.
bool isHelpInk(Rgb c) {
  return std::min({c.r, c.g, c.b}) > 150;
}

Region helpTextColumn(const Picture& picture) {
  // Below the title, inside the gold rim.
  return {picture.width() * 3 / 10, picture.height() * 19 / 100, picture.width() * 96 / 100,
          picture.height() * 97 / 100};
}

TEST(PictureText, HelpTextIsTwelveCssPixelsHighOnAPhoneAndFirmOnTheSmallestWindow) {
  Picture help("Help_screen.png");
  ASSERT_TRUE(help.ok());
  const Region column = helpTextColumn(help);
  const std::vector<int> lines = lineHeights(help, column, isHelpInk);
  ASSERT_GE(lines.size(), 8u) << "the rules are several lines of text";
  // A line's ink runs from its ascenders to its descenders: about the font's size.
  const double lineCss = median(lines) * kPhoneCssPerPixel;
  EXPECT_GE(lineCss, 12.0) << "a line of the help is " << lineCss << " CSS pixels high on a 844 x 390 phone";
  // Letters whose strokes are thinner than a window pixel fall apart when the picture is drawn
  // small ("hint" reads "h int"); a bold stroke keeps at least one pixel.
  const std::vector<int> strokes = strokeWidths(help, column, isHelpInk);
  const double stroke = median(strokes) * kSmallWindowPixelsPerPixel;
  EXPECT_GE(stroke, 1.0) << "the help's strokes are " << stroke << " pixels wide at 570 x 342";
}

// "140 tiles", light blue in the header of each level's picture, right of its gold title.
bool isTileCountInk(Rgb c) {
  return c.b > 200 && c.r > 150 && c.b - c.r > 20;
}

TEST(PictureText, EveryLevelsTileCountIsBoldAndLargeInItsHeader) {
  for (int level : {1, 6, 43, 68}) {
    const std::string name = "level_" + std::to_string(level) + ".png";
    SCOPED_TRACE(name);
    Picture picture(name);
    ASSERT_TRUE(picture.ok());
    // The header above the felt, right of the title.
    const Region header{picture.width() * 62 / 100, picture.height() * 3 / 100, picture.width() * 96 / 100,
                        picture.height() * 18 / 100};
    const std::vector<int> lines = lineHeights(picture, header, isTileCountInk);
    ASSERT_EQ(lines.size(), 1u) << "one line: the count";
    // Digits and the "l" of "tiles" stand about three quarters of the font's size.
    const double css = lines[0] * kPhoneCssPerPixel;
    EXPECT_GE(css, 7.0) << "the count's digits are " << css << " CSS pixels high on a 844 x 390 phone";
    const double stroke = median(strokeWidths(picture, header, isTileCountInk)) * kSmallWindowPixelsPerPixel;
    EXPECT_GE(stroke, 1.0) << "its strokes are " << stroke << " pixels wide at 570 x 342";
  }
}

}  // namespace
