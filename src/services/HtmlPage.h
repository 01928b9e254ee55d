#pragma once
// A web page read into the few kinds of blocks the in-app page view draws: headings, paragraphs,
// list items, table rows and rules, each with its text (rich text of our own label markup) and its
// links. The HTML is parsed by gumbo, so broken or hostile markup gives a page, never a crash.
#include <string>
#include <vector>

namespace hl {

struct HtmlLink {
  std::string text;  // what the link shows
  std::string href;  // as written in the page
};

struct HtmlBlock {
  enum class Kind { Heading, Paragraph, ListItem, TableRow, Rule };
  Kind kind = Kind::Paragraph;
  int level = 0;        // Heading: 1..6; ListItem: nesting depth from 1
  int number = 0;       // ListItem of an ordered list: its number (1-based); 0 in a bulleted list
  std::string text;     // the visible text, whitespace collapsed, lines split by "\n"
  std::string rich;     // the same with <b> and <color=...> marks for strong text and links
  std::vector<std::string> cells;  // TableRow: the plain text of each cell
  bool headerRow = false;          // TableRow: made of header cells only
  std::vector<HtmlLink> links;
};

struct HtmlDocument {
  std::string title;  // <title>, whitespace collapsed
  std::vector<HtmlBlock> blocks;
};

class HtmlPage {
 public:
  // The colour links are marked with in `rich`.
  static constexpr const char* kLinkColor = "#c2185b";

  static HtmlDocument Parse(const std::string& html);

  // The page message a link sends to the game ("heartline:close" -> "close"), or "" for an ordinary link.
  static std::string MessageOf(const std::string& href);
  // An absolute URL for `href` on the page at `base` ("" when it cannot be made: an empty href, a
  // fragment-only link, or an unknown scheme such as "javascript:").
  static std::string Resolve(const std::string& base, const std::string& href);
  // Text shown through the label markup as it stands: "<" is kept from starting one of our tags.
  static std::string EscapeMarkup(const std::string& text);
};

}  // namespace hl
