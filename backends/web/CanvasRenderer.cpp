/*
 * Turns an engine draw list into a flat array of floats that the page's script paints. draw()
 * first records the frame in changes_ and asks it what differs, then has pack() write the quads
 * once for the whole canvas or once for each changed rectangle. pack() gets a picture's page id
 * from pageTextureFor(), which keeps it in the texture's backend slot for later frames to find.
 * When rectangles are drawn, packed_, runs_ and redrawn_ must agree: the runs cut packed_ into
 * consecutive stretches, one for each rectangle.
 */
#include "backends/web/CanvasRenderer.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "backends/web/CanvasQuad.hpp"
#include "backends/web/RectangleJoin.hpp"
#include "backends/web/WebJs.hpp"
#include "engine/DrawList.hpp"
#include "engine/Log.hpp"
#include "engine/Texture.hpp"

namespace web {

namespace {

// The page's texture of a picture, by its id; deleted on the page with the picture.
class PageTexture : public engine::Texture::BackendSlot {
 public:
  explicit PageTexture(int id) : id_(id) {}
  ~PageTexture() override { velmoraTextureDelete(id_); }
  // A copy would delete the same page texture a second time.
  PageTexture(const PageTexture&) = delete;
  PageTexture& operator=(const PageTexture&) = delete;
  int id() const { return id_; }

 private:
  int id_;
};

// The page's id of the picture's texture, 0 when it has none.
int pageIdOf(const engine::Texture& texture) {
  // The cast gives null both for an empty slot and for a slot of some other type, so either reads
  // as 0.
  const auto* page = dynamic_cast<const PageTexture*>(texture.getBackendSlot());
  return page != nullptr ? page->id() : 0;
}

}  // namespace

int CanvasRenderer::pageTextureFor(const engine::Texture& texture) {
  if (const int held = pageIdOf(texture); held != 0) {
    return held;
  }
  int id = 0;
  if (texture.canReleaseImage()) {
    if (missing_.count(texture.getKey()) != 0) {
      return 0;
    }
    int width = 0;
    int height = 0;
    id = velmoraPictureTexture(texture.getKey().c_str(), &width, &height);
    // pack() works out source rectangles from the texture's own size, so a page picture of another
    // size would show the wrong part.
    if (id != 0 && (width != texture.getPixelsWide() || height != texture.getPixelsHigh())) {
      engine::logWarningOnce(
          "Couldn't draw the picture %s: the browser decoded it as %d x %d, its file says %d x %d",
          texture.getKey().c_str(), width, height, texture.getPixelsWide(), texture.getPixelsHigh());
      // No PageTexture owns this id yet, so it has to be deleted by hand.
      velmoraTextureDelete(id);
      id = 0;
    } else if (id == 0) {
      engine::logWarningOnce("Couldn't draw the picture %s: the browser has not decoded it",
                             texture.getKey().c_str());
    }
    if (id == 0) {
      // Both failures end up here, and nothing takes a key out again: the picture stays undrawn
      // for as long as this renderer lives.
      missing_.insert(texture.getKey());
      return 0;
    }
  } else {
    const engine::Image& image = texture.getImage();
    // Unlike a missing file this is not remembered, so the image is looked at again the next time
    // its batch shows.
    if (!image.isValid()) {
      return 0;
    }
    id = velmoraTextureCreate(image.pixels.data(), image.width, image.height, image.premultiplied ? 1 : 0);
  }
  // From here the slot owns the id, and pageIdOf() finds it on the next call.
  texture.setBackendSlot(std::make_unique<PageTexture>(id));
  return id;
}

void CanvasRenderer::pack(const engine::DrawList& list, engine::Size designSize, int canvasWidth,
                          int canvasHeight, const engine::PixelRect* within) {
  const std::vector<engine::DrawVertex>& vertices = list.vertices();
  const std::vector<engine::ShownQuad>& shown = changes_.quads();
  // Whether the quad starting at vertices[first] is drawn this frame (in `within`).
  const auto drawn = [&](std::uint32_t first) {
    if (within != nullptr) {
      // Relies on changes_ having taken this same list, with one entry for every four vertices:
      // vertex 8 starts quad 2.
      const engine::ShownQuad& quad = shown[first / 4];
      // Edges that only touch do not count: with x 100 and width 50, a quad whose left is 150 is
      // left out.
      if (quad.left >= static_cast<float>(within->x + within->width) ||
          quad.right <= static_cast<float>(within->x) ||
          quad.top >= static_cast<float>(within->y + within->height) ||
          quad.bottom <= static_cast<float>(within->y)) {
        return false;
      }
    }
    return quadShowsOnCanvas(std::span<const engine::DrawVertex, 4>(&vertices[first], 4), designSize,
                             canvasWidth, canvasHeight);
  };
  for (const engine::DrawBatch& batch : list.batches()) {
    const std::uint32_t end = batch.firstVertex + batch.vertexCount;
    bool shows = false;
    // Stops at the first quad that shows. An incomplete quad at the end is ignored: 10 vertices
    // give quads at 0 and 4, since 8 + 4 is past the end.
    for (std::uint32_t first = batch.firstVertex; first + 4 <= end && !shows; first += 4) {
      shows = drawn(first);
    }
    if (!shows) {
      continue;  // nor is its picture asked for before it shows
    }
    int id = 0;
    float texWidth = 0.0f;
    float texHeight = 0.0f;
    if (batch.texture != nullptr) {
      id = pageTextureFor(*batch.texture);
      if (id == 0) {
        continue;  // a picture without pixels draws as nothing
      }
      texWidth = static_cast<float>(batch.texture->getPixelsWide());
      texHeight = static_cast<float>(batch.texture->getPixelsHigh());
    }
    for (std::uint32_t first = batch.firstVertex; first + 4 <= end; first += 4) {
      const std::span<const engine::DrawVertex, 4> corners(&vertices[first], 4);
      // The first corner's alpha and colour stand for the whole quad. Alpha goes to the page as 0
      // to 1 (51 becomes 0.2), the colour further down as 0 to 255.
      const float alpha = static_cast<float>(corners[0].a) / 255.0f;
      if (alpha <= 0.0f || !drawn(first)) {
        continue;
      }
      const std::optional<CanvasQuad> q =
          canvasQuadFor(corners, texWidth, texHeight, designSize, canvasWidth, canvasHeight);
      if (!q) {
        continue;
      }
      // The page reads these by position, so their order and kFloatsPerQuad change only together
      // with its script.
      const float quad[kFloatsPerQuad] = {static_cast<float>(id),
                                          batch.blend == engine::BlendMode::Additive ? 1.0f : 0.0f,
                                          alpha,
                                          q->srcX,
                                          q->srcY,
                                          q->srcW,
                                          q->srcH,
                                          q->a,
                                          q->b,
                                          q->c,
                                          q->d,
                                          q->e,
                                          q->f,
                                          static_cast<float>(corners[0].r),
                                          static_cast<float>(corners[0].g),
                                          static_cast<float>(corners[0].b)};
      packed_.insert(packed_.end(), quad, quad + kFloatsPerQuad);
    }
  }
}

bool CanvasRenderer::draw(const engine::DrawList& list, engine::Size designSize, int canvasWidth,
                          int canvasHeight, bool waitForPictures) {
  // The page decodes the pictures, so where they are clear is not known here.
  changes_.take(list, designSize, canvasWidth, canvasHeight, [](const engine::Texture& texture) {
    // Reads just an id already held; pageTextureFor() here would ask for pictures that may never
    // show.
    return engine::ShownPicture{static_cast<std::uint64_t>(pageIdOf(texture)), nullptr};
  });
  // Has to come before findChanges(), or rectangles would be drawn over a canvas that lost the
  // rest of the frame.
  if (velmoraCanvasKept() == 0) {
    changes_.invalidate();
  }
  const bool changesOnly = changes_.findChanges();
  redrawn_ = changesOnly ? changes_.rectangles() : std::vector<engine::PixelRect>{};
  joinCloseRectangles(redrawn_, kJoinSlack);
  // An empty list means "nothing to do" only together with changesOnly; without it, it means the
  // whole canvas. The test follows the join, which also drops empty rectangles.
  if (changesOnly && redrawn_.empty()) {
    return true;  // the canvas shows this frame already
  }
  packed_.clear();
  runs_.clear();
  if (!changesOnly) {
    pack(list, designSize, canvasWidth, canvasHeight, nullptr);
  } else {
    for (const engine::PixelRect& area : redrawn_) {
      const std::size_t before = packed_.size();
      pack(list, designSize, canvasWidth, canvasHeight, &area);
      // 48 floats added make a run of 3. A quad crossing two rectangles is packed in both runs,
      // and a run of 0 still keeps its place so that runs_ stays in step with redrawn_.
      runs_.push_back(static_cast<int>((packed_.size() - before) / kFloatsPerQuad));
    }
  }
  const int count = static_cast<int>(packed_.size() / kFloatsPerQuad);
  if (waitForPictures && velmoraPicturesDecoding(packed_.data(), count) != 0) {
    changes_.invalidate();  // the canvas still holds the frame before this one
    return false;
  }
  if (!changesOnly) {
    velmoraDrawBegin();
    velmoraDrawQuads(packed_.data(), count);
    return true;
  }
  // The assert proves the size but not the order of the fields, which the page also depends on.
  static_assert(sizeof(engine::PixelRect) == 4 * sizeof(int), "the page reads rectangles as 4 ints");
  velmoraDrawInRectangles(reinterpret_cast<const int*>(redrawn_.data()), runs_.data(),
                          static_cast<int>(redrawn_.size()), packed_.data());
  return true;
}

char* CanvasRenderer::compareWithWholeFrame(const engine::DrawList& list, engine::Size designSize,
                                            int canvasWidth, int canvasHeight) {
  // packed_ is only scratch space here, as draw() clears it before packing; changes_ and redrawn_
  // stay as the last draw() left them.
  packed_.clear();
  pack(list, designSize, canvasWidth, canvasHeight, nullptr);
  return velmoraCompareWholeFrame(packed_.data(), static_cast<int>(packed_.size() / kFloatsPerQuad));
}

}  // namespace web
