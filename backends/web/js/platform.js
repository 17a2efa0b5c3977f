// The platform side in the page, linked with --js-library: links, sharing, the rating prompt, the
// page's address options, analytics and message boxes.
// The C++ side calls these functions by their C names.
mergeInto(LibraryManager.library, {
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
  // back to velmoraRatingAnswered with the pending answer.
  velmoraRatingPrompt: function(titlePointer, messagePointer, ratePointer, laterPointer, cancelPointer, pending) {
    var layer = document.createElement('div');
    layer.className = 'velmora-rating';
    layer.style.cssText = 'position:fixed;inset:0;z-index:30;display:flex;align-items:center;' +
      'justify-content:center;background:rgba(0,0,0,.5);font:16px sans-serif';
    var box = document.createElement('div');
    box.style.cssText = 'background:#fff;color:#222;padding:20px;border-radius:8px;max-width:80vw;text-align:center';
    var title = document.createElement('h3');
    title.textContent = UTF8ToString(titlePointer);
    var message = document.createElement('p');
    message.textContent = UTF8ToString(messagePointer);
    box.appendChild(title);
    box.appendChild(message);
    [ratePointer, laterPointer, cancelPointer].forEach(function(label, choice) {
      var button = document.createElement('button');
      button.textContent = UTF8ToString(label);
      button.style.margin = '4px';
      button.onclick = function() {
        layer.remove();
        Module['_velmoraRatingAnswered'](pending, choice);
      };
      box.appendChild(button);
    });
    layer.appendChild(box);
    document.body.appendChild(layer);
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

  velmoraMessageBox: function(titlePointer, messagePointer) {
    var layer = document.createElement('div');
    layer.className = 'velmora-message';
    layer.style.cssText = 'position:fixed;inset:0;z-index:30;display:flex;align-items:center;' +
      'justify-content:center;background:rgba(0,0,0,.5);font:16px sans-serif';
    var box = document.createElement('div');
    box.style.cssText = 'background:#fff;color:#222;padding:20px;border-radius:8px;max-width:80vw';
    var title = document.createElement('h3');
    title.textContent = UTF8ToString(titlePointer);
    var message = document.createElement('p');
    message.textContent = UTF8ToString(messagePointer);
    var button = document.createElement('button');
    button.textContent = 'OK';
    button.onclick = function() { layer.remove(); };
    box.appendChild(title);
    box.appendChild(message);
    box.appendChild(button);
    layer.appendChild(box);
    document.body.appendChild(layer);
  },
});
