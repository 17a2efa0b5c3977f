#include "engine/FrameChanges.hpp"

#include <algorithm>
#include <cstring>

namespace engine {

bool ShownQuad::sameAs(const ShownQuad& other) const {
  return texture == other.texture && picture == other.picture && blend == other.blend &&
         std::memcmp(corners, other.corners, sizeof(corners)) == 0;
}

bool ShownQuad::shows(float width, float height) const {
  return right > 0.0f && left < width && bottom > 0.0f && top < height;
}

void FrameChanges::take(const DrawList& list, Size designSize, int width, int height,
                        const PictureOf& pictureOf) {
  previous_.swap(current_);
  before_ = now_;
  now_ = {designSize, width, height};
  current_.clear();
  current_.reserve(list.quadCount());
  const float scaleX = designSize.width > 0.0f ? static_cast<float>(width) / designSize.width : 0.0f;
  const float scaleY = designSize.height > 0.0f ? static_cast<float>(height) / designSize.height : 0.0f;
  const std::vector<DrawVertex>& vertices = list.vertices();
  for (const DrawBatch& batch : list.batches()) {
    const std::uint64_t picture = batch.texture != nullptr ? pictureOf(*batch.texture) : 0;
    for (std::size_t first = batch.firstVertex; first + 4 <= batch.firstVertex + batch.vertexCount;
         first += 4) {
      ShownQuad& quad = current_.emplace_back();
      quad.texture = batch.texture;
      quad.picture = picture;
      quad.blend = batch.blend;
      std::copy(vertices.begin() + static_cast<std::ptrdiff_t>(first),
                vertices.begin() + static_cast<std::ptrdiff_t>(first + 4), quad.corners);
      // The same arithmetic the backends place the corners with, so the box is where they draw.
      for (int i = 0; i < 4; ++i) {
        const float x = quad.corners[i].x * scaleX;
        const float y = (designSize.height - quad.corners[i].y) * scaleY;
        quad.left = i == 0 ? x : std::min(quad.left, x);
        quad.right = i == 0 ? x : std::max(quad.right, x);
        quad.top = i == 0 ? y : std::min(quad.top, y);
        quad.bottom = i == 0 ? y : std::max(quad.bottom, y);
      }
    }
  }
}

bool FrameChanges::findChanges() {
  region_.reset(now_.width, now_.height);
  rectangles_.clear();
  const bool sameOutput =
      before_.design == now_.design && before_.width == now_.width && before_.height == now_.height;
  const bool whole = wholeNext_ || !sameOutput || now_.width <= 0 || now_.height <= 0;
  wholeNext_ = false;
  if (whole) {
    return false;
  }
  markChanges();
  if (region_.coverage() > kMostChangedShare) {
    return false;
  }
  rectangles_ = region_.rectangles();
  return true;
}

void FrameChanges::markChanges() {
  const auto mark = [this](const ShownQuad& quad) {
    region_.add(quad.left, quad.top, quad.right, quad.bottom);
  };
  const std::size_t before = previous_.size();
  const std::size_t now = current_.size();
  if (before == now) {
    // Quad for quad: a moving flake or a shrinking card marks its old box and its new one.
    for (std::size_t i = 0; i < now; ++i) {
      if (!previous_[i].sameAs(current_[i])) {
        mark(previous_[i]);
        mark(current_[i]);
      }
    }
    return;
  }
  // Quads came or went (a flake born, a card taken): what precedes and what follows the change
  // stays where it was in the order; only the quads between those are marked.
  std::size_t first = 0;
  while (first < std::min(before, now) && previous_[first].sameAs(current_[first])) {
    ++first;
  }
  std::size_t last = 0;
  while (last < std::min(before, now) - first &&
         previous_[before - 1 - last].sameAs(current_[now - 1 - last])) {
    ++last;
  }
  for (std::size_t i = first; i < before - last; ++i) {
    mark(previous_[i]);
  }
  for (std::size_t i = first; i < now - last; ++i) {
    mark(current_[i]);
  }
}

}  // namespace engine
