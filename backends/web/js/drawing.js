// Drawing on the canvas, linked with --js-library: textures of pictures and of pixels, the frame's
// quads (on the whole canvas, or in the rectangles that changed while the rest keeps the last
// frame), and the frame count the page and the tests watch.
// The C++ side calls these functions by their C names.
mergeInto(LibraryManager.library, {
  // A texture of the picture file at `path`, drawn from the browser's own decoding of it: the
  // prepared picture of that path, or of the same bytes in another folder. Returns its id (0: the
  // browser has no such picture) and writes its size.
  velmoraPictureTexture__deps: ['$Velmora'],
  velmoraPictureTexture: function(pathPointer, widthOut, heightOut) {
    var path = UTF8ToString(pathPointer);
    var image = Velmora.pictureAt[path];
    if (!image) {
      try {
        image = Velmora.pictureOfBytes(FS.readFile(path));
      } catch (e) {
        image = null;
      }
      // The same file asks again each time its texture is made: the answer is kept by path.
      if (image) Velmora.pictureAt[path] = image;
    }
    if (!image) return 0;
    HEAP32[widthOut >> 2] = image.naturalWidth;
    HEAP32[heightOut >> 2] = image.naturalHeight;
    var id = Velmora.nextTexture++;
    Velmora.textures[id] = image;
    return id;
  },

  // A texture of the pixels at `pixels` (a picture made in memory), copied into a canvas of its own.
  velmoraTextureCreate__deps: ['$Velmora'],
  velmoraTextureCreate: function(pixels, width, height, premultiplied) {
    var canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    var data = new ImageData(width, height);
    data.data.set(HEAPU8.subarray(pixels, pixels + width * height * 4));
    if (premultiplied) {
      var p = data.data;
      for (var i = 0; i < p.length; i += 4) {
        var a = p[i + 3];
        if (a > 0 && a < 255) {
          p[i] = Math.min(255, Math.round(p[i] * 255 / a));
          p[i + 1] = Math.min(255, Math.round(p[i + 1] * 255 / a));
          p[i + 2] = Math.min(255, Math.round(p[i + 2] * 255 / a));
        }
      }
    }
    canvas.getContext('2d').putImageData(data, 0, 0);
    var id = Velmora.nextTexture++;
    Velmora.textures[id] = canvas;
    return id;
  },

  velmoraTextureDelete__deps: ['$Velmora', '$VelmoraDrawing', '$VelmoraPictures'],
  velmoraTextureDelete: function(id) {
    var picture = Velmora.textures[id];
    delete Velmora.textures[id];
    VelmoraDrawing.forgetTints(id);
    VelmoraDrawing.forgetUnderlay(id);
    if (picture && picture.velmoraLevels) VelmoraPictures.forgetLevels(picture);
  },

  $VelmoraDrawing__deps: ['$Velmora', '$VelmoraPictures'],
  $VelmoraDrawing: {
    // Whether the canvas may have lost what it held since the last frame (its context lost and
    // restored, the page hidden and shown again): the next frame is drawn whole.
    stale: false,
    watching: false,
    // Frames drawn in changed rectangles only, and how many rectangles the last frame drew (0:
    // the whole canvas), for the tests to see which way frames go.
    partialFrames: 0,
    lastRectangles: 0,

    // Tinted copies of pictures (a picture multiplied by a colour), the least recently drawn first:
    // key -> { canvas, id, bytes }. A burst's sparks change colour every frame, so the copies are
    // bounded in number and in bytes, and a copy pushed out lends its canvas to the next one.
    tints: null,
    tintBytes: 0,
    kMostTints: 128,
    kMostTintBytes: 8 * 1024 * 1024,

    // The canvas of `picture` (texture `id`) multiplied by r g b, made now unless kept.
    tinted: function(picture, id, r, g, b) {
      var tints = VelmoraDrawing.tints || (VelmoraDrawing.tints = new Map());
      var key = id * 16777216 + ((r << 16) | (g << 8) | b);
      var kept = tints.get(key);
      if (kept) {
        tints.delete(key);  // to the newest end
        tints.set(key, kept);
        return kept.canvas;
      }
      var width = picture.naturalWidth || picture.width;
      var height = picture.naturalHeight || picture.height;
      var bytes = width * height * 4;
      var canvas = null;
      while (tints.size > 0 && (tints.size >= VelmoraDrawing.kMostTints ||
                                VelmoraDrawing.tintBytes + bytes > VelmoraDrawing.kMostTintBytes)) {
        var oldest = tints.keys().next().value;
        var old = tints.get(oldest);
        tints.delete(oldest);
        VelmoraDrawing.tintBytes -= old.bytes;
        if (!canvas) canvas = old.canvas;
        else old.canvas.width = 0;  // its pixels go now, not at the next collection
      }
      if (!canvas) canvas = document.createElement('canvas');
      canvas.width = width;  // also clears a lent canvas and resets its context
      canvas.height = height;
      var t = canvas.getContext('2d');
      t.drawImage(picture, 0, 0);
      t.globalCompositeOperation = 'multiply';
      t.fillStyle = 'rgb(' + r + ',' + g + ',' + b + ')';
      t.fillRect(0, 0, width, height);
      t.globalCompositeOperation = 'destination-in';
      t.drawImage(picture, 0, 0);
      tints.set(key, { canvas: canvas, id: id, bytes: bytes });
      VelmoraDrawing.tintBytes += bytes;
      return canvas;
    },

    // Lets the tinted copies of texture `id` go with it.
    forgetTints: function(id) {
      if (!VelmoraDrawing.tints) return;
      VelmoraDrawing.tints.forEach(function(tint, key) {
        if (tint.id !== id) return;
        VelmoraDrawing.tints.delete(key);
        VelmoraDrawing.tintBytes -= tint.bytes;
        tint.canvas.width = 0;
      });
    },

    watch: function() {
      if (VelmoraDrawing.watching) return;
      VelmoraDrawing.watching = true;
      var canvas = Velmora.getCanvas();
      var stale = function() {
        VelmoraDrawing.stale = true;
        VelmoraDrawing.forgetUnderlay(0);
      };
      // The game hears of a lost context too: a still screen draws nothing unless asked.
      var lost = function() {
        stale();
        Module['_velmoraCanvasStale']();
      };
      canvas.addEventListener('contextlost', lost);
      canvas.addEventListener('contextrestored', lost);
      document.addEventListener('visibilitychange', function() {
        if (!document.hidden) stale();
      });
    },

    // Draws `count` quads of 16 floats each from HEAPF32[first...] (see velmoraDrawQuads) on
    // `context`, which is at the identity transform, alpha 1 and source-over (as clear leaves it)
    // and is left so. Called for every changed rectangle of every frame, so it allocates nothing
    // but tinted copies not kept yet (see tinted), and sets the context's state only where it
    // changes.
    drawQuads: function(context, first, count) {
      var q = HEAPF32;
      var additive = false;
      var alpha = 1;
      for (var i = 0; i < count; ++i) {
        var o = first + i * 16;
        var id = q[o];
        var wantAdditive = q[o + 1] == 1;
        if (wantAdditive != additive) {
          additive = wantAdditive;
          context.globalCompositeOperation = additive ? 'lighter' : 'source-over';
        }
        if (q[o + 2] != alpha) {
          alpha = q[o + 2];
          context.globalAlpha = alpha;
        }
        context.setTransform(q[o + 7], q[o + 8], q[o + 9], q[o + 10], q[o + 11], q[o + 12]);
        var r = q[o + 13], g = q[o + 14], b = q[o + 15];
        if (id == 0) {
          context.fillStyle = 'rgb(' + r + ',' + g + ',' + b + ')';
          context.fillRect(0, 0, 1, 1);
          continue;
        }
        var picture = Velmora.textures[id];
        if (!picture) continue;
        if (r != 255 || g != 255 || b != 255) picture = VelmoraDrawing.tinted(picture, id, r, g, b);
        var sw = q[o + 5], sh = q[o + 6];
        var level = picture.velmoraLevels ? VelmoraPictures.levelDrawn(picture, q, o) : null;
        if (level) context.drawImage(level, 0, 0, level.width, level.height, 0, 0, sw, sh);
        else context.drawImage(picture, q[o + 3], q[o + 4], sw, sh, 0, 0, sw, sh);
      }
      if (count > 0) context.setTransform(1, 0, 0, 1, 0, 0);
      if (alpha != 1) context.globalAlpha = 1;
      if (additive) context.globalCompositeOperation = 'source-over';
    },

    // Clears `context` (at the identity transform) to black within x, y, width, height.
    clear: function(context, x, y, width, height) {
      context.setTransform(1, 0, 0, 1, 0, 0);
      context.globalAlpha = 1;
      context.globalCompositeOperation = 'source-over';
      context.fillStyle = '#000';
      context.fillRect(x, y, width, height);
    },

    // The first quad of every redrawn part of a frame goes onto black: on the title and a board
    // that is the background, the same frame after frame, which would be resized again under
    // every changed rectangle. Once the same first quad, covering the canvas, comes in a second
    // frame, it is drawn once onto a black canvas of the page canvas's size (the underlay), and
    // each part whose run starts with it copies its pixels from there, pixel for pixel, instead
    // of being cleared and drawn over: the very pixels the quad drawn onto the cleared part
    // gives, since the underlay is drawn by the same call on a canvas of the same kind, and is
    // opaque. One underlay is kept, the size of the canvas.
    underlay: null,     // { canvas, quad: the 16 floats it was drawn from, width, height }
    candidate: null,    // { quad, frame: when it was first seen }: the first quad not drawn to an underlay yet
    underlays: 0,       // underlays made, for the tests

    sameQuad: function(kept, first) {
      var q = HEAPF32;
      for (var i = 0; i < 16; ++i) {
        if (kept[i] !== q[first + i]) return false;
      }
      return true;
    },

    // Whether the quad at HEAPF32[first] stands upright and covers a canvas of width x height,
    // give or take half a pixel (its corners come through float arithmetic): only such a quad (a
    // background) is drawn to an underlay, so that parts starting with different quads never
    // take turns at it. Where it falls short the underlay is black, as a cleared part would be.
    coversCanvas: function(first, width, height) {
      var q = HEAPF32;
      if (q[first + 8] != 0 || q[first + 9] != 0) return false;
      var sw = q[first] == 0 ? 1 : q[first + 5], sh = q[first] == 0 ? 1 : q[first + 6];
      var left = q[first + 11], top = q[first + 12];
      var right = left + q[first + 7] * sw, bottom = top + q[first + 10] * sh;
      return Math.min(left, right) <= 0.5 && Math.max(left, right) >= width - 0.5 &&
             Math.min(top, bottom) <= 0.5 && Math.max(top, bottom) >= height - 0.5;
    },

    // The underlay to copy the quad at HEAPF32[first] from onto a canvas of width x height, made
    // now if the quad was already first in an earlier frame; null when there is none.
    underlayFor: function(first, width, height) {
      if (!VelmoraDrawing.coversCanvas(first, width, height)) return null;
      var underlay = VelmoraDrawing.underlay;
      if (underlay && underlay.width == width && underlay.height == height &&
          VelmoraDrawing.sameQuad(underlay.quad, first)) {
        return underlay;
      }
      var candidate = VelmoraDrawing.candidate;
      if (!candidate || !VelmoraDrawing.sameQuad(candidate.quad, first) || candidate.width != width ||
          candidate.height != height) {
        // Seen for the first time: a quad that moves is never drawn to an underlay.
        VelmoraDrawing.candidate = {
          quad: HEAPF32.slice(first, first + 16), frame: Velmora.frames, width: width, height: height,
        };
        return null;
      }
      if (candidate.frame == Velmora.frames) return null;  // not still for a whole frame yet
      var canvas = underlay ? underlay.canvas : document.createElement('canvas');
      canvas.width = width;  // also clears a reused canvas and resets its context
      canvas.height = height;
      var context = canvas.getContext('2d', { alpha: false });
      VelmoraDrawing.clear(context, 0, 0, width, height);
      VelmoraDrawing.drawQuads(context, first, 1);
      VelmoraDrawing.underlay = { canvas: canvas, quad: candidate.quad, width: width, height: height };
      VelmoraDrawing.candidate = null;
      ++VelmoraDrawing.underlays;
      return VelmoraDrawing.underlay;
    },

    // Lets the underlay go when its picture (texture `id`) goes, or with any id 0 (the canvas
    // may have lost what it held, and the underlay with it).
    forgetUnderlay: function(id) {
      var underlay = VelmoraDrawing.underlay;
      if (underlay && (id == 0 || underlay.quad[0] == id)) {
        underlay.canvas.width = 0;  // its pixels go now, not at the next collection
        VelmoraDrawing.underlay = null;
      }
      var candidate = VelmoraDrawing.candidate;
      if (candidate && (id == 0 || candidate.quad[0] == id)) VelmoraDrawing.candidate = null;
    },

    // Draws `count` quads from HEAPF32[first...] on the page's `context` within x, y, width,
    // height (the whole canvas, or a rectangle it is clipped to) over what was there: the first
    // from its underlay where it has one, else onto the part cleared to black.
    drawPart: function(context, first, count, x, y, width, height) {
      var canvas = Velmora.getCanvas();
      var underlay = count > 0 ? VelmoraDrawing.underlayFor(first, canvas.width, canvas.height) : null;
      if (!underlay) {
        VelmoraDrawing.clear(context, x, y, width, height);
        VelmoraDrawing.drawQuads(context, first, count);
        return;
      }
      context.drawImage(underlay.canvas, x, y, width, height, x, y, width, height);
      VelmoraDrawing.drawQuads(context, first + 16, count - 1);
    },
  },

  // 1 when the canvas still holds the last frame drawn on it, 0 when it may have lost it since.
  velmoraCanvasKept__deps: ['$VelmoraDrawing'],
  velmoraCanvasKept: function() {
    VelmoraDrawing.watch();
    var kept = !VelmoraDrawing.stale;
    VelmoraDrawing.stale = false;
    return kept ? 1 : 0;
  },

  // A frame drawn whole comes next (velmoraDrawQuads).
  velmoraDrawBegin__deps: ['$VelmoraDrawing'],
  velmoraDrawBegin: function() {
    VelmoraDrawing.lastRectangles = 0;
  },

  // Draws a whole frame of `count` quads of 16 floats each over the whole canvas (cleared to
  // black first, or its first quad copied from its underlay): texture id (0: a plain colour),
  // blend (1: additive), alpha 0..1, source rectangle x y w h in texture pixels, the canvas
  // transform a b c d e f, and the colour r g b 0..255 the picture is multiplied by.
  velmoraDrawQuads__deps: ['$Velmora', '$VelmoraDrawing'],
  velmoraDrawQuads: function(data, count) {
    var canvas = Velmora.getCanvas();
    VelmoraDrawing.drawPart(Velmora.getContext(), data >> 2, count, 0, 0, canvas.width, canvas.height);
  },

  // Draws a frame in `count` rectangles of the canvas alone, the rest keeping the last frame. The
  // rectangles at `rects` are 4 ints each (x, y, width, height in whole canvas pixels, so a clip
  // has no soft edge); rectangle i gets the next runs[i] quads of `data` (as velmoraDrawQuads
  // takes them and on black as it draws them), clipped to it. Each rectangle is a clip of its own:
  // Chromium drew some quads wrongly under one clip made of many rectangles.
  velmoraDrawInRectangles__deps: ['$Velmora', '$VelmoraDrawing'],
  velmoraDrawInRectangles: function(rects, runs, count, data) {
    var context = Velmora.getContext();
    var r = rects >> 2;
    var n = runs >> 2;
    var first = data >> 2;
    for (var i = 0; i < count; ++i) {
      var x = HEAP32[r + i * 4], y = HEAP32[r + i * 4 + 1];
      var width = HEAP32[r + i * 4 + 2], height = HEAP32[r + i * 4 + 3];
      var quads = HEAP32[n + i];
      context.save();
      context.beginPath();
      context.rect(x, y, width, height);
      context.clip();
      VelmoraDrawing.drawPart(context, first, quads, x, y, width, height);
      context.restore();
      first += quads * 16;
    }
    VelmoraDrawing.lastRectangles = count;
    ++VelmoraDrawing.partialFrames;
  },

  // For the tests: draws `count` quads (as velmoraDrawQuads takes them) on a black canvas of the
  // page canvas's size, each straight from its picture (no underlay), and compares it with the
  // page canvas, pixel for pixel. Returns a malloc'd
  // JSON object: width, height, differing (pixels with any colour channel different), largest (the
  // largest difference of one channel) and box ([left, top, right, bottom] around the differing
  // pixels, or null).
  velmoraCompareWholeFrame__deps: ['$Velmora', '$VelmoraDrawing'],
  velmoraCompareWholeFrame: function(data, count) {
    var canvas = Velmora.getCanvas();
    var whole = document.createElement('canvas');
    whole.width = canvas.width;
    whole.height = canvas.height;
    var context = whole.getContext('2d', { alpha: false });
    VelmoraDrawing.clear(context, 0, 0, whole.width, whole.height);
    VelmoraDrawing.drawQuads(context, data >> 2, count);
    var expected = context.getImageData(0, 0, whole.width, whole.height).data;
    var shown = Velmora.getContext().getImageData(0, 0, canvas.width, canvas.height).data;
    var differing = 0, largest = 0, box = null;
    for (var i = 0; i < expected.length; i += 4) {
      var most = Math.max(Math.abs(expected[i] - shown[i]), Math.abs(expected[i + 1] - shown[i + 1]),
                          Math.abs(expected[i + 2] - shown[i + 2]));
      if (most == 0) continue;
      ++differing;
      largest = Math.max(largest, most);
      var x = (i / 4) % whole.width, y = Math.floor(i / 4 / whole.width);
      box = box ? [Math.min(box[0], x), Math.min(box[1], y), Math.max(box[2], x + 1), Math.max(box[3], y + 1)]
                : [x, y, x + 1, y + 1];
    }
    return Velmora.newString(JSON.stringify({ width: whole.width, height: whole.height, differing: differing,
                                              largest: largest, box: box }));
  },

  // How many of the picture files among `count` quads (as velmoraDrawQuads takes them) the browser
  // has not decoded yet; their decoding starts now, each in a task of its own, once for each picture.
  velmoraPicturesDecoding__deps: ['$Velmora', '$VelmoraPictures'],
  velmoraPicturesDecoding: function(data, count) {
    var q = HEAPF32.subarray(data >> 2, (data >> 2) + count * 16);
    var pending = 0;
    for (var i = 0; i < count; ++i) {
      var picture = Velmora.textures[q[i * 16]];
      if (!picture || typeof picture.decode != 'function' || picture.velmoraDecoded) continue;
      if (!picture.velmoraDecoding) {
        picture.velmoraDecoding = VelmoraPictures.decodeBeforeDrawing(picture, q.subarray(i * 16, i * 16 + 16));
      }
      ++pending;
    }
    return pending;
  },

  // A frame is on the canvas, made in `milliseconds` (clock, callbacks, drawing): it goes into the
  // performance timeline as "velmora-frame". The page hides its loading screen after the first.
  velmoraFrameShown__deps: ['$Velmora'],
  velmoraFrameShown: function(milliseconds) {
    Velmora.frames++;
    if (performance.measure) {
      var end = performance.now();
      try {
        performance.measure('velmora-frame', { start: end - milliseconds, end: end });
      } catch (e) {
        // an older browser without measure options: no timeline entry
      }
      if (Velmora.frames % 600 == 0 && performance.clearMeasures) performance.clearMeasures('velmora-frame');
    }
    if (Velmora.frames == 1) {
      Velmora.firstFrameAt = performance.now();
      if (typeof window !== 'undefined') {
        window.velmoraFirstFrameAt = Velmora.firstFrameAt;
        window.dispatchEvent(new Event('velmora-first-frame'));
      }
    }
    if (typeof window !== 'undefined') window.velmoraFramesDrawn = Velmora.frames;
  },
});
