// The settings in local storage, linked with --js-library: load, store, and moving a damaged copy
// aside.
// The C++ side calls these functions by their C names.
mergeInto(LibraryManager.library, {
  $VelmoraStorage: {
    refusalShown: false,

    // The page's local storage, or null when the browser keeps none for it (site data blocked:
    // even reading the property throws). Then the game plays on what it holds in memory, and the
    // page says so once.
    local: function() {
      var storage = null;
      var reason = 'there is none';
      try {
        storage = window.localStorage;
      } catch (e) {
        reason = String(e && e.message || e);
      }
      if (!storage) VelmoraStorage.refused(reason);
      return storage || null;
    },

    // Says once, over the game and without taking its touches, that nothing will be kept.
    refused: function(reason) {
      if (VelmoraStorage.refusalShown) return;
      VelmoraStorage.refusalShown = true;
      console.warn("Couldn't use the browser's storage (" + reason + '): this visit plays on in memory');
      var notice = document.createElement('p');
      notice.id = 'storage-notice';
      notice.setAttribute('role', 'status');
      notice.textContent = 'This browser keeps no data for this page: your coins and settings will not be ' +
                           'kept after you leave.';
      notice.style.cssText = 'position:fixed;left:50%;top:0;transform:translateX(-50%);margin:1vmin 0 0;' +
        'padding:1vmin 3vmin;max-width:90vw;box-sizing:border-box;border-radius:1vmin;z-index:20;' +
        'pointer-events:none;background:rgba(16,36,28,.9);color:#f4ecd8;font:clamp(12px,2.6vmin,20px) sans-serif;' +
        'text-align:center';
      document.body.appendChild(notice);
      // It has been read by then; the game is left clear.
      setTimeout(function() { notice.hidden = true; }, 12000);
    },
  },

  // 0 absent, 1 loaded (text in *textOut), 2 failed (reason in *textOut); the string is malloc'd.
  velmoraStorageLoad__deps: ['$Velmora', '$VelmoraStorage', 'malloc'],
  velmoraStorageLoad: function(namePointer, textOut) {
    var name = Velmora.storageKey(UTF8ToString(namePointer));
    try {
      var storage = VelmoraStorage.local();
      if (!storage) return 0;  // nothing stored: the defaults
      var text = storage.getItem(name);
      if (text === null) return 0;
      HEAP32[textOut >> 2] = Velmora.newString(text);
      return 1;
    } catch (e) {
      HEAP32[textOut >> 2] = Velmora.newString(String(e && e.message || e));
      return 2;
    }
  },

  // Returns 0 on success, else a malloc'd reason.
  velmoraStorageStore__deps: ['$Velmora', '$VelmoraStorage', 'malloc'],
  velmoraStorageStore: function(namePointer, textPointer) {
    // Another tab owns the game now (see tablock.js): this one's values are out of date.
    if (Module['velmoraTabGone']) return Velmora.newString('the game is open in another tab');
    try {
      var storage = VelmoraStorage.local();
      if (!storage) return Velmora.newString('the browser keeps no data for this page');
      storage.setItem(Velmora.storageKey(UTF8ToString(namePointer)), UTF8ToString(textPointer));
      return 0;
    } catch (e) {
      return Velmora.newString(String(e && e.message || e));
    }
  },

  // Moves the stored text to a new key; returns a malloc'd "ok:<new key>" or the reason.
  velmoraStorageMoveAside__deps: ['$Velmora', '$VelmoraStorage', 'malloc'],
  velmoraStorageMoveAside: function(namePointer) {
    var name = Velmora.storageKey(UTF8ToString(namePointer));
    try {
      var storage = VelmoraStorage.local();
      if (!storage) return Velmora.newString('the browser keeps no data for this page');
      var aside = name + '.broken-' + Date.now();
      var text = storage.getItem(name);
      if (text !== null) storage.setItem(aside, text);
      storage.removeItem(name);
      return Velmora.newString('ok:' + aside);
    } catch (e) {
      return Velmora.newString(String(e && e.message || e));
    }
  },
});
