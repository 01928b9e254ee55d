// The in-app page view: reading pages with gumbo into blocks, links and their messages, and the
// view itself on the development server's real pages inside its popup frame.
#include "services/HtmlPage.h"
#include "services/PageWebView.h"
#include "services/WebView.h"
#include "services/WebViewController.h"
#include "title/ScreenFixture.h"

namespace hl::test {
namespace {

using Kind = HtmlBlock::Kind;

// Nearly every sort of block stands once in this page, and the result is compared in document
// order. The contents of style and script must leave no trace: a stray piece of text would show up
// as an extra block and break the count.
TEST(HtmlPage, BlocksOfAPage) {
  HtmlDocument d = HtmlPage::Parse(R"(<!DOCTYPE html><html><head><title> The  Title </title>
    <style>p { color: red }</style><script>document.write("no")</script></head><body>
    <h1>Heading   one</h1>
    <p>Some   text
       across lines<br>and a break.</p>
    <ul><li>First</li><li>Second <b>bold</b><ul><li>Inner</li></ul></li></ul>
    <ol start="3"><li>Three</li><li>Four</li></ol>
    <hr>
    <table><tr><th>Name</th><td>Rubies</td></tr><tr><th>A</th><th>B</th></tr></table>
    loose text
    </body></html>)");
  // Spaces at the ends go and inner runs shrink to one. The same holds for line breaks in the
  // source; only a br element puts a newline into the text.
  EXPECT_EQ(d.title, "The Title");
  // Level is the heading's rank or the depth of the list, so Inner, in a list within a list, has
  // 2. Number is 0 except in an ordered list, where start="3" gives 3 and then 4.
  struct Want {
    Kind kind;
    int level, number;
    const char* text;
  } want[] = {
      {Kind::Heading, 1, 0, "Heading one"},
      {Kind::Paragraph, 0, 0, "Some text across lines\nand a break."},
      {Kind::ListItem, 1, 0, "First"},
      {Kind::ListItem, 1, 0, "Second bold"},
      {Kind::ListItem, 2, 0, "Inner"},
      {Kind::ListItem, 1, 3, "Three"},
      {Kind::ListItem, 1, 4, "Four"},
      {Kind::Rule, 0, 0, ""},
      {Kind::TableRow, 0, 0, "Name  Rubies"},
      {Kind::TableRow, 0, 0, "A  B"},
      {Kind::Paragraph, 0, 0, "loose text"},
  };
  // Has to stop the test on a mismatch, since the loop uses the same index for both arrays.
  ASSERT_EQ(d.blocks.size(), std::size(want));
  for (size_t i = 0; i < d.blocks.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(d.blocks[i].kind, want[i].kind);
    EXPECT_EQ(d.blocks[i].level, want[i].level);
    EXPECT_EQ(d.blocks[i].number, want[i].number);
    EXPECT_EQ(d.blocks[i].text, want[i].text);
  }
  // The text of a block is plain, while rich keeps the bold tags for the label. The nested list is
  // not part of its parent item in either.
  EXPECT_EQ(d.blocks[3].rich, "Second <b>bold</b>");
  // The cells stay separate here, whereas the row's text joins them with two spaces.
  EXPECT_EQ(d.blocks[8].cells, (std::vector<std::string>{"Name", "Rubies"}));
  // One th is not enough: Name is a header cell but Rubies is not. The next row has two and
  // counts.
  EXPECT_FALSE(d.blocks[8].headerRow);
  EXPECT_TRUE(d.blocks[9].headerRow);
}

TEST(HtmlPage, LinksAndHostileMarkup) {
  HtmlDocument d = HtmlPage::Parse(
      "<p>Read <a href=\"faq.html\">the help</a> or <a href=\"heartline:close\">go back</a>.</p>"
      "<p><a href=\"heartline:inquiry\">Contact support</a></p>"
      "<p>a &lt;b&gt; tag and &lt;color=#ff0000&gt;markup&lt;/color&gt; stay text</p>"
      "<div><p>unclosed <b>bold <i>and more");
  // The div around the last paragraph adds no block of its own.
  ASSERT_EQ(d.blocks.size(), 4u);
  ASSERT_EQ(d.blocks[0].links.size(), 2u);
  EXPECT_EQ(d.blocks[0].links[0].text, "the help");
  // Links are kept as the page wrote them; turning them into full addresses is left to Resolve.
  EXPECT_EQ(d.blocks[0].links[0].href, "faq.html");
  EXPECT_EQ(d.blocks[0].links[1].href, "heartline:close");
  EXPECT_EQ(d.blocks[1].text, "Contact support");
  EXPECT_NE(d.blocks[1].rich.find(HtmlPage::kLinkColor), std::string::npos) << "links are marked";
  // Page text never becomes our label markup.
  EXPECT_EQ(d.blocks[2].text, "a <b> tag and <color=#ff0000>markup</color> stay text");
  // Tags are stripped first, so what remains is what a reader would see. A plain bold tag must not
  // be among it, although the block's text does contain one.
  EXPECT_EQ(TextMeasurer::StripTags(d.blocks[2].rich).find("<b>"), std::string::npos);
  // The opposite check: had the page's color text been taken as markup, StripTags would have
  // removed it. That it survives shows it is treated as characters.
  EXPECT_NE(TextMeasurer::StripTags(d.blocks[2].rich).find("color=#ff0000"), std::string::npos);
  // Elements left open end with the page, and their text is kept.
  EXPECT_EQ(d.blocks[3].text, "unclosed bold and more");
  // Nothing at all, or not HTML, is an empty page rather than a failure.
  EXPECT_TRUE(HtmlPage::Parse("").blocks.empty());
  // The length is given because the first byte is zero, which would otherwise end the string at
  // once.
  EXPECT_EQ(HtmlPage::Parse(std::string("\0\xff\xfe<<>>", 7)).blocks.size(), 1u);
}

// A message is recognised in any letter case, with or without slashes after the colon and with
// spaces around it. The word alone, without the scheme, gives an empty string, as does an ordinary
// address.
TEST(HtmlPage, MessagesAndAddresses) {
  struct Msg {
    const char* href;
    const char* message;
  } msgs[] = {{"heartline:close", "close"}, {"heartline:inquiry", "inquiry"}, {"HEARTLINE:close", "close"},
              {"heartline://close", "close"}, {" heartline:close ", "close"}, {"https://x/close", ""}, {"close", ""}};
  for (const Msg& m : msgs) EXPECT_EQ(HtmlPage::MessageOf(m.href), m.message) << m.href;

  // The query at the end matters: it must be dropped along with faq.html before a relative link is
  // added.
  const std::string base = "http://127.0.0.1:8080/webview/pages/faq.html?x=1";
  // A relative link starts from the folder of the base, so ../news/list.htm leaves pages and lands
  // in webview/news. Climbing above the top stops at the top, and a link starting with two slashes
  // borrows the base's scheme. An empty result stands for links the view has no address for:
  // script and file schemes, a bare section and an empty link.
  struct Url {
    const char* href;
    const char* resolved;
  } urls[] = {
      {"privacy.html", "http://127.0.0.1:8080/webview/pages/privacy.html"},
      {"../news/list.htm", "http://127.0.0.1:8080/webview/news/list.htm"},
      {"./a/./b/../c.html", "http://127.0.0.1:8080/webview/pages/a/c.html"},
      {"/webview/errand/index.html", "http://127.0.0.1:8080/webview/errand/index.html"},
      {"../../../../up.html", "http://127.0.0.1:8080/up.html"},
      {"page.html?q=1#top", "http://127.0.0.1:8080/webview/pages/page.html?q=1#top"},
      {"//other.example/p", "http://other.example/p"},
      {"https://other.example/", "https://other.example/"},
      {"mailto:support@heartline.example", "mailto:support@heartline.example"},
      {"javascript:alert(1)", ""},
      {"file:///etc/passwd", ""},
      {"#section", ""},
      {"", ""},
  };
  for (const Url& u : urls) EXPECT_EQ(HtmlPage::Resolve(base, u.href), u.resolved) << u.href;
}

class PageViewTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Must come after the base set-up, so that the view is built without a factory; PageOf counts
    // on getting a PageWebView.
    WebViewObject::SetFactory(nullptr);
  }
  static WebViewController* OpenView(const std::string& path) {
    // The path is joined directly to the server's address, so callers pass it without a leading
    // slash.
    WebViewController* c = WebViewController::Open(Server().Url() + path, "common_faq");
    EXPECT_NE(c, nullptr);
    return c;
  }
  // Gives null for a missing controller as well as for a view of another class.
  static PageWebView* PageOf(WebViewController* c) { return c ? dynamic_cast<PageWebView*>(c->webView.get()) : nullptr; }
  static bool ViewOpen() {
    // The view is a root node of the active scene. One that is already being destroyed counts as
    // closed, even if it is still listed.
    for (auto& root : SceneManager::GetActiveScene()->Roots())
      if (root->GetComponent<WebViewController>() && !root->IsDestroying()) return true;
    return false;
  }
};

TEST_F(PageViewTest, AServerPageFillsThePageRectangle) {
  WebViewController* c = OpenView("webview/pages/faq.html");
  PageWebView* page = PageOf(c);
  ASSERT_NE(page, nullptr);
  // Loading depends on the server, so the test waits for the state and not for a number of frames.
  ASSERT_TRUE(RunUntil([&] { return page->GetState() == PageWebView::State::Shown; }));
  Frames(3);
  EXPECT_EQ(page->Document().title, "Help");
  EXPECT_TRUE(page->GetVisibility());
  // The view covers exactly the layout's page rectangle.
  Rect want = c->webViewRect->WorldRect(), got = page->node()->WorldRect();
  EXPECT_NEAR(got.x, want.x, 1);
  EXPECT_NEAR(got.y, want.y, 1);
  EXPECT_NEAR(got.w, want.w, 1);
  EXPECT_NEAR(got.h, want.h, 1);
  const auto& m = page->GetMargins();
  Vec2 screen = Engine::Get().ScreenSize();
  EXPECT_NEAR(m.left, want.x, 1);
  EXPECT_NEAR(m.bottom, want.y, 1);
  // Margins are distances from the screen's edges, so the right one is what remains after the
  // rectangle's start and width. With a screen 1920 wide, a start of 100 and a width of 1700 would
  // leave 120.
  EXPECT_NEAR(m.right, screen.x - want.x - want.w, 1);
  EXPECT_NEAR(m.top, screen.y - want.y - want.h, 1);

  // The page's links: its inquiry link opens the support mail, its close link closes the view.
  size_t inquiry = 99, close = 99;
  for (size_t i = 0; i < page->Links().size(); ++i) {
    if (page->Links()[i].href == "heartline:inquiry") inquiry = i;
    if (page->Links()[i].href == "heartline:close" && close == 99) close = i;
  }
  ASSERT_NE(inquiry, 99u);
  ASSERT_NE(close, 99u);
  // The list of opened addresses may already hold entries, so only growth by one is expected.
  size_t mails = Platform::OpenedUrls().size();
  page->FollowLink(inquiry);
  ASSERT_EQ(Platform::OpenedUrls().size(), mails + 1);
  EXPECT_EQ(Platform::OpenedUrls().back(), AppManager::InquiryMailURL());
  // Writing to support must leave the page open, and the next step needs it: close is an index
  // into the same links.
  EXPECT_TRUE(ViewOpen());
  page->FollowLink(close);
  Frames(2);
  EXPECT_FALSE(ViewOpen()) << "the page's close link closes the view like its close button";
}

TEST_F(PageViewTest, LinksOpenInsideTheViewAndAMissingPageOffersToTryAgain) {
  WebViewController* c = OpenView("webview/pages/agreement.html");
  PageWebView* page = PageOf(c);
  ASSERT_TRUE(RunUntil([&] { return page->GetState() == PageWebView::State::Shown; }));
  // Loads into the view that is already open, so the failure replaces a page that was shown.
  page->LoadURL(Server().Url() + "webview/pages/no-such-page.html");
  ASSERT_TRUE(RunUntil([&] { return page->GetState() == PageWebView::State::Failed; }));
  Node* retry = page->node()->FindDeep("RetryButton");
  ASSERT_NE(retry, nullptr);
  // Finding the node is not enough, as a hidden button would be found too; it and its parents have
  // to be active.
  EXPECT_TRUE(retry->ActiveInHierarchy());
  EXPECT_TRUE(ViewOpen()) << "a failed page keeps its frame and close button";
  // A page message in the address itself goes to the game, not to the network.
  page->LoadURL("heartline:close");
  Frames(2);
  EXPECT_FALSE(ViewOpen());
}

TEST_F(PageViewTest, TheCloseButtonDestroysTheWholeView) {
  WebViewController* c = OpenView("webview/news/list.htm");
  ASSERT_NE(c, nullptr);
  // The page is not waited for: closing must work whether or not it has arrived.
  Frames(2);
  TapHandler(c->node(), "OnCloseButtonCliked");
  Frames(2);
  EXPECT_FALSE(ViewOpen());
}

// The width is chosen when the view opens, from the scene that is active then. Going from the
// scenario to home shows that 1440 is not carried over to the next view, which gets 1920.
TEST_F(PageViewTest, TheScenarioScreenHasANarrowerDesign) {
  // A bare canvas under the scenario's name is enough to go there.
  SceneManager::RegisterScene("ScenarioScene", [](Scene& scene) {
    scene.CreateRoot("ScenarioRoot")->AddComponent<Canvas>();
    return true;
  });
  struct Case {
    const char* scene;
    float width;
  } cases[] = {{"ScenarioScene", 1440}, {NetGameTest::kHome, 1920}};
  for (const Case& k : cases) {
    NetGameTest::GoTo(k.scene);
    // The recording view takes the place of the page view, so the test needs no answer from the
    // address it opens.
    WebViewObject::SetFactory([](Node* parent) { return parent->CreateChild("WebViewObject")->AddComponent<RecordingWebView>(); });
    WebViewController* c = WebViewController::Open("http://127.0.0.1:1/x.html", "common_faq");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->canvas->referenceResolution.x, k.width) << k.scene;
    EXPECT_EQ(c->gameArea->RectSize().x, k.width) << k.scene;
    c->OnCloseButtonCliked();
    // Lets the view go before the next scene is entered.
    Frames(2);
  }
  // The registration made above would otherwise serve the tests that follow.
  UseRealScene("ScenarioScene");
}

}  // namespace
}  // namespace hl::test
