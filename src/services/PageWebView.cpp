/*
 * Loads a web page, turns it into blocks and lays those out as nodes in a scrolling area, one
 * frame step at a time. LoadURL starts a request, Update polls it and parses the reply, and
 * LateUpdate builds the nodes once the view has a real width, building them again whenever that
 * width changes. Each link put on the page is kept in links_, and its button carries the index
 * there as text, which comes back through a named handler to FollowLink. From there a link posts a
 * message, opens a mail address or starts the next load. The state and the last built width decide
 * what a frame does, so a load has to reset both.
 */
#include "services/PageWebView.h"

#include <algorithm>

#include "core/AppManager.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/net/WebRequest.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Signal.h"
#include "engine/ui/Text.h"
#include "ui/UiSprites.h"

namespace hl {

namespace {

// The house style of a page (see the content tools' style rules).
constexpr const char* kPlum = "#4a2640";
constexpr const char* kPlumMid = "#7a4468";
constexpr const char* kRoseDeep = "#c9587a";
constexpr const char* kRose = "#e88098";
// Build takes this off twice to get the text width: a viewport 700 wide leaves 628.
constexpr float kPadding = 36;     // inside the page, each side
constexpr float kBodySize = 30;
// Awake registers this name and MakeLink puts it on each link button; the two must agree or taps
// reach nothing.
constexpr const char* kLinkHandler = "OnPageLinkClicked";

Color ColorOf(const std::string& hex) {
  Color c = Color::Black();
  Color::Parse(hex, c);
  return c;
}

// Lets the layout code count y downwards from the parent's top edge, while the engine counts
// upwards: y = 30 becomes an anchored position of -30.
void PlaceTopLeft(Node* n, float x, float y, float w, float h) {
  n->anchorMin = n->anchorMax = {0, 1};
  n->pivot = {0, 1};
  n->anchoredPosition = {x, -y};
  n->sizeDelta = {w, h};
}

Node* AddBox(Node* parent, const std::string& name, float x, float y, float w, float h) {
  Node* n = parent->CreateChild(name);
  PlaceTopLeft(n, x, y, w, h);
  return n;
}

}  // namespace

// --- factory ---

namespace {
// A static inside a function is made on first use, so a factory can be set from another file's
// static initialiser without depending on initialisation order.
WebViewObject::Factory& FactorySlot() {
  static WebViewObject::Factory factory;
  return factory;
}
}  // namespace

// A factory that was set takes over completely, and its result is returned as it is. With an empty
// one the built-in page view is made on a new child node.
WebViewObject* WebViewObject::Create(Node* parent) {
  if (!parent) return nullptr;
  if (FactorySlot()) return FactorySlot()(parent);
  Node* n = parent->CreateChild("WebViewObject");
  return n->AddComponent<PageWebView>();
}

void WebViewObject::SetFactory(Factory factory) { FactorySlot() = std::move(factory); }

// --- life ---

void PageWebView::Awake() {
  Node* n = node();
  n->SetActive(false);  // shown by SetVisibility
  UiSprites::Hold(this);
  auto* back = n->AddComponent<Image>();
  back->color = Color::White();
  UiSprites::LoadInto(this, back, "gene_panel.png", 40, 40, 40, 40);

  viewport_ = n->CreateChild("Viewport");
  viewport_->SetStretch(10, 14, 10, 14);
  auto* catcher = viewport_->AddComponent<Image>();
  catcher->color = Color::Clear();  // takes drags and the wheel anywhere on the page
  viewport_->AddComponent<RectMask2D>();
  content_ = viewport_->CreateChild("Content");
  // Anchored along the viewport's top edge with the pivot at the top, the content keeps the
  // viewport's width and grows downwards when Build sets its height.
  content_->anchorMin = {0, 1};
  content_->anchorMax = {1, 1};
  content_->pivot = {0.5f, 1};
  content_->sizeDelta = {0, 0};
  scroll_ = viewport_->AddComponent<ScrollRect>();
  scroll_->content = content_;
  scroll_->viewport = viewport_;
  scroll_->horizontal = false;
  scroll_->vertical = true;

  // A thin bar on the right tells how much of the page there is and where the reader is.
  scrollTrack_ = n->CreateChild("ScrollBar");
  scrollTrack_->anchorMin = {1, 0};
  scrollTrack_->anchorMax = {1, 1};
  scrollTrack_->pivot = {1, 0.5f};
  scrollTrack_->anchoredPosition = {-14, 0};
  scrollTrack_->sizeDelta = {16, -56};
  auto* track = scrollTrack_->AddComponent<Image>();
  // The bar is a display and takes no touches of its own.
  track->raycastTarget = false;
  UiSprites::LoadInto(this, track, "gene_scrollbar_off.png", 0, 11, 0, 11);
  scrollHandle_ = scrollTrack_->CreateChild("Handle");
  scrollHandle_->anchorMin = scrollHandle_->anchorMax = {0.5f, 1};
  scrollHandle_->pivot = {0.5f, 1};
  scrollHandle_->sizeDelta = {16, 64};
  auto* handle = scrollHandle_->AddComponent<Image>();
  handle->raycastTarget = false;
  UiSprites::LoadInto(this, handle, "gene_scrollbar_on.png", 0, 11, 0, 11);
  scrollTrack_->SetActive(false);

  status_ = n->CreateChild("Status");
  status_->SetStretch(60, 60, 60, 60);
  Node* label = status_->CreateChild("Text");
  label->anchorMin = {0, 0.5f};
  label->anchorMax = {1, 0.5f};
  label->pivot = {0.5f, 0};
  label->anchoredPosition = {0, 10};
  label->sizeDelta = {0, 120};
  statusText_ = label->AddComponent<Text>();
  statusText_->style.fontSize = 32;
  statusText_->style.color = ColorOf(kPlumMid);
  statusText_->style.alignment = TextAnchor::LowerCenter;
  retryButton_ = status_->CreateChild("RetryButton");
  retryButton_->anchorMin = retryButton_->anchorMax = {0.5f, 0.5f};
  retryButton_->pivot = {0.5f, 1};
  retryButton_->anchoredPosition = {0, -20};
  retryButton_->sizeDelta = {320, 92};
  auto* face = retryButton_->AddComponent<Image>();
  UiSprites::LoadInto(this, face, "gene_btn_pink.png", 48, 42, 48, 42);
  auto* retry = retryButton_->AddComponent<Button>();
  retry->onClick.AddNamed(NamedHandler{"OnPageRetryClicked", "", false});
  Node* retryLabel = retryButton_->CreateChild("Text");
  retryLabel->SetStretch(20, 6, 20, 10);
  auto* rt = retryLabel->AddComponent<Text>();
  rt->textKey = "webView_retry";
  rt->text = AppManager::GetLocalizeText("webView_retry");
  rt->style.fontSize = 34;
  rt->style.bold = true;
  rt->style.color = ColorOf("#fffbf6");
  rt->style.outlineColor = ColorOf(kRoseDeep);
  rt->style.outlineWidth = 2;
  rt->style.alignment = TextAnchor::MiddleCenter;
  rt->style.wrap = false;
  status_->SetActive(false);

  // The argument is the index MakeLink wrote. Text without a leading number leaves end at the
  // start and is ignored; a number past the list is turned away by FollowLink.
  RegisterHandler(kLinkHandler, [this](const std::string& arg) {
    char* end = nullptr;
    unsigned long i = std::strtoul(arg.c_str(), &end, 10);
    if (end != arg.c_str()) FollowLink(i);
  });
  RegisterHandler("OnPageRetryClicked", [this] {
    if (!url_.empty()) LoadURL(url_);
  });
}

// Drops a load still under way and clears the node pointers, which the null checks in LateUpdate,
// ShowStatus, ClearContent and UpdateScrollBar rely on.
void PageWebView::OnDestroy() {
  if (request_) request_->Abort();
  request_.reset();
  UiSprites::ReleaseWithLast(this);
  viewport_ = content_ = status_ = retryButton_ = scrollTrack_ = scrollHandle_ = nullptr;
  scroll_ = nullptr;
  statusText_ = nullptr;
}

// --- the plug-in's operations ---

void PageWebView::LoadURL(const std::string& url) {
  // Tested before anything is touched: "heartline:close" posts "close" and leaves the present
  // page, its address and any running request as they were.
  std::string message = HtmlPage::MessageOf(url);
  if (!message.empty()) {
    PostMessage(message);
    return;
  }
  // The earlier request must go first, or two loads would compete for one view.
  if (request_) request_->Abort();
  // Kept even if the load fails, because the retry button loads it again and relative links are
  // resolved against it.
  url_ = url;
  ClearContent();
  request_ = WebRequest::Get(url);
  request_->SetConnectTimeout(loadTimeout);
  request_->SetStallTimeout(loadTimeout);
  request_->Send();
  waited_ = 0;
  state_ = State::Loading;
  ShowStatus("common_loading", false);
}

void PageWebView::SetMargins(int left, int top, int right, int bottom) {
  // The base class takes the values and ApplyMargins reads them back from margins_, so the view
  // moves at once and not at the next LateUpdate.
  WebViewObject::SetMargins(left, top, right, bottom);
  ApplyMargins();
}

void PageWebView::SetVisibility(bool visible) { node()->SetActive(visible); }

bool PageWebView::GetVisibility() const { return node()->ActiveSelf(); }

void PageWebView::FollowLink(size_t index) {
  if (index >= links_.size()) return;
  const std::string href = links_[index].href;  // a copy: loading clears the list
  std::string message = HtmlPage::MessageOf(href);
  if (!message.empty()) {
    PostMessage(message);
    return;
  }
  // An empty target, as for a link to a fragment of the same page, leaves the page as it is.
  std::string target = HtmlPage::Resolve(url_, href);
  if (target.empty()) return;
  if (target.rfind("mailto:", 0) == 0) {
    Platform::OpenURL(target);
    return;
  }
  LoadURL(target);
}

// --- per frame ---

void PageWebView::Update(float dt) {
  // No request means nothing is loading, which is also the case after a success or a failure, so
  // each reply is handled once.
  if (!request_) return;
  // Counts the whole load from LoadURL on; arriving data does not set it back.
  waited_ += dt;
  if (!request_->IsDone()) {
    // The page is never allowed to hang the view: after the timeout it offers to try again.
    if (waited_ > loadTimeout + 5) {
      request_->Abort();
      request_.reset();
      state_ = State::Failed;
      ShowStatus("webView_loadError", true);
    }
    return;
  }
  // Moving the pointer out empties request_, so the next frame returns early, while the local one
  // keeps the reply alive until it is parsed.
  std::shared_ptr<WebRequest> done = std::move(request_);
  long code = done->ResponseCode();
  // A finished transfer is not enough: a 404 that comes with a body of its own also ends in the
  // error status, since codes 200 to 299 alone count as a page.
  if (done->GetResult() != WebRequest::Result::Success || code < 200 || code >= 300) {
    state_ = State::Failed;
    ShowStatus("webView_loadError", true);
    return;
  }
  document_ = HtmlPage::Parse(done->Text());
  state_ = State::Shown;
  status_->SetActive(false);
  builtWidth_ = -1;  // built in LateUpdate, once the rectangle is final
}

void PageWebView::LateUpdate(float) {
  // Comes first because the viewport's width follows from it, and runs each frame so that a
  // changed screen or parent is picked up.
  ApplyMargins();
  if (state_ != State::Shown || !viewport_) return;
  float width = viewport_->RectSize().x;
  // The -1 left by a new page differs from any real width, so it forces a build. After a build at
  // 700, a width of 700.3 changes nothing and 701 lays the page out again.
  if (width > 0 && std::abs(width - builtWidth_) > 0.5f) Build();
  UpdateScrollBar();
}

void PageWebView::UpdateScrollBar() {
  if (!scrollTrack_ || !scroll_) return;
  float view = viewport_->RectSize().y;
  float page = content_->RectSize().y;
  // The extra unit keeps the bar from appearing through rounding, and a page that passes the test
  // is longer than zero, so the division below is sound.
  bool longer = state_ == State::Shown && page > view + 1;
  scrollTrack_->SetActive(longer);
  if (!longer) return;
  float track = scrollTrack_->RectSize().y;
  // The handle is to the track as the view is to the page. With a track of 972, a view of 1000 and
  // a page of 4000 it is 243 high; halfway down it sits at -(972 - 243) * 0.5 = -364.5. Very long
  // pages stop at 64 so that the handle stays visible.
  float h = std::max(64.f, track * view / page);
  float down = 1 - std::clamp(scroll_->NormalizedPosition().y, 0.f, 1.f);  // 0 at the top
  scrollHandle_->sizeDelta = {16, h};
  scrollHandle_->anchoredPosition = {0, -(track - h) * down};
}

// --- layout ---

void PageWebView::ApplyMargins() {
  Node* n = node();
  Node* parent = n->Parent();
  if (!parent) return;
  Vec2 screen = Engine::Get().ScreenSize();
  // The margins give a rectangle of screen pixels; bring it into the parent's units.
  Vec2 a{static_cast<float>(margins_.left), static_cast<float>(margins_.bottom)};
  // The y axis points up, so the top margin is taken off the height. On a 1080 by 1920 screen,
  // margins of 40 left and right, 200 top and 100 bottom give corners (40, 100) and (1040, 1720).
  Vec2 b{screen.x - static_cast<float>(margins_.right), screen.y - static_cast<float>(margins_.top)};
  // Margins that leave no area keep the previous placement.
  if (b.x <= a.x || b.y <= a.y) return;
  Transform2D p = parent->WorldTransform();
  Vec2 la = p.Inverse(a), lb = p.Inverse(b);
  Vec2 size{std::abs(lb.x - la.x), std::abs(lb.y - la.y)};
  Vec2 centre{(la.x + lb.x) / 2, (la.y + lb.y) / 2};
  n->anchorMin = n->anchorMax = {0.5f, 0.5f};
  n->pivot = {0.5f, 0.5f};
  n->SetSize(size);
  // Moves the node by the distance still missing, which saves working out the anchor's place in
  // the parent. Anchors, pivot and size must be set before, since LocalPosition is read here as
  // the node's centre; once in place the shift is zero.
  n->anchoredPosition = n->anchoredPosition + (centre - n->LocalPosition());
}

void PageWebView::ShowStatus(const std::string& key, bool retry) {
  if (!status_) return;
  status_->SetActive(true);
  statusText_->textKey = key;
  statusText_->text = AppManager::GetLocalizeText(key);
  retryButton_->SetActive(retry);
}

// Empties the view before a load. Resetting the position here is what makes a new page start at
// the top, as Build keeps whatever position it finds.
void PageWebView::ClearContent() {
  links_.clear();
  document_ = HtmlDocument{};
  builtWidth_ = -1;
  if (!content_) return;
  for (auto& ch : content_->Children()) ch->Destroy();
  content_->anchoredPosition = {0, 0};
  if (scroll_) scroll_->StopMovement();
  if (scrollTrack_) scrollTrack_->SetActive(false);
}

void PageWebView::Build() {
  // A rebuild after a width change stays near where the reader was.
  float keep = content_->anchoredPosition.y;
  for (auto& ch : content_->Children()) ch->Destroy();
  // Must be emptied before the blocks are added, because AddBlock hands out indices from the
  // list's current size.
  links_.clear();
  float width = viewport_->RectSize().x;
  builtWidth_ = width;
  float inner = std::max(100.f, width - 2 * kPadding);
  // Starts at 30, just under kPadding, which is how AddBlock recognises a heading at the very top
  // of the page.
  float y = kPadding - 6;
  for (size_t i = 0; i < document_.blocks.size(); ++i) y = AddBlock(document_.blocks[i], y, inner);
  content_->sizeDelta = {0, y + kPadding};
  content_->anchoredPosition = {0, keep};
}

Node* PageWebView::AddLabel(Node* parent, const std::string& rich, int fontSize, const std::string& color, bool bold,
                            float x, float y, float width, float& height) {
  Node* n = parent->CreateChild("Text");
  auto* t = n->AddComponent<Text>();
  t->text = rich;
  t->style.fontSize = fontSize;
  t->style.color = ColorOf(color);
  t->style.bold = bold;
  t->style.lineSpacing = 1.2f;
  t->style.wrap = true;
  // Measured after the style is complete, since size, weight, spacing and wrapping all change the
  // result. The lower bound gives an empty text a line's height too, 39 at size 30.
  height = std::max(static_cast<float>(fontSize) * 1.3f, t->PreferredSize(width).y);
  PlaceTopLeft(n, x, y, width, height);
  return n;
}

// Expects the node's Image to be there already, since its colour decides how a press is shown.
void PageWebView::MakeLink(Node* n, size_t linkIndex) {
  auto* b = n->AddComponent<Button>();
  // The button tints its picture a little darker while pressed. A clear catcher over a text
  // becomes a light blush while pressed and is invisible otherwise.
  Image* face = n->GetComponent<Image>();
  if (face && face->color.a <= 0) {
    // The button's colour multiplies this one: alpha 0.16 times 0 is invisible at rest, times 1 it
    // is the blush.
    face->color = Color{0.91f, 0.5f, 0.6f, 0.16f};
    b->normalColor = b->disabledColor = Color{1, 1, 1, 0};
    b->pressedColor = Color::White();
  } else {
    b->pressedColor = Color{0.88f, 0.88f, 0.88f, 1};
  }
  b->onClick.AddNamed(NamedHandler{kLinkHandler, std::to_string(linkIndex), true});
}

// Adds the nodes of one block at y and returns the y where the next one starts, its spacing
// included. Heights are known only after the text is measured, so boxes are made with a height of
// 10 and resized afterwards.
float PageWebView::AddBlock(const HtmlBlock& block, float y, float width) {
  using Kind = HtmlBlock::Kind;
  float x0 = kPadding;
  float h = 0;
  // The block's links take the places from here on: with three links already listed, a block with
  // two gets 3 and 4.
  size_t firstLink = links_.size();
  for (const HtmlLink& l : block.links) links_.push_back(l);
  // Compares the whole visible text, and is used before the switch, so a heading or list item that
  // is nothing but one link becomes a button as well.
  bool onlyLink = block.links.size() == 1 && block.links[0].text == block.text;

  if (block.kind == Kind::Rule) {
    Node* line = AddBox(content_, "Rule", x0, y + 14, width, 3);
    line->AddComponent<Image>()->color = ColorOf("#f7c4cf");
    return y + 34;
  }

  if (onlyLink) {
    // A link on its own reads as a soft button with an arrow.
    Node* row = AddBox(content_, "Link", x0, y + 4, width, 10);
    auto* face = row->AddComponent<Image>();
    UiSprites::LoadInto(this, face, "gene_panel_blush.png", 40, 40, 40, 40);
    float th = 0;
    AddLabel(row, block.rich, static_cast<int>(kBodySize), kPlum, false, 34, 16, width - 120, th);
    // 16 above and below the label: a text 40 high gives a row of 72, the arrow at 14, and the
    // next block 90 further down.
    float rowH = th + 32;
    row->sizeDelta = {width, rowH};
    Node* arrow = AddBox(row, "Arrow", width - 70, (rowH - 44) / 2, 44, 44);
    auto* at = arrow->AddComponent<Text>();
    at->text = "›";
    at->style.fontSize = 44;
    at->style.bold = true;
    at->style.color = ColorOf(kRoseDeep);
    at->style.alignment = TextAnchor::MiddleCenter;
    at->style.wrap = false;
    MakeLink(row, firstLink);
    return y + rowH + 18;
  }

  Node* made = nullptr;
  switch (block.kind) {
    case Kind::Heading: {
      int size = block.level <= 1 ? 42 : block.level == 2 ? 34 : 30;
      const char* color = block.level <= 1 ? kRoseDeep : block.level == 2 ? "#b0476b" : kPlumMid;
      // A heading that opens the page gets no gap above it, as y is then 30 and not above 36.
      float top = (y > kPadding ? (block.level <= 1 ? 18.f : 22.f) : 0.f);
      made = AddLabel(content_, block.rich, size, color, true, x0, y + top, width, h);
      y += top + h;
      if (block.level <= 1) {
        Node* orn = AddBox(content_, "Ornament", x0, y + 8, std::min(width, 360.f), 4);
        orn->AddComponent<Image>()->color = ColorOf("#f7c4cf");
        y += 26;
      } else {
        y += 10;
      }
      break;
    }
    case Kind::ListItem: {
      // Level 1 is indented by 8, level 2 by 52, level 3 by 96. The text starts another 48 to the
      // right and is narrowed by the same amount, so wrapped lines stay clear of the mark.
      float indent = 8 + 44.f * static_cast<float>(std::max(0, block.level - 1));
      std::string mark = block.number > 0 ? std::to_string(block.number) + "." : "\u2665";
      float mh = 0;
      Node* bullet = AddLabel(content_, mark, block.number > 0 ? 30 : 24, block.number > 0 ? kRoseDeep : kRose,
                              block.number > 0, x0 + indent, y + (block.number > 0 ? 0 : 4), 48, mh);
      bullet->name = "Bullet";
      made = AddLabel(content_, block.rich, static_cast<int>(kBodySize), kPlum, false, x0 + indent + 48, y,
                      width - indent - 48, h);
      y += h + 12;
      break;
    }
    case Kind::TableRow: {
      // The first cell takes three tenths of the row, 188 of 628, which leaves 628 - 188 - 18 =
      // 422 for the others. A single cell gets the full width.
      float keyW = block.cells.size() > 1 ? std::round(width * 0.3f) : width;
      float rowTop = y;
      float kh = 0, vh = 0;
      Node* row = AddBox(content_, "Row", x0, rowTop, width, 10);
      auto* band = row->AddComponent<Image>();
      band->color = ColorOf("#fce4e8");
      if (!block.cells.empty()) {
        // Cells hold plain text, unlike block.rich, so they have to be escaped before a label
        // reads them as markup.
        AddLabel(row, HtmlPage::EscapeMarkup(block.cells[0]), 28, kPlumMid, true, 18, 14, keyW - 30, kh);
        std::string rest;
        // Cells after the first are stacked in one label, a line break between them: a, b, c shows
        // a on the left and b above c on the right.
        for (size_t i = 1; i < block.cells.size(); ++i) rest += (i > 1 ? "\n" : "") + block.cells[i];
        if (!rest.empty())
          AddLabel(row, HtmlPage::EscapeMarkup(rest), 28, kPlum, block.headerRow, keyW, 14, width - keyW - 18, vh);
      }
      // The taller side sets the height, with 14 above and below: 37 and 74 give 102.
      float rowH = std::max(kh, vh) + 28;
      row->sizeDelta = {width, rowH};
      made = row;
      y += rowH + 6;
      break;
    }
    // Paragraphs end up here; rules have already returned above.
    default:
      made = AddLabel(content_, block.rich, static_cast<int>(kBodySize), kPlum, false, x0, y, width, h);
      y += h + 18;
      break;
  }
  if (!made || block.links.empty()) return y;
  // A table row has its band as a picture already and darkens when pressed. The other kinds get a
  // clear one, added before MakeLink so that it is found there.
  if (block.links.size() == 1) {
    // The whole block takes the tap; a clear picture catches it.
    if (!made->GetComponent<Image>()) made->AddComponent<Image>()->color = Color::Clear();
    MakeLink(made, firstLink);
    return y;
  }
  // Several links: one tappable line each, under the block.
  for (size_t i = 0; i < block.links.size(); ++i) {
    float lh = 0;
    // The link's text is plain and goes inside our own tags, so it is escaped first.
    Node* chip = AddLabel(content_,
                          std::string("<color=") + HtmlPage::kLinkColor + "><b>\u203A " +
                              HtmlPage::EscapeMarkup(block.links[i].text) + "</b></color>",
                          28, kPlum, false, x0 + 24, y, width - 24, lh);
    chip->name = "Link";
    chip->AddComponent<Image>()->color = Color::Clear();
    // The same order as when the links were listed above, so the index leads back to this link's
    // address.
    MakeLink(chip, firstLink + i);
    y += lh + 8;
  }
  return y + 8;
}

}  // namespace hl
