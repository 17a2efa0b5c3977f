// The game's assets, linked with --pre-js after the index cmake/AssetPackage.cmake writes
// (velmoraAssetIndex): game.data is downloaded as the page starts and unpacked into the virtual
// folder a few files at a time, each batch in its own task, so a slow phone is never held long;
// the game runs once every file is there. The files keep the downloaded bytes: nothing is copied.
(function () {
  'use strict';
  var index = velmoraAssetIndex;
  var kSliceMs = 8;
  var kFile = 'game.data';

  function status(received) {
    if (Module['setStatus']) Module['setStatus']('Downloading the game (' + received + '/' + index.size + ')');
  }

  // The package's bytes, exactly as many as the index lists, or a failure that says why.
  function download() {
    return fetch(kFile).then(function (response) {
      if (!response.ok) throw new Error('the server answered ' + response.status);
      var bytes = new Uint8Array(index.size);
      var received = 0;
      var take = function (part) {
        if (received + part.length > index.size) throw new Error('it holds more than the ' + index.size + ' bytes expected');
        bytes.set(part, received);
        received += part.length;
        status(received);
      };
      var whole = function () {
        if (received !== index.size) throw new Error('it ended after ' + received + ' of ' + index.size + ' bytes');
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

  // Makes the index's files from `bytes`, a slice of them a task; then `done` runs in a task of its
  // own, since the game starts from it.
  function unpack(bytes, done) {
    var folders = {};
    var next = 0;
    var slice = function () {
      var until = performance.now() + kSliceMs;
      while (next < index.files.length && (performance.now() < until)) {
        var file = index.files[next++];
        var path = index.folder + '/' + file[0];
        var folder = path.slice(0, path.lastIndexOf('/'));
        if (!folders[folder]) {
          FS.mkdirTree(folder);
          folders[folder] = true;
        }
        FS.createDataFile(path, null, bytes.subarray(file[1], file[2]), true, true, true);
      }
      setTimeout(next < index.files.length ? slice : done, 0);
    };
    slice();
  }

  // The download starts now, beside the WebAssembly's; the game's run waits for the unpacking.
  var arrived = download().then(function (bytes) { return { bytes: bytes }; },
                                function (error) { return { error: error }; });
  Module['preRun'] = [].concat(Module['preRun'] || [], [function () {
    addRunDependency('velmora-assets');
    arrived.then(function (outcome) {
      if (outcome.error) {
        abort("Couldn't load the game's files (" + kFile + '): ' + outcome.error.message);
        return;
      }
      unpack(outcome.bytes, function () { removeRunDependency('velmora-assets'); });
    });
  }]);
})();
