/*
 * Serves a small set of built-in HTML pages and keeps a version number for each of the named ones.
 * PageList reports names, versions and URLs, and Page answers the paths those URLs lead to by
 * wrapping a constant body in the shared Document frame. The versions are the only state that
 * changes; the mutex guards them between PageList and SetVersion, while Page reads constants and
 * takes no lock.
 */
#include "WebPages.h"

#include <array>

namespace hlserver {

namespace {

// The order here is the order of PageList. Each name is also a key of versions_ and the file name
// in the URL, but Page spells its paths out, so a new name needs a branch there too or its URL
// finds nothing.
constexpr std::array<const char*, 5> kPageNames = {"agreement", "privacy", "faq", "shikin",
                                                   "tokusyo"};

// Both arguments go in unescaped, so they must already be valid HTML. The title appears twice, as
// the window title and as the heading, and each page ends with the close link.
std::string Document(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n"
         "<html lang=\"en\">\n"
         "<head>\n"
         "<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<title>" + title + "</title>\n"
         "<style>\n"
         "body { font-family: sans-serif; margin: 24px; line-height: 1.5; color: #4a3b3f; }\n"
         "h1 { font-size: 28px; color: #b0476b; }\n"
         "h2 { font-size: 22px; color: #b0476b; }\n"
         "a { color: #c2185b; }\n"
         "</style>\n"
         "</head>\n"
         "<body>\n"
         "<h1>" + title + "</h1>\n" + body +
         "<p><a href=\"heartline:close\">Close</a></p>\n"
         "</body>\n"
         "</html>\n";
}

// The page bodies are fragments: Document adds the head, the main heading and the closing tags, so
// they start at a paragraph or a second-level heading.
const char* kAgreement = R"HTML(<p>These terms apply to everyone who plays heartline. By starting the game you accept them.</p>
<h2>1. Your account</h2>
<p>Your account is kept on the game server. Keep your transfer code to yourself: anyone who enters it takes over your account.</p>
<h2>2. Tickets and rubies</h2>
<p>Stories cost tickets, which recover over time. When you spend rubies, free rubies are always used before bought ones.</p>
<h2>3. Fair play</h2>
<ul>
<li>Do not use tools that change how the game works.</li>
<li>Do not sell or share your account.</li>
</ul>
<h2>4. Changes</h2>
<p>When these terms change, the game shows them again before you continue.</p>
)HTML";

const char* kPrivacy = R"HTML(<p>heartline stores as little about you as it can.</p>
<h2>What is stored</h2>
<ul>
<li>Your player ID, the names you choose and your progress in the story.</li>
<li>Your tickets, rubies and items.</li>
</ul>
<h2>What is not stored</h2>
<p>We do not store your contacts, your location or your messages.</p>
<h2>Questions</h2>
<p>Write to our support team from the help page.</p>
)HTML";

// The links here use the "heartline:" messages, so they work only inside the game's page view.
const char* kFaq = R"HTML(<h2>How do I get tickets?</h2>
<p>One ticket recovers every 30 minutes until you hold five. You can also buy tickets with rubies.</p>
<h2>How do I move my game to a new phone?</h2>
<p>Open the settings on the title screen, issue a transfer code, and enter it on the new phone. The code is valid for seven days and works once.</p>
<h2>A story will not start.</h2>
<p>Some stories ask for skill points or a ticket. The popup before the story tells you what is missing.</p>
<h2>Still need help?</h2>
<ul>
<li><a href="heartline:inquiry">Contact support</a></li>
<li><a href="heartline:close">Back to the game</a></li>
</ul>
)HTML";

const char* kShikin = R"HTML(<p>Notice on prepaid means of payment.</p>
<table>
<tr><th>Issuer</th><td>heartline development team</td></tr>
<tr><th>Name</th><td>Rubies</td></tr>
<tr><th>Validity</th><td>Rubies do not expire.</td></tr>
<tr><th>Refunds</th><td>Rubies are not refunded, except where the law requires it.</td></tr>
</table>
)HTML";

const char* kTokusyo = R"HTML(<p>Notice on specified commercial transactions.</p>
<table>
<tr><th>Seller</th><td>heartline development team</td></tr>
<tr><th>Price</th><td>Shown in the shop for each item.</td></tr>
<tr><th>Payment</th><td>Through the store of your device.</td></tr>
<tr><th>Delivery</th><td>At once, after the store confirms the payment.</td></tr>
<tr><th>Cancellation</th><td>Digital items cannot be returned once delivered.</td></tr>
</table>
)HTML";

// News, errand guide and help have no entry in kPageNames, so they carry no version and PageList
// leaves them out.
const char* kNews = R"HTML(<ul>
<li><strong>Welcome to heartline!</strong> The first chapters are open. Tickets recover every 30 minutes.</li>
</ul>
)HTML";

const char* kErrand = R"HTML(<p>Send a character on an errand: choose a free slot, pick a place and wait until the errand returns. Finished errands bring back rewards and friendliness.</p>
)HTML";

const char* kHelp = R"HTML(<p>Clear a route before its deadline to receive the early clear rewards. The deadline and the chapter to clear are shown in the bonus window.</p>
)HTML";

}  // namespace

// Every named page gets its entry here, which is what lets PageList use at() without a missing
// key. The versions live in memory only and start at 1 again with each new object.
WebPages::WebPages() {
  for (const char* name : kPageNames) versions_[name] = 1;
}

Json WebPages::PageList(const std::string& base_url) const {
  // Held for the whole loop, so the list shows the versions of one moment even while SetVersion
  // runs on another thread.
  std::lock_guard lock(mutex_);
  Json list = Json::array();
  for (const char* name : kPageNames) {
    // `base_url` is joined as it is: "base/" and "faq" give "base/webview/pages/faq.html", whose
    // part after the base is the path Page compares.
    list.push_back(Json{{"name", name},
                        {"ver", versions_.at(name)},
                        {"url", base_url + "webview/pages/" + name + ".html"}});
  }
  return list;
}

bool WebPages::SetVersion(const std::string& name, int version) {
  std::lock_guard lock(mutex_);
  auto it = versions_.find(name);
  // Unknown names are refused rather than added, so the key set stays that of kPageNames. The
  // version itself is not checked, and a lower number than before is accepted.
  if (it == versions_.end()) return false;
  it->second = version;
  return true;
}

// Paths are compared whole and with case: a leading slash or a query string left on the path gives
// none.
std::optional<std::string> WebPages::Page(const std::string& path) const {
  if (path == "webview/pages/agreement.html") return Document("Terms of Use", kAgreement);
  if (path == "webview/pages/privacy.html") return Document("Privacy Policy", kPrivacy);
  if (path == "webview/pages/faq.html") return Document("Help", kFaq);
  if (path == "webview/pages/shikin.html") return Document("Payment Notice", kShikin);
  if (path == "webview/pages/tokusyo.html") return Document("Commercial Transactions", kTokusyo);
  if (path == "webview/news/list.htm") return Document("News", kNews);
  if (path == "webview/errand/index.html") return Document("Errands", kErrand);
  // Two paths lead to the same page, and the answer is HTML in spite of the .json ending.
  if (path == "webview/helps/plays.json" || path == "content/webview/helps/plays.json") {
    return Document("Early Clear Bonus", kHelp);
  }
  return std::nullopt;
}

}  // namespace hlserver
