/*
 * Turns an HTML page into a flat list of blocks the game can draw, and interprets the links found
 * in it. Parse builds a Gumbo tree and lets Reader walk it in document order; Reader fills one
 * open block at a time and files it whenever a block-level element starts or ends. Each block
 * carries its text twice, plain and with rich-text tags. Link targets are stored as the page wrote
 * them, and MessageOf and Resolve interpret such a target separately.
 */
#include "services/HtmlPage.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace hl {

namespace {

// Covers ASCII white space only. A no-break space is several bytes in UTF-8 and matches none of
// these, so it is kept as text.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string Collapse(const std::string& s) {
  std::string out;
  bool space = false;
  for (char c : s) {
    if (IsSpace(c)) {
      // A space is only remembered here and written before the next visible character, so leading
      // and trailing runs vanish: "  a \n b " becomes "a b".
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsSpace(s[b])) ++b;
  while (e > b && IsSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Trims spaces around every line break and at both ends.
std::string TidyLines(const std::string& s) {
  // Blank lines between lines of text survive, only those at the ends go: "\n a \n\n b " becomes
  // "a\n\nb".
  std::string out, line;
  auto flush = [&] {
    out += Trim(line);
    line.clear();
  };
  for (char c : s) {
    if (c == '\n') {
      flush();
      out += '\n';
    } else {
      line += c;
    }
  }
  flush();
  // No blank lines at the ends.
  size_t b = out.find_first_not_of('\n');
  if (b == std::string::npos) return "";
  size_t e = out.find_last_not_of('\n');
  return out.substr(b, e - b + 1);
}

// Elements that end the open block both before and after their content. Headings, lists, table
// parts and rules also break blocks but have their own handling in Element.
bool IsBlockContainer(GumboTag t) {
  switch (t) {
    case GUMBO_TAG_P: case GUMBO_TAG_DIV: case GUMBO_TAG_SECTION: case GUMBO_TAG_ARTICLE: case GUMBO_TAG_HEADER:
    case GUMBO_TAG_FOOTER: case GUMBO_TAG_MAIN: case GUMBO_TAG_NAV: case GUMBO_TAG_ASIDE: case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_FIGURE: case GUMBO_TAG_FIGCAPTION: case GUMBO_TAG_DL: case GUMBO_TAG_DT: case GUMBO_TAG_DD:
    case GUMBO_TAG_ADDRESS: case GUMBO_TAG_PRE: case GUMBO_TAG_CENTER: case GUMBO_TAG_FORM: case GUMBO_TAG_FIELDSET:
    case GUMBO_TAG_BODY: case GUMBO_TAG_HTML: case GUMBO_TAG_CAPTION: case GUMBO_TAG_DETAILS: case GUMBO_TAG_SUMMARY:
      return true;
    default:
      return false;
  }
}

// These elements are dropped with everything inside them. HEAD is listed too, but Element reads
// the title from it before asking here.
bool IsSkipped(GumboTag t) {
  switch (t) {
    case GUMBO_TAG_HEAD: case GUMBO_TAG_SCRIPT: case GUMBO_TAG_STYLE: case GUMBO_TAG_TEMPLATE: case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_IFRAME: case GUMBO_TAG_OBJECT: case GUMBO_TAG_EMBED: case GUMBO_TAG_SVG: case GUMBO_TAG_MATH:
    case GUMBO_TAG_SELECT: case GUMBO_TAG_TEXTAREA: case GUMBO_TAG_BUTTON: case GUMBO_TAG_INPUT:
      return true;
    default:
      return false;
  }
}

// Zero means "not a heading", so Element uses the result both as the test and as the level.
int HeadingLevel(GumboTag t) {
  switch (t) {
    case GUMBO_TAG_H1: return 1;
    case GUMBO_TAG_H2: return 2;
    case GUMBO_TAG_H3: return 3;
    case GUMBO_TAG_H4: return 4;
    case GUMBO_TAG_H5: return 5;
    case GUMBO_TAG_H6: return 6;
    default: return 0;
  }
}

// An absent attribute and an empty one both give "", so callers cannot tell them apart.
std::string Attribute(const GumboElement& e, const char* name) {
  const GumboAttribute* a = gumbo_get_attribute(&e.attributes, name);
  return a && a->value ? a->value : "";
}

// Holds the walk's state: the open block, the stack of enclosing lists and the depth of
// preformatted elements. While inBlock_ is false, cur_ holds nothing to be kept; Open starts a
// block and Flush files it.
class Reader {
 public:
  HtmlDocument doc;

  // White-space nodes are passed on because one may be the only gap between two words, as between
  // two bold words. Comments fall to the default and are ignored.
  void Walk(const GumboNode* n) {
    switch (n->type) {
      case GUMBO_NODE_DOCUMENT:
        for (unsigned i = 0; i < n->v.document.children.length; ++i)
          Walk(static_cast<const GumboNode*>(n->v.document.children.data[i]));
        return;
      case GUMBO_NODE_TEXT:
      case GUMBO_NODE_CDATA:
      case GUMBO_NODE_WHITESPACE:
        AppendText(n->v.text.text ? n->v.text.text : "");
        return;
      case GUMBO_NODE_ELEMENT:
      case GUMBO_NODE_TEMPLATE:
        Element(n->v.element);
        return;
      default:
        return;
    }
  }

  void Finish() { Flush(); }

 private:
  // The counter holds the last number given out, so an item raises it before using it.
  struct ListContext {
    bool ordered = false;
    int counter = 0;
  };

  void Children(const GumboElement& e) {
    for (unsigned i = 0; i < e.children.length; ++i) Walk(static_cast<const GumboNode*>(e.children.data[i]));
  }

  void Element(const GumboElement& e) {
    GumboTag t = e.tag;
    if (t == GUMBO_TAG_HEAD) {
      // Only the title is read from the head.
      for (unsigned i = 0; i < e.children.length; ++i) {
        auto* c = static_cast<const GumboNode*>(e.children.data[i]);
        if (c->type == GUMBO_NODE_ELEMENT && c->v.element.tag == GUMBO_TAG_TITLE) doc.title = Trim(Collapse(TextOf(c)));
      }
      return;
    }
    if (t == GUMBO_TAG_TITLE) return;  // a title outside the head is not page text
    if (IsSkipped(t)) return;
    if (int level = HeadingLevel(t)) {
      Open(HtmlBlock::Kind::Heading, level);
      Children(e);
      Flush();
      return;
    }
    switch (t) {
      case GUMBO_TAG_BR:
        // Spaces before the break are removed here, and AppendText drops those after it because it
        // sees '\n' as the last character.
        if (!inBlock_) Open(HtmlBlock::Kind::Paragraph, 0);
        while (!cur_.text.empty() && cur_.text.back() == ' ') cur_.text.pop_back();
        while (!cur_.rich.empty() && cur_.rich.back() == ' ') cur_.rich.pop_back();
        cur_.text += '\n';
        cur_.rich += '\n';
        return;
      case GUMBO_TAG_HR:
        // A rule has no text to collect, so it is filed directly instead of through Open and
        // Flush.
        Flush();
        doc.blocks.emplace_back();
        doc.blocks.back().kind = HtmlBlock::Kind::Rule;
        return;
      case GUMBO_TAG_UL:
      case GUMBO_TAG_OL: {
        // Ends the outer item, so a nested list's items follow it as blocks of their own. With
        // "a", a nested list and then "c" in item 1 of an ordered list, "a" gets number 1 and "c"
        // becomes a further list item at the same depth with number 0.
        Flush();
        lists_.push_back({t == GUMBO_TAG_OL, 0});
        if (t == GUMBO_TAG_OL) {
          std::string start = Attribute(e, "start");
          // At most five digits are accepted, so stoi cannot overflow; anything else, such as
          // "-3", leaves the list counting from 1. A start of 5 sets the counter to 4, and the
          // first item makes it 5.
          if (!start.empty() && start.size() < 6 && std::all_of(start.begin(), start.end(), ::isdigit))
            lists_.back().counter = std::stoi(start) - 1;
        }
        Children(e);
        Flush();
        lists_.pop_back();
        return;
      }
      case GUMBO_TAG_LI: {
        Flush();
        // An item outside any list is still shown, at depth 1 and without a number.
        int depth = std::max(1, static_cast<int>(lists_.size()));
        int number = 0;
        if (!lists_.empty() && lists_.back().ordered) number = ++lists_.back().counter;
        Open(HtmlBlock::Kind::ListItem, depth, number);
        Children(e);
        Flush();
        return;
      }
      case GUMBO_TAG_TABLE:
      case GUMBO_TAG_THEAD:
      case GUMBO_TAG_TBODY:
      case GUMBO_TAG_TFOOT:
        Flush();
        Children(e);
        Flush();
        return;
      case GUMBO_TAG_TR: {
        Flush();
        Open(HtmlBlock::Kind::TableRow, 0);
        // Assumed a header until a TD appears, so a row counts as one only if all its cells are
        // TH. A row without cells is reset below.
        cur_.headerRow = true;
        bool anyCell = false;
        for (unsigned i = 0; i < e.children.length; ++i) {
          auto* c = static_cast<const GumboNode*>(e.children.data[i]);
          if (c->type != GUMBO_NODE_ELEMENT) continue;
          GumboTag ct = c->v.element.tag;
          if (ct != GUMBO_TAG_TD && ct != GUMBO_TAG_TH) continue;
          anyCell = true;
          if (ct == GUMBO_TAG_TD) cur_.headerRow = false;
          if (!cur_.cells.empty()) {
            cur_.text += "  ";
            cur_.rich += "  ";
          }
          // Taken after the separator, so the text from here on is this cell alone. Plain cells
          // "Name" and "Age" give the text "Name  Age" and two entries in cells.
          size_t at = cur_.text.size();
          if (ct == GUMBO_TAG_TH) cur_.rich += "<b>";
          Children(c->v.element);
          if (ct == GUMBO_TAG_TH) cur_.rich += "</b>";
          cur_.cells.push_back(TidyLines(cur_.text.substr(at)));
        }
        if (!anyCell) cur_.headerRow = false;
        Flush();
        return;
      }
      case GUMBO_TAG_A: {
        std::string href = Attribute(e, "href");
        if (!inBlock_) Open(HtmlBlock::Kind::Paragraph, 0);
        size_t at = cur_.text.size();
        // Tags go straight into rich, past AppendText, because its escaping would turn them into
        // visible text. The plain text gets none.
        cur_.rich += std::string("<color=") + HtmlPage::kLinkColor + "><b>";
        Children(e);
        cur_.rich += "</b></color>";
        std::string shown = TidyLines(cur_.text.substr(at));
        // A link with no visible text, such as one around a picture without alt, is listed under
        // its address.
        if (!href.empty()) cur_.links.push_back({shown.empty() ? href : shown, href});
        return;
      }
      case GUMBO_TAG_STRONG:
      case GUMBO_TAG_B:
        if (!inBlock_) Open(HtmlBlock::Kind::Paragraph, 0);
        cur_.rich += "<b>";
        Children(e);
        cur_.rich += "</b>";
        return;
      // The alt text stands in for the picture, and a picture without one leaves no trace.
      case GUMBO_TAG_IMG: {
        std::string alt = Trim(Collapse(Attribute(e, "alt")));
        if (!alt.empty()) AppendText(alt);
        return;
      }
      default:
        break;
    }
    if (IsBlockContainer(t)) {
      Flush();
      bool pre = t == GUMBO_TAG_PRE;
      // A count rather than a flag, so leaving a nested PRE does not end the outer one.
      if (pre) ++pre_;
      Children(e);
      if (pre) --pre_;
      Flush();
      return;
    }
    // Any other element is inline: its text runs on.
    Children(e);
  }

  // Reads a subtree's raw text without touching the open block, which the title needs since it
  // must not become page text.
  static std::string TextOf(const GumboNode* n) {
    if (!n) return "";
    if (n->type == GUMBO_NODE_TEXT || n->type == GUMBO_NODE_WHITESPACE || n->type == GUMBO_NODE_CDATA)
      return n->v.text.text ? n->v.text.text : "";
    if (n->type != GUMBO_NODE_ELEMENT) return "";
    std::string out;
    for (unsigned i = 0; i < n->v.element.children.length; ++i)
      out += TextOf(static_cast<const GumboNode*>(n->v.element.children.data[i]));
    return out;
  }

  void Open(HtmlBlock::Kind kind, int level, int number = 0) {
    // Files the block in progress first, because the next line overwrites cur_.
    Flush();
    cur_ = HtmlBlock{};
    cur_.kind = kind;
    cur_.level = level;
    cur_.number = number;
    inBlock_ = true;
  }

  void AppendText(const std::string& raw) {
    if (raw.empty()) return;
    if (!inBlock_) {
      // White space between block elements must not open a block of its own.
      if (std::all_of(raw.begin(), raw.end(), IsSpace)) return;
      Open(lists_.empty() ? HtmlBlock::Kind::Paragraph : HtmlBlock::Kind::ListItem,
           lists_.empty() ? 0 : static_cast<int>(lists_.size()));
    }
    // Inside PRE, line breaks and runs of spaces within a line are kept, not collapsed.
    if (pre_ > 0) {
      cur_.text += raw;
      cur_.rich += HtmlPage::EscapeMarkup(raw);
      return;
    }
    std::string piece;
    for (char c : raw) {
      if (IsSpace(c)) {
        // Looks back into the block when the piece is still empty, so spaces collapse across
        // elements too: "a " followed by " b" gives "a b". An empty block counts as ending in
        // '\n', which drops leading space.
        char last = !piece.empty() ? piece.back() : (!cur_.text.empty() ? cur_.text.back() : '\n');
        if (last != ' ' && last != '\n') piece += ' ';
        continue;
      }
      piece += c;
    }
    cur_.text += piece;
    cur_.rich += HtmlPage::EscapeMarkup(piece);
  }

  // Does nothing without an open block, so callers may flush freely at both ends of an element.
  // Blocks left with no text after tidying are not filed.
  void Flush() {
    if (!inBlock_) return;
    inBlock_ = false;
    cur_.text = TidyLines(cur_.text);
    cur_.rich = TidyLines(cur_.rich);
    if (cur_.text.empty() && cur_.kind != HtmlBlock::Kind::Rule) return;
    doc.blocks.push_back(std::move(cur_));
    cur_ = HtmlBlock{};
  }

  HtmlBlock cur_;
  bool inBlock_ = false;
  int pre_ = 0;
  std::vector<ListContext> lists_;
};

std::string Lower(std::string s) {
  // The cast matters: tolower is undefined for negative values, which bytes of UTF-8 text can be
  // where char is signed.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

HtmlDocument HtmlPage::Parse(const std::string& html) {
  GumboOutput* out = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
  Reader reader;
  if (out) {
    reader.Walk(out->document);
    // Files a block still open at the end of the walk.
    reader.Finish();
    // Only now may the tree go, since Reader reads strings that belong to it; what it keeps are
    // copies. If parsing gives no tree, the document is empty.
    gumbo_destroy_output(&kGumboDefaultOptions, out);
  }
  return std::move(reader.doc);
}

std::string HtmlPage::MessageOf(const std::string& href) {
  static const std::string scheme = "heartline:";
  std::string h = Trim(href);
  if (h.size() < scheme.size() || Lower(h.substr(0, scheme.size())) != scheme) return "";
  std::string message = h.substr(scheme.size());
  while (!message.empty() && message.front() == '/') message.erase(message.begin());
  return message;
}

// Makes a link absolute, or returns "" for one that is not to be opened. For a base path
// "/docs/a/x.html", "../y.html?z=1" joins to "/docs/a/../y.html?z=1" and comes out as
// "/docs/y.html?z=1" on the base's host.
std::string HtmlPage::Resolve(const std::string& base, const std::string& hrefIn) {
  std::string href = Trim(hrefIn);
  if (href.empty() || href[0] == '#') return "";
  // A scheme is letters, digits, "+", "-", "." before the first ":" (and before any "/").
  size_t colon = href.find(':');
  size_t slash = href.find('/');
  // A colon after a slash belongs to the path, so "a/b:c" is relative.
  if (colon != std::string::npos && (slash == std::string::npos || colon < slash) && colon > 0) {
    std::string scheme = Lower(href.substr(0, colon));
    // Only these schemes pass. A "heartline:" link gives "" here, so it has to be recognised
    // through MessageOf.
    if (scheme == "http" || scheme == "https" || scheme == "mailto") return href;
    return "";
  }
  // The base's parts: scheme://host, then the path.
  size_t hostStart = base.find("://");
  if (hostStart == std::string::npos) return "";
  size_t pathStart = base.find('/', hostStart + 3);
  std::string origin = pathStart == std::string::npos ? base : base.substr(0, pathStart);
  std::string path = pathStart == std::string::npos ? "/" : base.substr(pathStart);
  // The query is cut off because a '/' in it would mislead the search for the last directory
  // below.
  path = path.substr(0, path.find_first_of("?#"));
  // Such a link names its own host and borrows only the scheme with its colon. It must be tested
  // before the single '/', which would take it for a path.
  if (href.rfind("//", 0) == 0) return base.substr(0, hostStart + 1) + href;
  std::string joined;
  if (href[0] == '/') {
    joined = href;
  } else {
    // Keeps the base path up to its last '/', so the page's own name is replaced.
    joined = path.substr(0, path.rfind('/') + 1) + href;
  }
  // Resolve "." and ".." segments of the path (not of the query).
  size_t q = joined.find_first_of("?#");
  std::string tail = q == std::string::npos ? "" : joined.substr(q);
  std::string p = q == std::string::npos ? joined : joined.substr(0, q);
  std::vector<std::string> parts;
  size_t i = 1;  // p starts with "/"
  // The "<=" lets a trailing slash yield one last empty segment, so "/a/" stays "/a/" and does not
  // become "/a".
  while (i <= p.size()) {
    size_t j = std::min(p.find('/', i), p.size());
    std::string seg = p.substr(i, j - i);
    bool last = j == p.size();
    if (seg == "..") {
      // At the root there is nothing to remove, so "/../x" becomes "/x".
      if (!parts.empty()) parts.pop_back();
      // A path that ends in ".." names a directory and keeps its slash: "/a/b/.." becomes "/a/".
      if (last) parts.push_back("");
    } else if (seg == ".") {
      if (last) parts.push_back("");
    } else {
      parts.push_back(seg);
    }
    i = j + 1;
  }
  std::string out;
  for (auto& s : parts) {
    out += '/';
    out += s;
  }
  if (out.empty()) out.push_back('/');
  return origin + out + tail;
}

// Meant for the rich text only: the result differs from the input wherever a '<' occurs, so it is
// unfit for comparing or for link targets.
std::string HtmlPage::EscapeMarkup(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '<') out += "\u200B";  // a zero-width space: "<b>" in a page stays text
  }
  return out;
}

}  // namespace hl
