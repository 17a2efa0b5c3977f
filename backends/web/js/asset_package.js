// The game's assets, linked with --pre-js after the index cmake/AssetPackage.cmake writes
// (velmoraAssetIndex). They come in two packages: game.data, what the title screen needs, is
// downloaded as the page starts and the game runs once it is unpacked; game-rest.data, everything
// else, is downloaded once the title is on the screen (so the two never share the connection) and
// joins the same folder when it has arrived. A page that opens a board at once (`?level=N`) needs
// both before its first frame and downloads them together. Each package is unpacked into the
// virtual folder a few files at a time, each batch in its own task, so a slow phone is never held
// long. The files keep the downloaded bytes: nothing is copied.
//
// Module.velmoraLaterAssets tells the page side how the second package stands: `here` once its
// files are unpacked, `arrival` a promise of that moment, `onArrival` what to call then (the game
// sets it while it waits), `ready` once its pictures are with the browser too (js/asset_wait.js).
(function () {
  'use strict';
  var index = velmoraAssetIndex;
  var first = index.packages[0];
  var rest = index.packages[1];
  var kSliceMs = 8;
  // A second package that could not be fetched is asked for again after this long, doubling up to
  // the last: the title plays on meanwhile, and a phone that lost its network may find it again.
  var kRetryMs = [1000, 2000, 4000, 8000, 15000, 30000];

  function status(received) {
    if (Module['setStatus']) Module['setStatus']('Downloading the game (' + received + '/' + first.size + ')');
  }

  // A package's bytes, exactly as many as the index lists, or a failure that says why.
  function download(pack, progress) {
    return fetch(pack.file).then(function (response) {
      if (!response.ok) throw new Error('the server answered ' + response.status);
      var bytes = new Uint8Array(pack.size);
      var received = 0;
      var take = function (part) {
        if (received + part.length > pack.size) throw new Error('it holds more than the ' + pack.size + ' bytes expected');
        bytes.set(part, received);
        received += part.length;
        if (progress) progress(received);
      };
      var whole = function () {
        if (received !== pack.size) throw new Error('it ended after ' + received + ' of ' + pack.size + ' bytes');
        return bytes;
      };
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function (buffer) { take(new Uint8Array(buffer)); return whole(); });
      }
      var reader = response.body.getReader();
      var next = function () {
        return reader.read().then(function (part) {
          if (part.done) return whole();
          take(part.value);
          return next();
        });
      };
      return next();
    });
  }

  // Makes the package's files from `bytes`, a slice of them a task; then `done` runs in a task of
  // its own, since the game starts from it.
  var folders = {};
  function unpack(pack, bytes, done) {
    var next = 0;
    var slice = function () {
      var until = performance.now() + kSliceMs;
      while (next < pack.files.length && (performance.now() < until)) {
        var file = pack.files[next++];
        var path = index.folder + '/' + file[0];
        var folder = path.slice(0, path.lastIndexOf('/'));
        if (!folders[folder]) {
          FS.mkdirTree(folder);
          folders[folder] = true;
        }
        FS.createDataFile(path, null, bytes.subarray(file[1], file[2]), true, true, true);
      }
      setTimeout(next < pack.files.length ? slice : done, 0);
    };
    slice();
  }

  var outcome = function (promise) {
    return promise.then(function (bytes) { return { bytes: bytes }; }, function (error) { return { error: error }; });
  };

  var later = { here: false, arrival: null, onArrival: null, ready: false };
  Module['velmoraLaterAssets'] = later;
  var arrived;
  later.arrival = new Promise(function (resolve) { arrived = resolve; });
  var restBytes = null;  // the second package, once downloaded
  var runtimeReady = false;  // the first package is unpacked: FS takes the second's files

  function unpackRest() {
    if (!restBytes || !runtimeReady || later.unpacking) return;
    later.unpacking = true;
    unpack(rest, restBytes, function () {
      restBytes = null;
      later.here = true;
      arrived();
      if (later.onArrival) later.onArrival();
      window.dispatchEvent(new Event('velmora-all-assets'));
    });
  }

  var restAttempts = 0;
  function fetchRest() {
    return download(rest, null).then(function (bytes) {
      restBytes = bytes;
      unpackRest();
    }, function (error) {
      var wait = kRetryMs[Math.min(restAttempts++, kRetryMs.length - 1)];
      console.warn("Couldn't load the rest of the game's files (" + rest.file + '): ' + error.message +
                   '; trying again in ' + wait / 1000 + ' s');
      if (boardFirst && Module['setStatus']) Module['setStatus']('Waiting for the connection…');
      setTimeout(fetchRest, wait);
    });
  }

  // The first download starts now, beside the WebAssembly's; the game's run waits for its
  // unpacking, and for the second package's too when the first screen is a board.
  var boardFirst = /[?&]level=/.test(window.location.search);
  var firstArrived = outcome(download(first, status));
  if (boardFirst) fetchRest();
  else window.addEventListener('velmora-first-frame', fetchRest, { once: true });
  Module['preRun'] = [].concat(Module['preRun'] || [], [function () {
    addRunDependency('velmora-assets');
    if (boardFirst) addRunDependency('velmora-later-assets');
    firstArrived.then(function (got) {
      if (got.error) {
        abort("Couldn't load the game's files (" + first.file + '): ' + got.error.message);
        return;
      }
      unpack(first, got.bytes, function () {
        runtimeReady = true;
        if (boardFirst) later.arrival.then(function () { removeRunDependency('velmora-later-assets'); });
        removeRunDependency('velmora-assets');
        unpackRest();
      });
    });
  }]);
})();
