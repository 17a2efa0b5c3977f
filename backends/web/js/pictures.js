// Pictures decoded by the browser, linked with --js-library: every picture file of the assets made
// an image element before the game starts, found by path or by bytes, read back only on demand.
// The C++ side calls these functions by their C names.
mergeInto(LibraryManager.library, {
  // Before the game starts, every picture file under `folder` (named .png or .jpg, whichever format
  // its bytes hold: the web package carries most as WebP) becomes an image element the browser
  // has loaded but decodes only when drawn (and may drop again under memory pressure), found by
  // its path or its bytes; then velmoraPicturesReady runs (velmoraLaterPicturesReady when `later`:
  // the pictures of the asset package that came after the title, added to those prepared before).
  // Nothing is held decoded that no texture uses, and no picture's pixels go into the game's
  // memory unless it asks (velmoraImageRead). The files are listed and handed over a few at a
  // time, each batch in its own task (the first after the one that runs main), so that a slow
  // phone never holds the page for long; a lookup by bytes compares only the files of the same
  // length.
  velmoraPreparePictures__deps: ['$Velmora'],
  velmoraPreparePictures: function(folderPointer, later) {
    var folder = UTF8ToString(folderPointer);
    var files = [];
    var walk = function(path) {
      FS.readdir(path).forEach(function(name) {
        if (name == '.' || name == '..') return;
        var full = path + '/' + name;
        if (FS.isDir(FS.stat(full).mode)) walk(full);
        else if (/\.(png|jpe?g)$/i.test(name) && !(full in Velmora.pictureAt)) files.push(full);
      });
    };
    // The format its bytes hold, which the name need not tell: WebP (RIFF....WEBP), PNG or JPEG.
    var typeOf = function(bytes) {
      var text = function(from, to) { return String.fromCharCode.apply(null, bytes.subarray(from, to)); };
      if (bytes.length >= 12 && text(0, 4) == 'RIFF' && text(8, 12) == 'WEBP') return 'image/webp';
      if (bytes.length >= 4 && bytes[0] == 0x89 && text(1, 4) == 'PNG') return 'image/png';
      return 'image/jpeg';
    };
    if (!Velmora.picturesBySize) Velmora.picturesBySize = {};
    if (!later && Module['setStatus']) Module['setStatus']('Preparing the pictures…');
    var ready = later ? '_velmoraLaterPicturesReady' : '_velmoraPicturesReady';
    var waiting = [];
    var prepare = function(path) {
      return new Promise(function(resolve) {
        var bytes = FS.readFile(path);
        var type = typeOf(bytes);
        var image = new Image();
        var blob = new Blob([bytes], { type: type });
        image.onload = function() {
          image.velmoraFile = blob;  // what a bitmap decoded away from the page's thread is made from
          Velmora.pictureAt[path] = image;
          (Velmora.picturesBySize[bytes.length] = Velmora.picturesBySize[bytes.length] || []).push(path);
          resolve();
        };
        image.onerror = function() {
          console.log("The browser couldn't decode " + path);
          resolve();
        };
        image.src = URL.createObjectURL(blob);
      });
    };
    var next = 0;
    var list = function() {
      try {
        walk(folder);
      } catch (e) {
        console.log("Couldn't list the pictures in " + folder + ': ' + e);
      }
      setTimeout(batch, 0);
    };
    var batch = function() {
      // Half the slice: each image made here starts loading its file in a microtask at the end of
      // this task, which costs about as much again.
      var until = performance.now() + Velmora.kSliceMs / 2;
      while (next < files.length && (next == 0 || performance.now() < until)) waiting.push(prepare(files[next++]));
      if (next < files.length) {
        setTimeout(batch, 0);
        return;
      }
      Promise.all(waiting).then(function() {
        setTimeout(function() {
          if (later) Module['velmoraLaterAssets'].ready = true;
          Module[ready]();
        }, 0);
      });
    };
    setTimeout(list, 0);
  },

  // Decodes a prepared picture before the first frame draws it, `quad` being how that frame draws
  // it (as velmoraDrawQuads takes it), so that the first frame finds its pictures decoded instead
  // of decoding a screen's worth on the page's thread in one long task.
  //
  // Drawn on a canvas, an image element is decoded on the page's thread (its decode() only fills
  // the compositor's cache, which the canvas does not use), at the mipmap level of the size drawn:
  // halved while half the picture still covers the size drawn (a box filter), then drawn from that
  // level with the canvas's filter. A bitmap made from the file by createImageBitmap in a worker is
  // decoded and resized away from the page's thread, and one made at that level's size (halved by
  // the same filter) and drawn over the same rectangle shows the very same pixels. So a picture drawn whole
  // without rotation or skew gets the bitmap of the level its first frame draws it at, which every
  // frame drawing it at that level then draws instead (levelDrawn); any other picture, or one whose
  // drawn size lies within a pixel of a level's edge (where the browser's rounding decides), is
  // drawn once beforehand on a canvas of one pixel at that scale, in a task of its own.
  $VelmoraPictures__deps: ['$Velmora'],
  $VelmoraPictures: {
    decodeBeforeDrawing: function(image, quad) {
      var q = Array.prototype.slice.call(quad);
      var level = VelmoraPictures.levelOf(image, q, 0);
      if (level < 0 || !image.velmoraFile || typeof createImageBitmap != 'function') {
        return VelmoraPictures.decodeOnPage(image, q);
      }
      var options = level == 0 ? {} : {
        resizeWidth: VelmoraPictures.levelSide(image.naturalWidth, level),
        resizeHeight: VelmoraPictures.levelSide(image.naturalHeight, level),
        resizeQuality: 'medium',
      };
      return VelmoraPictures.bitmapOf(image.velmoraFile, options).then(function(bitmap) {
        if (!bitmap) return VelmoraPictures.decodeOnPage(image, q);
        (image.velmoraLevels = image.velmoraLevels || {})[level] = bitmap;
        image.velmoraDecoded = true;
      });
    },

    // A bitmap of the picture file `file` made by createImageBitmap with `options` in a worker:
    // the page's own createImageBitmap decodes away from the page's thread too, but resizes on it.
    // Resolves to null when there is no such worker or it fails. The worker goes once it has
    // answered every ask.
    worker: null,
    asks: {},
    nextAsk: 1,
    bitmapOf: function(file, options) {
      var pictures = VelmoraPictures;
      var answerAll = function() {
        var asks = pictures.asks;
        pictures.asks = {};
        if (pictures.worker) pictures.worker.terminate();
        pictures.worker = null;
        for (var ask in asks) asks[ask](null);
      };
      if (!pictures.worker) {
        var source = 'onmessage = function(e) {\n' +
                     '  var answer = function(bitmap) {\n' +
                     '    postMessage({ ask: e.data.ask, bitmap: bitmap }, bitmap ? [bitmap] : []);\n' +
                     '  };\n' +
                     '  createImageBitmap(e.data.file, e.data.options).then(answer, function() { answer(null); });\n' +
                     '};\n';
        try {
          pictures.worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
        } catch (e) {
          return Promise.resolve(null);
        }
        pictures.worker.onmessage = function(e) {
          var answer = pictures.asks[e.data.ask];
          delete pictures.asks[e.data.ask];
          if (Object.keys(pictures.asks).length == 0) {
            pictures.worker.terminate();
            pictures.worker = null;
          }
          if (answer) answer(e.data.bitmap);
        };
        pictures.worker.onerror = answerAll;
      }
      return new Promise(function(resolve) {
        var ask = pictures.nextAsk++;
        pictures.asks[ask] = resolve;
        pictures.worker.postMessage({ ask: ask, file: file, options: options });
      });
    },

    // The element drawn once at the quad's scale on a canvas of one pixel, in a task of its own.
    decodeOnPage: function(image, q) {
      return new Promise(function(resolve) {
        setTimeout(function() {
          var pixel = document.createElement('canvas');
          pixel.width = pixel.height = 1;
          var context = pixel.getContext('2d');
          context.setTransform(q[7], q[8], q[9], q[10], 0, 0);
          context.drawImage(image, q[3], q[4], q[5], q[6], 0, 0, q[5], q[6]);
          context.getImageData(0, 0, 1, 1);  // the canvas draws now, and so decodes
          image.velmoraDecoded = true;
          resolve();
        }, 0);
      });
    },

    // A side of mipmap level `level` of a picture side of `side` pixels.
    levelSide: function(side, level) {
      return Math.max(1, Math.floor(side / Math.pow(2, level)));
    },

    // The mipmap level the canvas draws `image` at, for the quad at q[o...]; -1 when the quad draws
    // only part of it, rotated or skewed, or at a size within a pixel of a level's edge.
    levelOf: function(image, q, o) {
      var width = image.naturalWidth, height = image.naturalHeight;
      if (q[o + 3] != 0 || q[o + 4] != 0 || q[o + 5] != width || q[o + 6] != height) return -1;
      if (q[o + 8] != 0 || q[o + 9] != 0) return -1;
      var drawnWidth = Math.abs(q[o + 7]) * width, drawnHeight = Math.abs(q[o + 10]) * height;
      var low = VelmoraPictures.levelFor(width, height, Math.floor(drawnWidth), Math.floor(drawnHeight));
      var high = VelmoraPictures.levelFor(width, height, Math.ceil(drawnWidth), Math.ceil(drawnHeight));
      return low == high ? low : -1;
    },

    // The deepest level at which neither side is smaller than the drawn size (the last level, of
    // one pixel, at the most).
    levelFor: function(width, height, drawnWidth, drawnHeight) {
      for (var level = 0;; ++level) {
        var nextWidth = VelmoraPictures.levelSide(width, level + 1);
        var nextHeight = VelmoraPictures.levelSide(height, level + 1);
        if (nextWidth < drawnWidth || nextHeight < drawnHeight) return level;
        if (VelmoraPictures.levelSide(width, level) == 1 && VelmoraPictures.levelSide(height, level) == 1) return level;
      }
    },

    // The bitmap to draw instead of `image` for the quad at q[o...] (drawn over the whole
    // picture's rectangle), or null: the element itself.
    levelDrawn: function(image, q, o) {
      var level = VelmoraPictures.levelOf(image, q, o);
      return level < 0 ? null : image.velmoraLevels[level] || null;
    },

    // Lets the bitmaps of `image` go once no texture shows it; its element stays, decoded again
    // on the page's thread if it is ever drawn again.
    forgetLevels: function(image) {
      for (var id in Velmora.textures) {
        if (Velmora.textures[id] === image) return;
      }
      for (var level in image.velmoraLevels) image.velmoraLevels[level].close();
      delete image.velmoraLevels;
    },
  },

  // Finds the picture of these bytes among those prepared. Returns a handle (0: none) and writes
  // the size.
  velmoraImageFind__deps: ['$Velmora'],
  velmoraImageFind: function(bytes, length, widthOut, heightOut) {
    var image = Velmora.pictureOfBytes(HEAPU8.subarray(bytes, bytes + length));
    if (!image) return 0;
    Velmora.decodedList.push(image);
    HEAP32[widthOut >> 2] = image.naturalWidth;
    HEAP32[heightOut >> 2] = image.naturalHeight;
    return Velmora.decodedList.length;
  },

  // Copies a found picture's pixels into `out` as RGBA (not premultiplied) and forgets the handle.
  // Only for something that needs the pixels themselves: drawing never does.
  velmoraImageRead__deps: ['$Velmora'],
  velmoraImageRead: function(handle, out) {
    var image = Velmora.decodedList[handle - 1];
    Velmora.decodedList[handle - 1] = null;
    if (Velmora.decodedList.every(function(c) { return c === null; })) Velmora.decodedList = [];
    if (!image) return 0;
    var canvas = document.createElement('canvas');
    canvas.width = image.naturalWidth;
    canvas.height = image.naturalHeight;
    var context = canvas.getContext('2d', { willReadFrequently: true });
    context.drawImage(image, 0, 0);
    HEAPU8.set(context.getImageData(0, 0, canvas.width, canvas.height).data, out);
    return 1;
  },
});
