// Where the game's output goes in the browser's console. The game's log is a developer's
// diagnostics (hundreds of lines a matched pair): console.debug, hidden unless asked for. Only
// real trouble is a warning or an error: a file the game could not read or decode ("Couldn't
// ..."), and the runtime stopping.
//
// Writing to the console costs the page's thread dearly on a slow phone with the developer tools
// open (building a board writes some 150 lines), so the debug lines wait and go out a slice of
// time a task, in their order. A warning or an error goes out at once, after the lines before it;
// and whatever waits goes out before the page is hidden or left.
(function () {
  'use strict';
  var kTrouble = /^Couldn't /;
  var kFailure = /^(Aborted|RuntimeError|Assertion failed|exception thrown|Uncaught)/;
  // The longest a task spends writing waiting lines.
  var kSliceMs = 8;

  // The console method a line of the game's output belongs to.
  function levelOf(text) {
    if (kFailure.test(text)) return 'error';
    if (kTrouble.test(text)) return 'warn';
    return 'debug';
  }

  var waiting = [];
  var next = 0;  // the first line of `waiting` not written yet
  var scheduled = false;

  function writeWaiting(until) {
    while (next < waiting.length && !(performance.now() >= until)) console.debug(waiting[next++]);
    if (next == waiting.length) {
      waiting = [];
      next = 0;
    }
  }

  function slice() {
    scheduled = false;
    writeWaiting(performance.now() + kSliceMs);
    if (next < waiting.length) schedule();
  }

  function schedule() {
    if (scheduled) return;
    scheduled = true;
    setTimeout(slice, 0);
  }

  function writeAll() {
    writeWaiting(Infinity);
  }

  window.addEventListener('pagehide', writeAll);
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) writeAll();
  });

  window.velmoraConsole = {
    levelOf: levelOf,
    line: function (text) {
      text = String(text);
      var level = levelOf(text);
      if (level == 'debug') {
        waiting.push(text);
        schedule();
        return;
      }
      writeAll();
      console[level](text);
    },
  };
})();
