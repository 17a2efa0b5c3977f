// A phone stops an app's sound while the app is in the background; the page does the same, linked
// with --js-library: its audio is suspended while the page is hidden and resumed when it shows
// again, unless the game paused the sound meanwhile or no touch has unlocked it yet.
mergeInto(LibraryManager.library, {
  $VelmoraHiddenPage__deps: ['$Velmora'],
  $VelmoraHiddenPage: {
    follow: function() {
      document.addEventListener('visibilitychange', function() {
        var audio = Velmora.audio;
        if (!audio) return;  // no sound made yet: the context starts as the page is
        audio.hidden = document.hidden;
        if (audio.hidden) audio.context.suspend();
        else if (audio.unlocked && !audio.paused) audio.context.resume();
      });
    },
  },
});
