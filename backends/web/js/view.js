// The page side of the web view, linked with --js-library: where the page has room for the game
// (the window less the safe-area insets of a notch or rounded corners), placing the canvas on the
// surface the game chose, the hint to turn a portrait phone, the landscape lock of a page that runs
// full screen or installed, and the page events that change the room (rotation, full screen, the
// mobile address bar).
mergeInto(LibraryManager.library, {
  $VelmoraView: {
    watching: false,

    // The safe-area insets in CSS pixels, read from an element padded by them.
    insets: function() {
      var probe = document.getElementById('safe-area');
      if (!probe) return { top: 0, right: 0, bottom: 0, left: 0 };
      var style = getComputedStyle(probe);
      var px = function(value) { return parseFloat(value) || 0; };
      return { top: px(style.paddingTop), right: px(style.paddingRight), bottom: px(style.paddingBottom),
               left: px(style.paddingLeft) };
    },

    // A phone or tablet that can be turned: a touch screen that is its main pointer. A desktop
    // browser's tall window, or a laptop's touch screen beside its mouse, has nothing to turn. The
    // page's first script (index.html) asks the same to show the hint before the first paint.
    turnable: function() {
      return !!window.matchMedia && matchMedia('(pointer: coarse)').matches && navigator.maxTouchPoints > 0;
    },

    // Landscape is asked for where a browser allows it (full screen, an installed app); a refusal
    // (a desktop browser, a page in a tab) changes nothing.
    lockLandscape: function() {
      var standalone = window.matchMedia && (matchMedia('(display-mode: standalone)').matches ||
                                             matchMedia('(display-mode: fullscreen)').matches);
      if (!document.fullscreenElement && !standalone) return;
      if (!screen.orientation || typeof screen.orientation.lock !== 'function') return;
      try {
        screen.orientation.lock('landscape').catch(function() {});
      } catch (e) {
        // refused at once: nothing to do
      }
    },
  },

  // Writes the part of the page the game may use, in CSS pixels: left, top, width, height.
  velmoraViewArea__deps: ['$VelmoraView'],
  velmoraViewArea: function(out) {
    var inset = VelmoraView.insets();
    var width = window.innerWidth || document.documentElement.clientWidth;
    var height = window.innerHeight || document.documentElement.clientHeight;
    var area = [inset.left, inset.top, Math.max(0, width - inset.left - inset.right),
                Math.max(0, height - inset.top - inset.bottom)];
    for (var i = 0; i < 4; ++i) HEAPF64[(out >> 3) + i] = area[i];
  },

  // Puts the canvas on the surface (CSS pixels) with a backing store of pixelWidth x pixelHeight,
  // and shows the hint to turn the phone in the band above it when an upright page is on a phone.
  velmoraPlaceSurface__deps: ['$VelmoraView'],
  velmoraPlaceSurface: function(x, y, width, height, pixelWidth, pixelHeight, areaTop, portrait) {
    var canvas = Module['canvas'] || document.getElementById('canvas');
    canvas.style.left = x + 'px';
    canvas.style.top = y + 'px';
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    if (canvas.width != pixelWidth) canvas.width = pixelWidth;
    if (canvas.height != pixelHeight) canvas.height = pixelHeight;
    var hint = document.getElementById('turn-hint');
    if (hint) {
      hint.hidden = !(portrait && VelmoraView.turnable());
      hint.style.top = areaTop + 'px';
      hint.style.height = Math.max(0, y - areaTop) + 'px';
    }
  },

  // Calls back the game's velmoraViewChanged whenever the room on the page may have changed.
  velmoraViewWatch__deps: ['$VelmoraView'],
  velmoraViewWatch: function() {
    if (VelmoraView.watching) return;
    VelmoraView.watching = true;
    var changed = function() { Module['_velmoraViewChanged'](); };
    window.addEventListener('resize', changed);
    window.addEventListener('orientationchange', changed);
    if (window.visualViewport) window.visualViewport.addEventListener('resize', changed);
    document.addEventListener('fullscreenchange', function() {
      VelmoraView.lockLandscape();
      changed();
    });
    if (screen.orientation && screen.orientation.addEventListener) {
      screen.orientation.addEventListener('change', changed);
    }
    VelmoraView.lockLandscape();
  },
});
