#include "backends/sdl/SoftwareStretch.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sdl {
namespace {

// SDL's linear scaling: positions in 16.16 fixed point, weights in 7 bits.
constexpr int kWeightBits = 7;
constexpr int kWeightOne = 1 << kWeightBits;
// Past this many pixels on a side SDL's 16.16 sums would overflow an int.
constexpr int kMostSide = 16384;

// For one destination pixel along an axis: the two source pixels blended (first, second) and the
// weight of the second.
struct Tap {
  int first;
  int second;
  int weight;
};

// One axis's taps, kept for the sizes they were worked out for: a picture drawn over several
// rectangles in a frame needs them once.
struct Taps {
  int source = 0;
  int destination = 0;
  std::vector<Tap> taps;
};

// SDL's get_scaler_datas and its padded edges, one tap per destination pixel: the first pixel
// centres falling before the first source centre take the first source pixel whole, those past
// the last but one take the last whole (SDL blends the edge pixel with itself or gives its
// neighbour no weight: the same sums), the others blend their two neighbours.
void tapsOf(int source, int destination, Taps& kept) {
  if (kept.source == source && kept.destination == destination) {
    return;
  }
  kept.source = source;
  kept.destination = destination;
  std::vector<Tap>& taps = kept.taps;
  const int step =
      static_cast<int>((static_cast<std::uint32_t>(source) << 16) / static_cast<std::uint32_t>(destination));
  // Half a destination pixel in source units, rounded as SDL rounds it, less half a source pixel.
  const int start = static_cast<int>((static_cast<std::int64_t>(step) * 0x8000 + 0x8000) >> 16) - 0x8000;
  taps.resize(static_cast<std::size_t>(destination));
  int position = start;
  for (int i = 0; i < destination; ++i, position += step) {
    if (position < 0) {
      taps[static_cast<std::size_t>(i)] = Tap{0, 1, 0};
      continue;
    }
    const int index = static_cast<int>(static_cast<std::uint32_t>(position) >> 16);
    if (index > source - 2) {
      taps[static_cast<std::size_t>(i)] = Tap{source - 2, source - 1, kWeightOne};
      continue;
    }
    const int weight =
        static_cast<int>((static_cast<std::uint32_t>(position) >> (16 - kWeightBits)) & (kWeightOne - 1));
    taps[static_cast<std::size_t>(i)] = Tap{index, index + 1, weight};
  }
}

// The resized pixel from four source pixels (R, G, B, A bytes), as SDL's scale_mat_SSE works it
// out: down the columns first, kept in full, then across, and 14 bits shifted off.
std::uint32_t bilinear(const std::uint8_t* topLeft, const std::uint8_t* topRight,
                       const std::uint8_t* bottomLeft, const std::uint8_t* bottomRight, int down,
                       int across) {
  const unsigned up = static_cast<unsigned>(kWeightOne - down);
  const unsigned left = static_cast<unsigned>(kWeightOne - across);
  std::uint32_t pixel = 0;
  for (int c = 0; c < 4; ++c) {
    const unsigned first = topLeft[c] * up + bottomLeft[c] * static_cast<unsigned>(down);
    const unsigned second = topRight[c] * up + bottomRight[c] * static_cast<unsigned>(down);
    pixel |= ((first * left + second * static_cast<unsigned>(across)) >> (2 * kWeightBits)) << (8 * c);
  }
  return pixel;
}

// SDL's BlitRGBtoBGRPixelAlpha for one pixel: `source` read from R, G, B, A bytes, `under` XRGB
// or ARGB. Red and blue are blended together in one word, as SDL does, borrows included.
void blendOver(std::uint32_t source, std::uint32_t& under) {
  const std::uint32_t alpha = source >> 24;
  if (alpha == 0) {
    return;
  }
  std::uint32_t redBlue = source & 0xff00ffu;
  redBlue = (redBlue >> 16) | (redBlue << 16);
  const std::uint32_t green = source & 0xff00u;
  if (alpha == 0xffu) {
    under = 0xff000000u | green | redBlue;
    return;
  }
  std::uint32_t d = under;
  std::uint32_t underAlpha = d >> 24;
  std::uint32_t d1 = d & 0xff00ffu;
  d1 = (d1 + ((redBlue - d1) * alpha >> 8)) & 0xff00ffu;
  d &= 0xff00u;
  d = (d + ((green - d) * alpha >> 8)) & 0xff00u;
  underAlpha = alpha + (underAlpha * (alpha ^ 0xffu) >> 8);
  under = d1 | d | (underAlpha << 24);
}

#if defined(__SSE2__)
// blendOver for two pixels at once: `source` as eight 16-bit channels (R G B A, twice), `below`
// the two XRGB or ARGB pixels under them. SDL's word sums come to d + floor((s - d) a / 256) for
// each colour and a + floor(d (255 - a) / 256) for the fourth byte; with a below 255 both fit in
// 16 bits as (d (256 - a) + s a) >> 8 and a + (d (255 - a) >> 8).
[[gnu::always_inline]] inline __m128i blendTwo(__m128i source, __m128i below) {
  const __m128i zero = _mm_setzero_si128();
  // R and B swapped into the surface's order: B G R A.
  const __m128i ordered =
      _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
  const __m128i alpha =
      _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
  const __m128i under = _mm_unpacklo_epi8(below, zero);
  const __m128i fourth = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  const __m128i keep =
      _mm_sub_epi16(_mm_sub_epi16(_mm_set1_epi16(256), alpha), _mm_and_si128(fourth, _mm_set1_epi16(1)));
  const __m128i sum =
      _mm_add_epi16(_mm_mullo_epi16(under, keep), _mm_andnot_si128(fourth, _mm_mullo_epi16(ordered, alpha)));
  const __m128i blended = _mm_add_epi16(_mm_srli_epi16(sum, 8), _mm_and_si128(fourth, alpha));
  // Clear source pixels leave what is under them whole; opaque ones replace it.
  const __m128i clear = _mm_cmpeq_epi16(alpha, zero);
  const __m128i opaque = _mm_cmpeq_epi16(alpha, _mm_set1_epi16(255));
  __m128i result = _mm_or_si128(_mm_and_si128(opaque, ordered), _mm_andnot_si128(opaque, blended));
  result = _mm_or_si128(_mm_and_si128(clear, under), _mm_andnot_si128(clear, result));
  return _mm_packus_epi16(result, result);
}
#endif

// The part of `placed` (surface pixels) inside the target's clip and surface; false when none.
bool shownPart(const SoftwareTarget& target, const SDL_Rect& placed, SDL_Rect& shown) {
  const SDL_Rect whole{0, 0, target.surface->w, target.surface->h};
  SDL_Rect inside;
  return SDL_IntersectRect(&whole, &target.clip, &inside) && SDL_IntersectRect(&inside, &placed, &shown);
}

bool plainRgbSurface(const SDL_Surface* surface) {
  return surface != nullptr && surface->pixels != nullptr && !SDL_MUSTLOCK(surface) &&
         surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0x00ff0000u &&
         surface->format->Gmask == 0x0000ff00u && surface->format->Bmask == 0x000000ffu &&
         (surface->format->Amask == 0u || surface->format->Amask == 0xff000000u);
}

}  // namespace

std::vector<SeenColumns> seenColumnsOf(const PicturePixels& picture) {
  std::vector<SeenColumns> rows(static_cast<std::size_t>(std::max(0, picture.height)));
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* row = picture.pixels + static_cast<std::size_t>(y) * picture.width * 4;
    SeenColumns& seen = rows[static_cast<std::size_t>(y)];
    for (int x = 0; x < picture.width; ++x) {
      if (row[x * 4 + 3] != 0) {
        seen.first = std::min(seen.first, x);
        seen.last = x;
      }
    }
  }
  return rows;
}

bool drawStretchedAsSdlSoftware(const SoftwareTarget& target, const PicturePixels& picture,
                                const SDL_Rect& from, const SDL_Rect& to,
                                const std::vector<SeenColumns>* seen) {
  SDL_Surface* surface = target.surface;
  if (!plainRgbSurface(surface) || picture.pixels == nullptr || from.w < 2 || from.h < 2 || from.x < 0 ||
      from.y < 0 || from.x + from.w > picture.width || from.y + from.h > picture.height || to.w <= 0 ||
      to.h <= 0 || from.w > kMostSide || from.h > kMostSide || to.w > kMostSide || to.h > kMostSide) {
    return false;
  }
  // The destination pixels that change: the resized picture's, inside the clip and the surface.
  const SDL_Rect placed{to.x + target.originX, to.y + target.originY, to.w, to.h};
  SDL_Rect shown;
  if (!shownPart(target, placed, shown)) {
    return true;  // nothing of it shows
  }
  thread_local Taps acrossTaps;
  thread_local Taps downTaps;
  tapsOf(from.w, to.w, acrossTaps);
  tapsOf(from.h, to.h, downTaps);
  const std::vector<Tap>& across = acrossTaps.taps;
  const std::vector<Tap>& down = downTaps.taps;

  const std::size_t pictureRow = static_cast<std::size_t>(picture.width) * 4;
  const std::uint8_t* part =
      picture.pixels + static_cast<std::size_t>(from.y) * pictureRow + static_cast<std::size_t>(from.x) * 4;
  auto* rows = static_cast<std::uint8_t*>(surface->pixels);
  for (int y = shown.y; y < shown.y + shown.h; ++y) {
    const Tap& row = down[static_cast<std::size_t>(y - placed.y)];
    const std::uint8_t* top = part + static_cast<std::size_t>(row.first) * pictureRow;
    const std::uint8_t* bottom = part + static_cast<std::size_t>(row.second) * pictureRow;
    auto* out = reinterpret_cast<std::uint32_t*>(rows + static_cast<std::ptrdiff_t>(y) * surface->pitch);
    int x = shown.x;
    int end = shown.x + shown.w;
    if (seen != nullptr) {
      // Where neither source row has a pixel that shows, the resized pixel is clear: nothing to do.
      const SeenColumns& upper = (*seen)[static_cast<std::size_t>(from.y + row.first)];
      const SeenColumns& lower = (*seen)[static_cast<std::size_t>(from.y + row.second)];
      const int first = std::min(upper.first, lower.first) - from.x;
      const int last = std::max(upper.last, lower.last) - from.x;
      while (x < end && across[static_cast<std::size_t>(x - placed.x)].second < first) {
        ++x;
      }
      while (end > x && across[static_cast<std::size_t>(end - 1 - placed.x)].first > last) {
        --end;
      }
    }
    const Tap* column = across.data() + (x - placed.x);
#if defined(__SSE2__)
    // Two pixels at a time, with SDL's own sums: 16-bit products down the columns, then
    // multiply-adds across.
    const __m128i zero = _mm_setzero_si128();
    const __m128i upWeight = _mm_set1_epi16(static_cast<short>(kWeightOne - row.weight));
    const __m128i downWeight = _mm_set1_epi16(static_cast<short>(row.weight));
    const auto downColumns = [&](const Tap& tap) {
      // Both source pixels of the tap (they are side by side), blended down.
      const __m128i upper =
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + static_cast<std::size_t>(tap.first) * 4));
      const __m128i lower =
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom + static_cast<std::size_t>(tap.first) * 4));
      const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(upper, zero), upWeight),
                                        _mm_mullo_epi16(_mm_unpacklo_epi8(lower, zero), downWeight));
      // Each channel of the first pixel beside the same channel of the second.
      const __m128i paired = _mm_unpacklo_epi16(sum, _mm_srli_si128(sum, 8));
      const __m128i weights = _mm_set1_epi32((kWeightOne - tap.weight) | tap.weight << 16);
      return _mm_srli_epi32(_mm_madd_epi16(paired, weights), 2 * kWeightBits);
    };
    // Four at a time, in two pairs that do not wait on each other.
    for (; x + 3 < end; x += 4, column += 4) {
      // Resized pixels as 16-bit channels, R G B A each, two to a register.
      const __m128i first = _mm_packs_epi32(downColumns(column[0]), downColumns(column[1]));
      const __m128i second = _mm_packs_epi32(downColumns(column[2]), downColumns(column[3]));
      auto* under = reinterpret_cast<__m128i*>(out + x);
      const __m128i below = _mm_loadu_si128(under);
      const __m128i blended =
          _mm_unpacklo_epi64(blendTwo(first, below), blendTwo(second, _mm_srli_si128(below, 8)));
      _mm_storeu_si128(under, blended);
    }
    for (; x + 1 < end; x += 2, column += 2) {
      const __m128i source = _mm_packs_epi32(downColumns(column[0]), downColumns(column[1]));
      auto* under = reinterpret_cast<__m128i*>(out + x);
      _mm_storel_epi64(under, blendTwo(source, _mm_loadl_epi64(under)));
    }
#endif
    for (; x < end; ++x, ++column) {
      const std::size_t a = static_cast<std::size_t>(column->first) * 4;
      const std::size_t b = static_cast<std::size_t>(column->second) * 4;
      blendOver(bilinear(top + a, top + b, bottom + a, bottom + b, row.weight, column->weight), out[x]);
    }
  }
  return true;
}

bool blendPictureAsSdlSoftware(const SoftwareTarget& target, const PicturePixels& picture,
                               const SDL_Rect& to) {
  SDL_Surface* surface = target.surface;
  if (!plainRgbSurface(surface) || picture.pixels == nullptr || to.w != picture.width ||
      to.h != picture.height) {
    return false;
  }
  const SDL_Rect placed{to.x + target.originX, to.y + target.originY, to.w, to.h};
  SDL_Rect shown;
  if (!shownPart(target, placed, shown)) {
    return true;  // nothing of it shows
  }
  auto* rows = static_cast<std::uint8_t*>(surface->pixels);
  for (int y = shown.y; y < shown.y + shown.h; ++y) {
    const std::uint8_t* from = picture.pixels + (static_cast<std::size_t>(y - placed.y) * picture.width +
                                                 static_cast<std::size_t>(shown.x - placed.x)) *
                                                    4;
    auto* out = reinterpret_cast<std::uint32_t*>(rows + static_cast<std::ptrdiff_t>(y) * surface->pitch);
    int x = shown.x;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; x + 3 < shown.x + shown.w; x += 4, from += 16) {
      // All four clear (the margins of a picture): nothing changes.
      if ((from[3] | from[7] | from[11] | from[15]) == 0) {
        continue;
      }
      const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
      auto* under = reinterpret_cast<__m128i*>(out + x);
      const __m128i below = _mm_loadu_si128(under);
      const __m128i blended =
          _mm_unpacklo_epi64(blendTwo(_mm_unpacklo_epi8(four, zero), below),
                             blendTwo(_mm_unpackhi_epi8(four, zero), _mm_srli_si128(below, 8)));
      _mm_storeu_si128(under, blended);
    }
    for (; x + 1 < shown.x + shown.w; x += 2, from += 8) {
      const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from));
      auto* under = reinterpret_cast<__m128i*>(out + x);
      _mm_storel_epi64(under, blendTwo(_mm_unpacklo_epi8(two, zero), _mm_loadl_epi64(under)));
    }
#endif
    for (; x < shown.x + shown.w; ++x, from += 4) {
      std::uint32_t pixel = 0;
      std::memcpy(&pixel, from, 4);
      blendOver(pixel, out[x]);
    }
  }
  return true;
}

}  // namespace sdl
