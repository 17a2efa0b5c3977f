// The page side of the web backend, linked with --js-library: drawing on the canvas, pictures
// decoded by the browser, Web Audio, local storage, links, sharing, the video clip overlay,
// analytics and message boxes. The C++ side calls these functions by their C names.
mergeInto(LibraryManager.library, {
  // ---- shared state ----------------------------------------------------------------------------
  $Velmora: {
    canvas: null,
    context: null,
    textures: {},        // id -> the image element of a picture file, or a canvas of pixels made in memory
    tinted: {},          // "id:rgb" -> canvas of the picture multiplied by that colour
    nextTexture: 1,
    decoded: null,       // byte hash -> image element of a picture file (see velmoraPreparePictures)
    pictureAt: {},       // path in the asset package -> its image element
    decodedList: [],
    audio: null,         // { context, music, effects, buffers, pending, playing, nextId }
    frames: 0,
    firstFrameAt: 0,

    getCanvas: function() {
      if (!Velmora.canvas) {
        Velmora.canvas = Module['canvas'] || document.getElementById('canvas');
      }
      return Velmora.canvas;
    },
    getContext: function() {
      if (!Velmora.context) {
        Velmora.context = Velmora.getCanvas().getContext('2d', { alpha: false });
      }
      return Velmora.context;
    },
    // FNV-1a over the bytes, with the length: pictures are matched to the browser's decoding by
    // their content, whatever folder they were copied to.
    hashBytes: function(bytes) {
      var hash = 0x811c9dc5;
      for (var i = 0; i < bytes.length; ++i) {
        hash ^= bytes[i];
        hash = Math.imul(hash, 0x01000193) >>> 0;
      }
      return hash.toString(16) + ':' + bytes.length;
    },
    newString: function(text) {
      var length = lengthBytesUTF8(text) + 1;
      var pointer = _malloc(length);
      stringToUTF8(text, pointer, length);
      return pointer;
    },
    storageKey: function(name) {
      return 'velmora.' + name;
    },
  },

  // ---- drawing ---------------------------------------------------------------------------------
  // A texture of the picture file at `path`, drawn from the browser's own decoding of it: the
  // prepared picture of that path, or of the same bytes in another folder. Returns its id (0: the
  // browser has no such picture) and writes its size.
  velmoraPictureTexture__deps: ['$Velmora'],
  velmoraPictureTexture: function(pathPointer, widthOut, heightOut) {
    var path = UTF8ToString(pathPointer);
    var image = Velmora.pictureAt[path];
    if (!image && Velmora.decoded) {
      try {
        image = Velmora.decoded[Velmora.hashBytes(FS.readFile(path))];
      } catch (e) {
        image = null;
      }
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

  // ---- pictures -------------------------------------------------------------------------------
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

  // ---- sound -----------------------------------------------------------------------------------
  $VelmoraAudio__deps: ['$Velmora'],
  $VelmoraAudio: {
    get: function() {
      if (Velmora.audio) return Velmora.audio;
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return null;
      var context = new Context();
      var audio = {
        context: context,
        music: context.createGain(),
        effects: context.createGain(),
        buffers: {},     // path -> AudioBuffer, or a promise while it decodes, or null if it failed
        playing: {},     // id -> { source, music }
        musicRequest: null,
        nextId: 1,
        unlocked: false,
        paused: false,
      };
      audio.music.connect(context.destination);
      audio.effects.connect(context.destination);
      Velmora.audio = audio;
      // For a look from the console (and the browser tests): is the sound running, which sounds
      // did the browser decode, how many play now.
      window.velmoraAudioState = function() {
        var decoded = [], failed = [];
        for (var path in audio.buffers) {
          if (audio.buffers[path]) decoded.push(path);
          else if (audio.buffers[path] === null) failed.push(path);
        }
        var playing = 0, music = false;
        for (var id in audio.playing) {
          if (audio.playing[id].source) {
            playing++;
            if (audio.playing[id].music) music = true;
          }
        }
        return { state: context.state, unlocked: audio.unlocked, decoded: decoded, failed: failed,
                 playing: playing, music: music };
      };
      return audio;
    },
    buffer: function(audio, path) {
      var known = audio.buffers[path];
      if (known !== undefined) return Promise.resolve(known);
      var promise;
      try {
        var bytes = FS.readFile(path);
        promise = audio.context.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length))
          .then(function(buffer) { audio.buffers[path] = buffer; return buffer; },
                function(error) {
                  console.log("Couldn't decode " + path + ': ' + error);
                  audio.buffers[path] = null;
                  return null;
                });
      } catch (e) {
        console.log("Couldn't read " + path + ': ' + e);
        audio.buffers[path] = null;
        return Promise.resolve(null);
      }
      audio.buffers[path] = undefined;
      return promise;
    },
    start: function(audio, id, path, loop, music, gain, pitch, pan) {
      VelmoraAudio.buffer(audio, path).then(function(buffer) {
        if (!buffer || !audio.playing[id]) return;
        var source = audio.context.createBufferSource();
        source.buffer = buffer;
        source.loop = !!loop;
        source.playbackRate.value = pitch > 0 ? pitch : 1;
        var node = source;
        if (!music && gain != 1) {
          var g = audio.context.createGain();
          g.gain.value = gain;
          node.connect(g);
          node = g;
        }
        if (!music && pan != 0 && audio.context.createStereoPanner) {
          var p = audio.context.createStereoPanner();
          p.pan.value = Math.max(-1, Math.min(1, pan));
          node.connect(p);
          node = p;
        }
        node.connect(music ? audio.music : audio.effects);
        audio.playing[id].source = source;
        source.onended = function() {
          if (audio.playing[id] && audio.playing[id].source === source) delete audio.playing[id];
        };
        source.start();
      });
    },
    // Browsers keep sound silent until the player touches the page: the first touch, click or
    // key resumes the context and starts the music asked for before it.
    unlock: function() {
      var audio = VelmoraAudio.get();
      if (!audio || audio.unlocked) return;
      audio.unlocked = true;
      if (!audio.paused) audio.context.resume();
      var request = audio.musicRequest;
      if (request && !request.started) {
        request.started = true;
        audio.playing[request.id] = { music: true };
        VelmoraAudio.start(audio, request.id, request.path, request.loop, true, 1, 1, 0);
      }
    },
  },

  velmoraAudioInit__deps: ['$VelmoraAudio'],
  velmoraAudioInit: function() {
    var unlock = function() { VelmoraAudio.unlock(); };
    ['touchend', 'mousedown', 'keydown', 'pointerup'].forEach(function(type) {
      window.addEventListener(type, unlock, { capture: true, passive: true });
    });
  },

  velmoraAudioPlay__deps: ['$VelmoraAudio'],
  velmoraAudioPlay: function(pathPointer, loop, music, gain, pitch, pan) {
    var audio = VelmoraAudio.get();
    if (!audio) return 0;
    var path = UTF8ToString(pathPointer);
    var id = audio.nextId++;
    if (music) {
      for (var key in audio.playing) {
        if (audio.playing[key].music) {
          if (audio.playing[key].source) audio.playing[key].source.stop();
          delete audio.playing[key];
        }
      }
      audio.musicRequest = { id: id, path: path, loop: loop, started: audio.unlocked };
      if (!audio.unlocked) {
        VelmoraAudio.buffer(audio, path);  // decode now, play on the first touch
        return id;
      }
    } else if (!audio.unlocked) {
      return 0;  // an effect before the first touch would never be heard
    }
    audio.playing[id] = { music: !!music };
    VelmoraAudio.start(audio, id, path, loop, music, gain, pitch, pan);
    return id;
  },

  velmoraAudioStop__deps: ['$VelmoraAudio'],
  velmoraAudioStop: function(id) {
    var audio = Velmora.audio;
    if (!audio || !audio.playing[id]) return;
    if (audio.playing[id].source) audio.playing[id].source.stop();
    if (audio.musicRequest && audio.musicRequest.id == id) audio.musicRequest = null;
    delete audio.playing[id];
  },

  velmoraAudioSetVolumes__deps: ['$VelmoraAudio'],
  velmoraAudioSetVolumes: function(music, effects) {
    var audio = VelmoraAudio.get();
    if (!audio) return;
    audio.music.gain.value = music;
    audio.effects.gain.value = effects;
  },

  velmoraAudioPause__deps: ['$VelmoraAudio'],
  velmoraAudioPause: function(paused) {
    var audio = Velmora.audio;
    if (!audio) return;
    audio.paused = !!paused;
    if (paused) audio.context.suspend();
    else if (audio.unlocked) audio.context.resume();
  },

  // ---- local storage ---------------------------------------------------------------------------
  // 0 absent, 1 loaded (text in *textOut), 2 failed (reason in *textOut); the string is malloc'd.
  velmoraStorageLoad__deps: ['$Velmora', 'malloc'],
  velmoraStorageLoad: function(namePointer, textOut) {
    var name = Velmora.storageKey(UTF8ToString(namePointer));
    try {
      var text = window.localStorage.getItem(name);
      if (text === null) return 0;
      HEAP32[textOut >> 2] = Velmora.newString(text);
      return 1;
    } catch (e) {
      HEAP32[textOut >> 2] = Velmora.newString(String(e && e.message || e));
      return 2;
    }
  },

  // Returns 0 on success, else a malloc'd reason.
  velmoraStorageStore__deps: ['$Velmora', 'malloc'],
  velmoraStorageStore: function(namePointer, textPointer) {
    try {
      window.localStorage.setItem(Velmora.storageKey(UTF8ToString(namePointer)), UTF8ToString(textPointer));
      return 0;
    } catch (e) {
      return Velmora.newString(String(e && e.message || e));
    }
  },

  // Moves the stored text to a new key; returns a malloc'd "ok:<new key>" or the reason.
  velmoraStorageMoveAside__deps: ['$Velmora', 'malloc'],
  velmoraStorageMoveAside: function(namePointer) {
    var name = Velmora.storageKey(UTF8ToString(namePointer));
    try {
      var aside = name + '.broken-' + Date.now();
      var text = window.localStorage.getItem(name);
      if (text !== null) window.localStorage.setItem(aside, text);
      window.localStorage.removeItem(name);
      return Velmora.newString('ok:' + aside);
    } catch (e) {
      return Velmora.newString(String(e && e.message || e));
    }
  },

  // ---- platform side ---------------------------------------------------------------------------
  // Opens a link in a new tab. With noopener the browser answers null even when the tab opened,
  // so only a refusal by throwing counts as a failure.
  velmoraOpenLink: function(linkPointer) {
    try {
      window.open(UTF8ToString(linkPointer), '_blank', 'noopener');
      return 1;
    } catch (e) {
      console.log("Couldn't open a tab: " + e);
      return 0;
    }
  },

  // The share sheet where the browser has one, else the clipboard. Returns 1 when either was asked.
  velmoraShareText: function(textPointer) {
    var text = UTF8ToString(textPointer);
    if (navigator.share) {
      navigator.share({ title: 'Velmora', text: text }).catch(function(e) { console.log('Share: ' + e); });
      return 1;
    }
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).catch(function(e) { console.log('Clipboard: ' + e); });
      return 1;
    }
    return 0;
  },

  // The rating prompt: a dialog with three buttons. The choice (0 rate, 1 later, 2 no thanks) goes
  // back to velmoraRatingAnswered with the pending answer.
  velmoraRatingPrompt: function(titlePointer, messagePointer, ratePointer, laterPointer, cancelPointer, pending) {
    var layer = document.createElement('div');
    layer.className = 'velmora-rating';
    layer.style.cssText = 'position:fixed;inset:0;z-index:30;display:flex;align-items:center;' +
      'justify-content:center;background:rgba(0,0,0,.5);font:16px sans-serif';
    var box = document.createElement('div');
    box.style.cssText = 'background:#fff;color:#222;padding:20px;border-radius:8px;max-width:80vw;text-align:center';
    var title = document.createElement('h3');
    title.textContent = UTF8ToString(titlePointer);
    var message = document.createElement('p');
    message.textContent = UTF8ToString(messagePointer);
    box.appendChild(title);
    box.appendChild(message);
    [ratePointer, laterPointer, cancelPointer].forEach(function(label, choice) {
      var button = document.createElement('button');
      button.textContent = UTF8ToString(label);
      button.style.margin = '4px';
      button.onclick = function() {
        layer.remove();
        Module['_velmoraRatingAnswered'](pending, choice);
      };
      box.appendChild(button);
    });
    layer.appendChild(box);
    document.body.appendChild(layer);
  },

  // The value of a query option of the page's address, malloc'd, or null.
  velmoraPageOption__deps: ['$Velmora', 'malloc'],
  velmoraPageOption: function(namePointer) {
    var value = new URLSearchParams(window.location.search).get(UTF8ToString(namePointer));
    return value === null ? 0 : Velmora.newString(value);
  },

  // Analytics stay in the page: the console and the last events in local storage.
  velmoraAnalyticsEvent__deps: ['$Velmora'],
  velmoraAnalyticsEvent: function(linePointer) {
    var line = UTF8ToString(linePointer);
    console.log('analytics: ' + line);
    try {
      var key = Velmora.storageKey('analytics');
      var events = JSON.parse(window.localStorage.getItem(key) || '[]');
      events.push(JSON.parse(line));
      window.localStorage.setItem(key, JSON.stringify(events.slice(-200)));
    } catch (e) {
      // storage full or off: the console has the event
    }
  },

  velmoraMessageBox: function(titlePointer, messagePointer) {
    var layer = document.createElement('div');
    layer.className = 'velmora-message';
    layer.style.cssText = 'position:fixed;inset:0;z-index:30;display:flex;align-items:center;' +
      'justify-content:center;background:rgba(0,0,0,.5);font:16px sans-serif';
    var box = document.createElement('div');
    box.style.cssText = 'background:#fff;color:#222;padding:20px;border-radius:8px;max-width:80vw';
    var title = document.createElement('h3');
    title.textContent = UTF8ToString(titlePointer);
    var message = document.createElement('p');
    message.textContent = UTF8ToString(messagePointer);
    var button = document.createElement('button');
    button.textContent = 'OK';
    button.onclick = function() { layer.remove(); };
    box.appendChild(title);
    box.appendChild(message);
    box.appendChild(button);
    layer.appendChild(box);
    document.body.appendChild(layer);
  },
});
