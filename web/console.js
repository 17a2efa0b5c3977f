// Where the game's output goes in the browser's console. The game's log is a developer's
// diagnostics (hundreds of lines a matched pair): console.debug, hidden unless asked for. Only
// real trouble is a warning or an error: a file the game could not read or decode ("Couldn't
// ..."), and the runtime stopping.
(function () {
  'use strict';
  var kTrouble = /^Couldn't /;
  var kFailure = /^(Aborted|RuntimeError|Assertion failed|exception thrown|Uncaught)/;

  // The console method a line of the game's output belongs to.
  function levelOf(text) {
    if (kFailure.test(text)) return 'error';
    if (kTrouble.test(text)) return 'warn';
    return 'debug';
  }

  window.velmoraConsole = {
    levelOf: levelOf,
    line: function (text) {
      text = String(text);
      console[levelOf(text)](text);
    },
  };
})();
