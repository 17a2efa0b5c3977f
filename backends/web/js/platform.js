// The platform side in the page, linked with --js-library: links, sharing, the rating prompt, the
// page's address options, analytics, message boxes and the game's log.
// The C++ side calls these functions by their C names.
mergeInto(LibraryManager.library, {
  // A line of the game's log, `length` bytes, to where standard error goes (the page's console,
  // see console.js), a line at a time as standard error would give it, without its character by
  // character path.
  velmoraLogLine: function(pointer, length) {
    UTF8ToString(pointer, length).split('\n').forEach(function(line) { err(line); });
  },

  // Opens a link in a new tab. With noopener the browser answers null even when the tab opened,
  // so only a refusal by throwing counts as a failure.
  velmoraOpenLink: function(linkPointer) {
    try {
      window.open(UTF8ToString(linkPointer), '_blank', 'noopener');
      return 1;
    } catch (e) {
      console.log("Couldn't open a tab: " + e);
      return 0;
    }
  },

  // The share sheet where the browser has one, else the clipboard. Returns 1 when either was asked.
  velmoraShareText: function(textPointer) {
    var text = UTF8ToString(textPointer);
    if (navigator.share) {
      navigator.share({ title: 'Velmora', text: text }).catch(function(e) { console.log('Share: ' + e); });
      return 1;
    }
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).catch(function(e) { console.log('Clipboard: ' + e); });
      return 1;
    }
    return 0;
  },

  // The rating prompt: a dialog with three buttons. The choice (0 rate, 1 later, 2 no thanks) goes
  // back to velmoraRatingAnswered with the pending answer, once. Escape asks again later, which
  // decides nothing for good.
  velmoraRatingPrompt__deps: ['$Velmora'],
  velmoraRatingPrompt: function(titlePointer, messagePointer, ratePointer, laterPointer, cancelPointer, pending) {
    var answered = false;
    var choose = function(choice) {
      if (answered) return;
      answered = true;
      dialog.close();
      Module['_velmoraRatingAnswered'](pending, choice);
    };
    var dialog = Velmora.dialog('velmora-rating', UTF8ToString(titlePointer), UTF8ToString(messagePointer),
                                ';text-align:center', function() { choose(1); });
    var buttons = [ratePointer, laterPointer, cancelPointer].map(function(label, choice) {
      var button = document.createElement('button');
      button.textContent = UTF8ToString(label);
      button.style.margin = '4px';
      button.onclick = function() { choose(choice); };
      dialog.box.appendChild(button);
      return button;
    });
    dialog.open(buttons[0]);
  },

  // The value of a query option of the page's address, malloc'd, or null.
  velmoraPageOption__deps: ['$Velmora', 'malloc'],
  velmoraPageOption: function(namePointer) {
    var value = new URLSearchParams(window.location.search).get(UTF8ToString(namePointer));
    return value === null ? 0 : Velmora.newString(value);
  },

  // Analytics stay in the page: the console and the last events in local storage.
  velmoraAnalyticsEvent__deps: ['$Velmora'],
  velmoraAnalyticsEvent: function(linePointer) {
    var line = UTF8ToString(linePointer);
    console.log('analytics: ' + line);
    try {
      var key = Velmora.storageKey('analytics');
      var events = JSON.parse(window.localStorage.getItem(key) || '[]');
      events.push(JSON.parse(line));
      window.localStorage.setItem(key, JSON.stringify(events.slice(-200)));
    } catch (e) {
      // storage full or off: the console has the event
    }
  },

  velmoraMessageBox__deps: ['$Velmora'],
  velmoraMessageBox: function(titlePointer, messagePointer) {
    var dialog = Velmora.dialog('velmora-message', UTF8ToString(titlePointer), UTF8ToString(messagePointer), '',
                                function() { dialog.close(); });
    var button = document.createElement('button');
    button.textContent = 'OK';
    button.onclick = function() { dialog.close(); };
    dialog.box.appendChild(button);
    dialog.open(button);
  },
});
