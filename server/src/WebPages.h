#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "Json.h"

namespace hlserver {

// The server's own web pages: the five named pages of "api/resource/init.json" under
// "webview/pages/<name>.html", the news list, the errand guide and the help page.
// A link whose href is "heartline:<message>" asks the game to act on that message
// ("inquiry" opens the support mail, "close" closes the page view).
class WebPages {
 public:
  WebPages();

  // List of URLData for the five named pages, with full URLs under `base_url` (ending in "/").
  Json PageList(const std::string& base_url) const;
  // False for a name that is not one of the five pages.
  bool SetVersion(const std::string& name, int version);

  // The HTML of a page by its path below the server root, or none.
  std::optional<std::string> Page(const std::string& path) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, int> versions_;
};

}  // namespace hlserver
