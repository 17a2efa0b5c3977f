// Sound through Web Audio, linked with --js-library: decoding, playing, volumes, pausing, and the
// first touch that unlocks it.
// The C++ side calls these functions by their C names.
mergeInto(LibraryManager.library, {
  $VelmoraAudio__deps: ['$Velmora'],
  $VelmoraAudio: {
    // Nothing is heard before the player's first touch, so the audio context (which holds the page
    // for a long moment while it is made) waits for it: until then these keep what the game asked.
    volumes: { music: 1, effects: 1 },
    paused: false,
    nextId: 1,
    waitingMusic: null,  // { id, path, loop } of music asked for before the context was made
    makeTimer: 0,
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
        unlocked: false,
        paused: VelmoraAudio.paused,  // the game paused every sound
        hidden: document.hidden,  // the page is hidden (see hidden_page.js)
      };
      audio.music.gain.value = VelmoraAudio.volumes.music;
      audio.effects.gain.value = VelmoraAudio.volumes.effects;
      audio.music.connect(context.destination);
      audio.effects.connect(context.destination);
      Velmora.audio = audio;
      return audio;
    },
    // The sound at `path`, decoded once: a second ask while it decodes gets the same promise.
    buffer: function(audio, path) {
      var known = audio.buffers[path];
      if (known !== undefined) return Promise.resolve(known);
      var promise;
      // A sound of the package that comes behind the title (the music) is decoded once it is here.
      var later = Module['velmoraLaterAssets'];
      if (later && !later.here && !FS.analyzePath(path).exists) {
        promise = later.arrival.then(function() {
          delete audio.buffers[path];
          return VelmoraAudio.buffer(audio, path);
        });
        audio.buffers[path] = promise;
        return promise;
      }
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
      audio.buffers[path] = promise;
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
    // Plays sound `id` (music, or an effect) on `audio`, which a touch has unlocked; returns the id.
    play: function(audio, id, path, loop, music, gain, pitch, pan) {
      if (music) {
        for (var key in audio.playing) {
          if (audio.playing[key].music) {
            if (audio.playing[key].source) audio.playing[key].source.stop();
            delete audio.playing[key];
          }
        }
      }
      audio.playing[id] = { music: !!music };
      VelmoraAudio.start(audio, id, path, loop, music, gain, pitch, pan);
      return id;
    },
    // Browsers keep sound silent until the player touches the page: the first touch, click or
    // key lets it play. The context is made in a task of its own just after that touch, so the
    // touch itself is answered at once; the page has been touched, so it may start. Then the
    // music asked for before it plays.
    unlock: function() {
      if (Velmora.audio || VelmoraAudio.makeTimer) return;
      VelmoraAudio.makeTimer = setTimeout(VelmoraAudio.makeUnlocked, 0);
    },
    makeUnlocked: function() {
      var audio = VelmoraAudio.get();
      if (!audio) return;
      audio.unlocked = true;
      if (!audio.paused && !audio.hidden) audio.context.resume();
      else audio.context.suspend();
      var waiting = VelmoraAudio.waitingMusic;
      VelmoraAudio.waitingMusic = null;
      if (waiting) VelmoraAudio.play(audio, waiting.id, waiting.path, waiting.loop, true, 1, 1, 0);
    },
    // For a look from the console (and the browser tests): is the sound running ('none' before
    // the first touch made it), which sounds did the browser decode, how many play now.
    state: function() {
      var audio = Velmora.audio;
      if (!audio) {
        return { state: 'none', unlocked: false, hidden: document.hidden, decoded: [], failed: [], playing: 0,
                 music: false };
      }
      var decoded = [], failed = [];
      for (var path in audio.buffers) {
        if (audio.buffers[path] instanceof AudioBuffer) decoded.push(path);
        else if (audio.buffers[path] === null) failed.push(path);
      }
      var playing = 0, music = false;
      for (var id in audio.playing) {
        if (audio.playing[id].source) {
          playing++;
          if (audio.playing[id].music) music = true;
        }
      }
      return { state: audio.context.state, unlocked: audio.unlocked, hidden: audio.hidden, decoded: decoded,
               failed: failed, playing: playing, music: music };
    },
  },

  velmoraAudioInit__deps: ['$VelmoraAudio', '$VelmoraHiddenPage'],
  velmoraAudioInit: function() {
    VelmoraHiddenPage.follow();
    window.velmoraAudioState = VelmoraAudio.state;
    var unlock = function() { VelmoraAudio.unlock(); };
    ['touchend', 'mousedown', 'keydown', 'pointerup'].forEach(function(type) {
      window.addEventListener(type, unlock, { capture: true, passive: true });
    });
  },

  velmoraAudioPlay__deps: ['$VelmoraAudio'],
  velmoraAudioPlay: function(pathPointer, loop, music, gain, pitch, pan) {
    var path = UTF8ToString(pathPointer);
    var id = VelmoraAudio.nextId++;
    var audio = Velmora.audio;
    if (!audio) {
      // Before the first touch: the music (the title's asks before the game has drawn anything)
      // waits for it; an effect now would never be heard.
      if (!music) return 0;
      VelmoraAudio.waitingMusic = { id: id, path: path, loop: loop };
      return id;
    }
    return VelmoraAudio.play(audio, id, path, loop, music, gain, pitch, pan);
  },

  velmoraAudioStop__deps: ['$VelmoraAudio'],
  velmoraAudioStop: function(id) {
    if (VelmoraAudio.waitingMusic && VelmoraAudio.waitingMusic.id == id) VelmoraAudio.waitingMusic = null;
    var audio = Velmora.audio;
    if (!audio || !audio.playing[id]) return;
    if (audio.playing[id].source) audio.playing[id].source.stop();
    delete audio.playing[id];
  },

  velmoraAudioSetVolumes__deps: ['$VelmoraAudio'],
  velmoraAudioSetVolumes: function(music, effects) {
    VelmoraAudio.volumes = { music: music, effects: effects };
    var audio = Velmora.audio;
    if (!audio) return;
    audio.music.gain.value = music;
    audio.effects.gain.value = effects;
  },

  velmoraAudioPause__deps: ['$VelmoraAudio'],
  velmoraAudioPause: function(paused) {
    VelmoraAudio.paused = !!paused;
    var audio = Velmora.audio;
    if (!audio) return;
    audio.paused = !!paused;
    if (paused) audio.context.suspend();
    else if (audio.unlocked && !audio.hidden) audio.context.resume();
  },
});
