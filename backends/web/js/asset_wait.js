// The page side of the assets that come behind the title, linked with --js-library: whether they
// are still on their way (see asset_package.js), and the loading state shown while the game waits
// for them.
mergeInto(LibraryManager.library, {
  // 1 while the second asset package is still on its way; velmoraRestUnpacked runs when its files
  // are unpacked. 0 when it is here already. Module.velmoraLaterAssets.ready says when its pictures
  // are with the browser too.
  velmoraAssetsComing: function() {
    var later = Module['velmoraLaterAssets'];
    if (!later) return 0;
    if (later.here) {
      later.ready = true;  // the game's first preparation of pictures takes them all
      return 0;
    }
    later.onArrival = function() { Module['_velmoraRestUnpacked'](); };
    return 1;
  },

  // Shows (or takes away) the loading state over the game and says it to a screen reader once.
  velmoraShowAssetWait: function(shown) {
    var box = document.getElementById('waiting');
    if (!box) return;
    box.hidden = !shown;
    if (shown) {
      var region = document.getElementById('announcer');
      if (!region) return;
      var line = document.createElement('p');
      line.textContent = box.textContent;
      region.appendChild(line);
    }
  },
});
