// The page side of the player's wish for less motion, linked with --js-library: the browser's
// prefers-reduced-motion media query, as the system's accessibility settings set it.
mergeInto(LibraryManager.library, {
  // 1 when the browser asks for reduced motion, 0 otherwise (or where it cannot say).
  velmoraPrefersReducedMotion: function() {
    if (typeof window === 'undefined' || typeof window.matchMedia !== 'function') return 0;
    return window.matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
  },
});
