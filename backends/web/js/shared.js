// The web backend's shared state, linked with --js-library: the canvas and its context, the
// textures, the pictures the browser decoded, and small helpers the other page-side files use.
mergeInto(LibraryManager.library, {
  $Velmora: {
    canvas: null,
    context: null,
    textures: {},        // id -> the image element of a picture file, or a canvas of pixels made in memory
    nextTexture: 1,
    picturesBySize: null, // file length -> the prepared picture files' paths (see velmoraPreparePictures)
    pictureAt: {},       // path in the asset package -> its image element
    decodedList: [],
    audio: null,         // { context, music, effects, buffers, playing, unlocked, paused, hidden }: made at the first touch
    frames: 0,
    firstFrameAt: 0,

    getCanvas: function() {
      if (!Velmora.canvas) {
        Velmora.canvas = Module['canvas'] || document.getElementById('canvas');
      }
      return Velmora.canvas;
    },
    // Opaque, and desynchronized: the canvas keeps the last frame and most frames change a few
    // rectangles of it, which a desynchronized canvas hands to the screen without copying the
    // whole canvas each frame (most of what a frame of falling snow cost the page). The page's
    // check that canvases work makes the context first, with the same options.
    getContext: function() {
      if (!Velmora.context) {
        Velmora.context = Velmora.getCanvas().getContext('2d', { alpha: false, desynchronized: true });
      }
      return Velmora.context;
    },
    // The prepared picture whose file holds exactly `bytes` (null: none): pictures are matched to
    // the browser's decoding by their content, whatever folder they were copied to.
    pictureOfBytes: function(bytes) {
      var paths = (Velmora.picturesBySize && Velmora.picturesBySize[bytes.length]) || [];
      for (var i = 0; i < paths.length; ++i) {
        var file = FS.readFile(paths[i]);
        var same = true;
        for (var j = 0; j < file.length && same; ++j) same = file[j] == bytes[j];
        if (same) return Velmora.pictureAt[paths[i]];
      }
      return null;
    },
    // How long one piece of start-up work may hold the page before it lets the browser draw and
    // take input, in milliseconds.
    kSliceMs: 8,
    newString: function(text) {
      var length = lengthBytesUTF8(text) + 1;
      var pointer = _malloc(length);
      stringToUTF8(text, pointer, length);
      return pointer;
    },
    storageKey: function(name) {
      return 'velmora.' + name;
    },
    // A modal dialog over the page, of class `className`: a white box with the title, which names
    // it, and the message. The caller adds its buttons to `box`, then calls `open(first)` with the
    // button that takes the focus; `onEscape` (if given) is what Escape does. While it is open the
    // game beneath takes no touch and no key; `close()` takes it away and gives the focus back
    // to the game.
    dialog: function(className, titleText, messageText, boxStyle, onEscape) {
      var id = 'velmora-dialog-' + Velmora.nextDialog++;
      var layer = document.createElement('dialog');
      layer.className = className;
      layer.setAttribute('aria-labelledby', id + '-title');
      layer.setAttribute('aria-describedby', id + '-message');
      // The whole page, dimmed, with the box in its middle.
      layer.style.cssText = 'position:fixed;inset:0;width:100%;height:100%;max-width:none;max-height:none;' +
        'margin:0;padding:0;border:0;box-sizing:border-box;display:flex;align-items:center;' +
        'justify-content:center;background:rgba(0,0,0,.5);font:16px sans-serif';
      var box = document.createElement('div');
      box.style.cssText = 'background:#fff;color:#222;padding:20px;border-radius:8px;max-width:80vw' + boxStyle;
      var title = document.createElement('h3');
      title.id = id + '-title';
      title.textContent = titleText;
      var message = document.createElement('p');
      message.id = id + '-message';
      message.textContent = messageText;
      box.appendChild(title);
      box.appendChild(message);
      layer.appendChild(box);
      // Escape is a request to close: the dialog decides what it means, and the browser does not
      // close it behind the caller's back.
      var closing = false;
      layer.addEventListener('cancel', function(event) { event.preventDefault(); });
      layer.addEventListener('keydown', function(event) {
        if (event.key !== 'Escape') return;
        event.preventDefault();
        if (onEscape && layer.open) onEscape();
      });
      // Closed by the browser all the same (a close request a page may not refuse): as Escape.
      layer.addEventListener('close', function() {
        if (closing) return;
        if (onEscape) onEscape();
        else dialog.close();
      });
      var dialog = {
        layer: layer,
        box: box,
        open: function(first) {
          document.body.appendChild(layer);
          layer.showModal();
          if (first) first.focus();
        },
        close: function() {
          closing = true;
          if (layer.open) layer.close();
          layer.remove();
          Velmora.focusGame();
        },
      };
      return dialog;
    },
    nextDialog: 1,
    // The game has the page's focus again, unless another of the page's dialogs is still open.
    focusGame: function() {
      var open = document.querySelector('dialog[open]');
      if (open) {
        if (!open.contains(document.activeElement)) (open.querySelector('button') || open).focus();
        return;
      }
      Velmora.getCanvas().focus({ preventScroll: true });
    },
  },
});
