// One tab owns the game at a time. Every tab of the site shares one local storage, and each keeps
// its own balance in memory and stores it whole: two tabs that each bought a hint from 100 coins
// would store 0 for two hints, and a reward earned in one would be written over by the other.
//
// Linked with --pre-js, so it runs before the game does: the game starts only once this tab holds
// the Web Locks API's lock "velmora-game". A tab that finds it held says the game is open in
// another tab and offers to play here; playing here takes the lock, and the tab that had it stops
// (no frames, no sound, no touches, no more writes to storage) and says so. A browser without the
// Web Locks API, or one that refuses it to this page (its site data blocked), plays as before.
(function () {
  'use strict';
  var lockName = 'velmora-game';
  var playHereKey = 'velmora.playHere';
  if (typeof navigator === 'undefined' || !navigator.locks || typeof navigator.locks.request !== 'function') {
    return;
  }

  var notice = null;

  // Session storage carries "play here" across the reload; a browser that keeps none for the page
  // (it throws on the mere read) only costs that tab one more "Play here".
  function session(use) {
    try {
      return use(window.sessionStorage);
    } catch (e) {
      console.warn("Couldn't use the session storage (" + (e && e.message || e) + ')');
      return null;
    }
  }

  // A full-page modal notice over the game, named by its text, with one button that has the focus;
  // it keeps every touch and key off the game. Escape leaves it up: there is nothing behind it to
  // go back to.
  function showNotice(text, onPlayHere) {
    if (!notice) {
      notice = document.createElement('dialog');
      notice.id = 'tab-notice';
      notice.setAttribute('role', 'alertdialog');
      notice.setAttribute('aria-labelledby', 'tab-notice-text');
      notice.addEventListener('cancel', function (event) { event.preventDefault(); });
      notice.addEventListener('keydown', function (event) {
        if (event.key === 'Escape') event.preventDefault();
      });
      // Closed by the browser all the same (a close request a page may not refuse): up again.
      notice.addEventListener('close', function () {
        if (notice && notice.isConnected) notice.showModal();
      });
      var style = notice.style;
      style.position = 'fixed';
      style.inset = '0';
      style.width = '100%';
      style.height = '100%';
      style.maxWidth = 'none';
      style.maxHeight = 'none';
      style.margin = '0';
      style.border = '0';
      style.display = 'flex';
      style.flexDirection = 'column';
      style.alignItems = 'center';
      style.justifyContent = 'center';
      style.textAlign = 'center';
      style.padding = '8vmin';
      style.boxSizing = 'border-box';
      style.background = '#10241c';
      style.color = '#f4ecd8';
      style.fontFamily = 'sans-serif';
      style.fontSize = '4vmin';
      document.body.appendChild(notice);
    }
    notice.textContent = '';
    var message = document.createElement('p');
    message.id = 'tab-notice-text';
    message.textContent = text;
    var button = document.createElement('button');
    button.id = 'tab-notice-play';
    button.textContent = 'Play here';
    button.style.font = 'inherit';
    button.style.padding = '2vmin 6vmin';
    button.style.marginTop = '3vmin';
    button.style.borderRadius = '2vmin';
    button.style.border = '0';
    button.style.background = '#e8c25a';
    button.style.color = '#10241c';
    button.addEventListener('click', onPlayHere, { once: true });
    notice.appendChild(message);
    notice.appendChild(button);
    if (!notice.open) notice.showModal();
    button.focus();
  }

  // Holds the lock for as long as the page lives, unless another tab takes it.
  function hold(lock) {
    return new Promise(function () {});
  }

  function lost() {
    Module['velmoraTabGone'] = true;
    // The game's frames stop for good (a sleeping loop would otherwise wake on its timer).
    if (typeof Module['_velmoraStopFrames'] === 'function') Module['_velmoraStopFrames']();
    if (typeof Module['pauseMainLoop'] === 'function') Module['pauseMainLoop']();
    if (typeof Velmora !== 'undefined' && Velmora.audio && Velmora.audio.context) {
      Velmora.audio.context.suspend();
    }
    showNotice('Velmora is now being played in another tab.', function () {
      // This tab's balance in memory is out of date: it starts afresh from what is stored.
      session(function (storage) { storage.setItem(playHereKey, '1'); });
      location.reload();
    });
  }

  function start() {
    if (notice) {
      var shown = notice;
      notice = null;
      shown.close();
      shown.remove();
      // The game takes the keys from here on.
      var canvas = Module['canvas'] || document.getElementById('canvas');
      if (canvas) canvas.focus({ preventScroll: true });
    }
    removeRunDependency('velmora-tab');
  }

  // The lock's request failed: taken by another tab once held, or refused before it was granted
  // (site data blocked), when the game plays without it.
  function failed(granted, error) {
    if (granted) {
      lost();
      return;
    }
    console.warn("Couldn't take the game's tab lock (" + (error && error.message || error) +
                 '): another tab may play at the same time');
    start();
  }

  function takeOver() {
    var granted = false;
    navigator.locks.request(lockName, { steal: true }, function (lock) {
      granted = true;
      start();
      return hold(lock);
    }).catch(function (error) { failed(granted, error); });
  }

  Module['preRun'] = [].concat(Module['preRun'] || [], [function () {
    addRunDependency('velmora-tab');
    var playHere = session(function (storage) {
      var asked = storage.getItem(playHereKey) === '1';
      if (asked) storage.removeItem(playHereKey);
      return asked;
    });
    if (playHere) {
      takeOver();
      return;
    }
    var granted = false;
    navigator.locks.request(lockName, { ifAvailable: true }, function (lock) {
      if (lock === null) {
        showNotice('Velmora is open in another tab.', takeOver);
        return null;
      }
      granted = true;
      start();
      return hold(lock);
    }).catch(function (error) { failed(granted, error); });
  }]);
})();
