// Sound through Web Audio, linked with --js-library: decoding, playing, volumes, pausing, and the
// first touch that unlocks it.
// The C++ side calls these functions by their C names.
mergeInto(LibraryManager.library, {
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
        paused: false,            // the game paused every sound
        hidden: document.hidden,  // the page is hidden (see hidden_page.js)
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
        return { state: context.state, unlocked: audio.unlocked, hidden: audio.hidden, decoded: decoded, failed: failed,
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
      if (!audio.paused && !audio.hidden) audio.context.resume();
      var request = audio.musicRequest;
      if (request && !request.started) {
        request.started = true;
        audio.playing[request.id] = { music: true };
        VelmoraAudio.start(audio, request.id, request.path, request.loop, true, 1, 1, 0);
      }
    },
  },

  velmoraAudioInit__deps: ['$VelmoraAudio', '$VelmoraHiddenPage'],
  velmoraAudioInit: function() {
    VelmoraHiddenPage.follow();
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
    else if (audio.unlocked && !audio.hidden) audio.context.resume();
  },
});
