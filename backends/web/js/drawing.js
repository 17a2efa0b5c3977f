// Drawing on the canvas, linked with --js-library: textures of pictures and of pixels, the frame's
// quads, and the frame count the page and the tests watch.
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

  velmoraTextureDelete__deps: ['$Velmora'],
  velmoraTextureDelete: function(id) {
    delete Velmora.textures[id];
    for (var key in Velmora.tinted) {
      if (key.split(':')[0] == id) delete Velmora.tinted[key];
    }
  },

  // Clears the canvas to black before a frame.
  velmoraDrawBegin__deps: ['$Velmora'],
  velmoraDrawBegin: function() {
    var context = Velmora.getContext();
    var canvas = Velmora.getCanvas();
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.globalAlpha = 1;
    context.globalCompositeOperation = 'source-over';
    context.fillStyle = '#000';
    context.fillRect(0, 0, canvas.width, canvas.height);
  },

  // Draws `count` quads of 16 floats each: texture id (0: a plain colour), blend (1: additive),
  // alpha 0..1, source rectangle x y w h in texture pixels, the canvas transform a b c d e f, and
  // the colour r g b 0..255 the picture is multiplied by.
  velmoraDrawQuads__deps: ['$Velmora'],
  velmoraDrawQuads: function(data, count) {
    var context = Velmora.getContext();
    var q = HEAPF32.subarray(data >> 2, (data >> 2) + count * 16);
    var additive = false;
    context.globalCompositeOperation = 'source-over';
    for (var i = 0; i < count; ++i) {
      var o = i * 16;
      var id = q[o];
      var wantAdditive = q[o + 1] == 1;
      if (wantAdditive != additive) {
        additive = wantAdditive;
        context.globalCompositeOperation = additive ? 'lighter' : 'source-over';
      }
      context.globalAlpha = q[o + 2];
      context.setTransform(q[o + 7], q[o + 8], q[o + 9], q[o + 10], q[o + 11], q[o + 12]);
      var r = q[o + 13], g = q[o + 14], b = q[o + 15];
      if (id == 0) {
        context.fillStyle = 'rgb(' + r + ',' + g + ',' + b + ')';
        context.fillRect(0, 0, 1, 1);
        continue;
      }
      var picture = Velmora.textures[id];
      if (!picture) continue;
      if (r != 255 || g != 255 || b != 255) {
        var key = id + ':' + r + ',' + g + ',' + b;
        var tinted = Velmora.tinted[key];
        if (!tinted) {
          tinted = document.createElement('canvas');
          tinted.width = picture.naturalWidth || picture.width;
          tinted.height = picture.naturalHeight || picture.height;
          var t = tinted.getContext('2d');
          t.drawImage(picture, 0, 0);
          t.globalCompositeOperation = 'multiply';
          t.fillStyle = 'rgb(' + r + ',' + g + ',' + b + ')';
          t.fillRect(0, 0, tinted.width, tinted.height);
          t.globalCompositeOperation = 'destination-in';
          t.drawImage(picture, 0, 0);
          Velmora.tinted[key] = tinted;
        }
        picture = tinted;
      }
      var sw = q[o + 5], sh = q[o + 6];
      context.drawImage(picture, q[o + 3], q[o + 4], sw, sh, 0, 0, sw, sh);
    }
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.globalAlpha = 1;
    context.globalCompositeOperation = 'source-over';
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
