// The settings in local storage, linked with --js-library: load, store, and moving a damaged copy
// aside.
// The C++ side calls these functions by their C names.
mergeInto(LibraryManager.library, {
  // 0 absent, 1 loaded (text in *textOut), 2 failed (reason in *textOut); the string is malloc'd.
  velmoraStorageLoad__deps: ['$Velmora', 'malloc'],
  velmoraStorageLoad: function(namePointer, textOut) {
    var name = Velmora.storageKey(UTF8ToString(namePointer));
    try {
      var text = window.localStorage.getItem(name);
      if (text === null) return 0;
      HEAP32[textOut >> 2] = Velmora.newString(text);
      return 1;
    } catch (e) {
      HEAP32[textOut >> 2] = Velmora.newString(String(e && e.message || e));
      return 2;
    }
  },

  // Returns 0 on success, else a malloc'd reason.
  velmoraStorageStore__deps: ['$Velmora', 'malloc'],
  velmoraStorageStore: function(namePointer, textPointer) {
    // Another tab owns the game now (see tablock.js): this one's values are out of date.
    if (Module['velmoraTabGone']) return Velmora.newString('the game is open in another tab');
    try {
      window.localStorage.setItem(Velmora.storageKey(UTF8ToString(namePointer)), UTF8ToString(textPointer));
      return 0;
    } catch (e) {
      return Velmora.newString(String(e && e.message || e));
    }
  },

  // Moves the stored text to a new key; returns a malloc'd "ok:<new key>" or the reason.
  velmoraStorageMoveAside__deps: ['$Velmora', 'malloc'],
  velmoraStorageMoveAside: function(namePointer) {
    var name = Velmora.storageKey(UTF8ToString(namePointer));
    try {
      var aside = name + '.broken-' + Date.now();
      var text = window.localStorage.getItem(name);
      if (text !== null) window.localStorage.setItem(aside, text);
      window.localStorage.removeItem(name);
      return Velmora.newString('ok:' + aside);
    } catch (e) {
      return Velmora.newString(String(e && e.message || e));
    }
  },
});
