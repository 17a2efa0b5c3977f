// Pictures decoded by the browser, linked with --js-library: every picture file of the assets made
// an image element before the game starts, found by path or by bytes, read back only on demand.
// The C++ side calls these functions by their C names.
mergeInto(LibraryManager.library, {
  // Before the game starts, every PNG and JPEG under `folder` becomes an image element the browser
  // has loaded but decodes only when drawn (and may drop again under memory pressure), found by
  // its path or its bytes; then velmoraPicturesReady runs. Nothing is held decoded that no texture
  // uses, and no picture's pixels go into the game's memory unless it asks (velmoraImageRead).
  velmoraPreparePictures__deps: ['$Velmora'],
  velmoraPreparePictures: function(folderPointer) {
    var folder = UTF8ToString(folderPointer);
    var files = [];
    var walk = function(path) {
      FS.readdir(path).forEach(function(name) {
        if (name == '.' || name == '..') return;
        var full = path + '/' + name;
        if (FS.isDir(FS.stat(full).mode)) walk(full);
        else if (/\.(png|jpe?g)$/i.test(name)) files.push(full);
      });
    };
    try {
      walk(folder);
    } catch (e) {
      console.log("Couldn't list the pictures in " + folder + ': ' + e);
    }
    Velmora.decoded = {};
    if (Module['setStatus']) Module['setStatus']('Preparing the pictures…');
    var waiting = files.map(function(path) {
      return new Promise(function(resolve) {
        var bytes = FS.readFile(path);
        var type = /\.png$/i.test(path) ? 'image/png' : 'image/jpeg';
        var image = new Image();
        image.onload = function() {
          Velmora.decoded[Velmora.hashBytes(bytes)] = image;
          Velmora.pictureAt[path] = image;
          resolve();
        };
        image.onerror = function() {
          console.log("The browser couldn't decode " + path);
          resolve();
        };
        image.src = URL.createObjectURL(new Blob([bytes], { type: type }));
      });
    });
    Promise.all(waiting).then(function() { Module['_velmoraPicturesReady'](); });
  },

  // Finds the picture of these bytes among those prepared. Returns a handle (0: none) and writes
  // the size.
  velmoraImageFind__deps: ['$Velmora'],
  velmoraImageFind: function(bytes, length, widthOut, heightOut) {
    var image = Velmora.decoded && Velmora.decoded[Velmora.hashBytes(HEAPU8.subarray(bytes, bytes + length))];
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
