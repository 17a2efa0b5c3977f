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
        image.onload = function() {
          Velmora.pictureAt[path] = image;
          (Velmora.picturesBySize[bytes.length] = Velmora.picturesBySize[bytes.length] || []).push(path);
          resolve();
        };
        image.onerror = function() {
          console.log("The browser couldn't decode " + path);
          resolve();
        };
        image.src = URL.createObjectURL(new Blob([bytes], { type: type }));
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
  // it (as velmoraDrawQuads takes it). The canvas decodes a picture file on the page's thread when
  // a frame that draws it is put on the screen, at the size it is drawn at, and keeps that
  // decoding; so each picture is drawn once beforehand at that scale on a canvas of one pixel, in
  // a task of its own, and the first frame finds them all decoded instead of decoding a screen's
  // worth in one long task. (A bitmap decoded away from the page's thread would be filtered
  // differently when scaled, and a full-size one scaled again at every frame.)
  $VelmoraPictures__deps: ['$Velmora'],
  $VelmoraPictures: {
    decodeBeforeDrawing: function(image, quad) {
      var q = Array.prototype.slice.call(quad);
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
