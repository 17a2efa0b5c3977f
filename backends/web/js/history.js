// The browser's Back button as the game's back key, linked with --js-library (see BackButton.hpp).
// The page pushes one entry of its own onto the history; Back takes it away, which the game hears
// as the back key. When the game stays, the entry is pushed again for the next Back; when it would
// end, the page goes back once more, to where it was opened from.
mergeInto(LibraryManager.library, {
  $VelmoraHistory: {
    kEntry: 'velmora-game',
    ours: function(state) {
      return !!state && state.velmora === VelmoraHistory.kEntry;
    },
    push: function() {
      if (!VelmoraHistory.ours(history.state)) history.pushState({ velmora: VelmoraHistory.kEntry }, '');
    },
  },

  velmoraBackInit__deps: ['$VelmoraHistory'],
  velmoraBackInit: function() {
    // A reload keeps the entry pushed before it; only a page without it pushes one.
    VelmoraHistory.push();
    window.addEventListener('popstate', function(event) {
      if (VelmoraHistory.ours(event.state)) return;  // Forward onto our entry: nothing to do
      if (Module['_velmoraBackPressed']()) {
        VelmoraHistory.push();
        return;
      }
      history.back();
      // Nothing to go back to (the page was opened on its own): keep playing, with the entry back.
      setTimeout(function() {
        if (!document.hidden) VelmoraHistory.push();
      }, 500);
    });
    // Coming back to the page from the browser's cache restores its history position without it.
    window.addEventListener('pageshow', function(event) {
      if (event.persisted) VelmoraHistory.push();
    });
  },
});
