#pragma once

#include <string>

namespace web {

// Installs the web build's services and platform side:
// - "com/tavrix/velmora/AppActivity": "OpenURL" opens the link in a new tab (store links as the web
//   store's page, which a phone that knows the store hands to its store app), and
//   "OpenShareActivityWithScore" offers the text through the browser's share sheet, or copies it
//   to the clipboard where there is none;
// - the rewarded video: the local clip with its countdown, drawn over the running scene;
// - the rating prompt as a dialog in the page;
// - analytics kept in the page only (WebAnalytics).
void installWebServices();

// The value of `name` in the page address's query, or "" when it has none.
std::string pageOption(const std::string& name);

}  // namespace web
