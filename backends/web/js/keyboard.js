// Keys and the screen reader's live region, linked with --js-library: the page's key presses go to
// the game by the names its drivers use, and each line the game says is added to the visually
// hidden live region (#announcer), which keeps the last few.
mergeInto(LibraryManager.library, {
  velmoraListenForKeys__deps: ['$Velmora'],
  velmoraListenForKeys: function() {
    var names = { ArrowLeft: 'left', ArrowRight: 'right', ArrowUp: 'up', ArrowDown: 'down', Enter: 'return',
                  ' ': 'space', Tab: 'tab', h: 'h', H: 'h', s: 's', S: 's', p: 'p', P: 'p', F1: 'f1' };
    var repeating = { left: true, right: true, up: true, down: true, tab: true, 'shift-tab': true };
    var canvas = Velmora.getCanvas();
    // A key pressed in one of the page's dialogs, or while one is open, is the dialog's.
    var forTheGame = function(event) {
      if (document.querySelector('dialog[open]')) return false;
      var target = event.target;
      return target === canvas || target === document.body || target === document.documentElement ||
             target === document || target === window;
    };
    window.addEventListener('keydown', function(event) {
      if (!forTheGame(event)) return;
      if (event.ctrlKey || event.altKey || event.metaKey) return;  // the browser's own shortcuts
      var name = names[event.key];
      if (!name) return;
      if (name === 'tab' && event.shiftKey) name = 'shift-tab';
      // The page has nothing else to move to or scroll: these keys are the game's.
      event.preventDefault();
      if (event.repeat && !repeating[name]) return;
      var pointer = Velmora.newString(name);
      Module['_velmoraKeyNamed'](pointer);
      _free(pointer);
    });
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
