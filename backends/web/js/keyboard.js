// Keys and the screen reader's live region, linked with --js-library: the page's key presses go to
// the game by the names its drivers use, and each line the game says is added to the visually
// hidden live region (#announcer), which keeps the last few.
mergeInto(LibraryManager.library, {
  velmoraListenForKeys__deps: ['$Velmora'],
  velmoraListenForKeys: function() {
    var names = { ArrowLeft: 'left', ArrowRight: 'right', ArrowUp: 'up', ArrowDown: 'down', Enter: 'return',
                  ' ': 'space', Tab: 'tab', h: 'h', H: 'h', s: 's', S: 's', p: 'p', P: 'p', F1: 'f1',
                  l: 'l', L: 'l', i: 'i', I: 'i' };
    var repeating = { left: true, right: true, up: true, down: true, tab: true, 'shift-tab': true };
    var canvas = Velmora.getCanvas();
    var focusGame = function() {
      if (document.activeElement !== canvas) canvas.focus({ preventScroll: true });
    };
    // A key pressed in one of the page's dialogs, or while one is open, is the dialog's.
    var forTheGame = function(event) {
      if (document.querySelector('dialog[open]')) return false;
      var target = event.target;
      return target === canvas || target === document.body || target === document.documentElement ||
             target === document || target === window;
    };
    var send = function(name) {
      var pointer = Velmora.newString(name);
      Module['_velmoraKeyNamed'](pointer);
      _free(pointer);
    };
    window.addEventListener('keydown', function(event) {
      if (!forTheGame(event)) return;
      if (event.ctrlKey || event.altKey || event.metaKey) return;  // the browser's own shortcuts
      var name = names[event.key];
      if (name === 'tab' && event.shiftKey) name = 'shift-tab';
      var tab = name === 'tab' || name === 'shift-tab';
      var outside = document.activeElement !== canvas;
      // Tab from outside the game (the page's focus nowhere) is the browser's: it brings the
      // focus into the game, as into any page, and does not act in it.
      if (tab && outside) return;
      // Tab past the game's last element (Shift-Tab before its first) moves on out of the game,
      // as past any page's last control. The game comes round to its other end, where a return
      // by Tab lands.
      if (tab && Module['_velmoraTabLeaves'](name === 'tab' ? 0 : 1)) {
        if (!event.repeat) send(name);
        return;
      }
      // Any other key of a page whose focus is elsewhere gives the game the focus, and acts.
      if (outside) focusGame();
      if (!name) return;
      // Everything else on the page is the game's: these keys move in it, and nothing scrolls.
      event.preventDefault();
      if (event.repeat && !repeating[name]) return;
      send(name);
    });
    // The game's touch handlers keep the browser from focusing what they take, so a touch or a
    // click gives the canvas the focus itself, for the keys that may follow.
    canvas.addEventListener('pointerdown', focusGame, true);
  },

  velmoraAnnounce: function(textPointer) {
    var region = document.getElementById('announcer');
    if (!region) return;
    var line = document.createElement('p');
    line.textContent = UTF8ToString(textPointer);
    region.appendChild(line);
    while (region.childNodes.length > 20) region.removeChild(region.firstChild);
  },
});
