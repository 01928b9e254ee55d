#pragma once
// The desktop's in-app web view: fetches the page over HTTP, reads it with HtmlPage and shows its
// headings, paragraphs, lists, tables and links as the game's own labels in a scrolling area that
// covers the rectangle given by the margins. A link to "heartline:MESSAGE" sends MESSAGE to the game;
// other links open inside the view ("mailto:" links go to the mail program).
#include <memory>
#include <string>
#include <vector>

#include "services/HtmlPage.h"
#include "services/WebView.h"

namespace hl {

class Node;
class ScrollRect;
class Text;
class WebRequest;

class PageWebView : public WebViewObject {
 public:
  enum class State { Empty, Loading, Shown, Failed };

  // Seconds a page may take before the view gives up and offers to try again.
  inline static float loadTimeout = 20;

  void LoadURL(const std::string& url) override;
  void SetMargins(int left, int top, int right, int bottom) override;
  void SetVisibility(bool visible) override;
  bool GetVisibility() const override;

  State GetState() const { return state_; }
  const std::string& CurrentUrl() const { return url_; }
  const HtmlDocument& Document() const { return document_; }
  // The links of the page in drawing order, as the view shows them.
  const std::vector<HtmlLink>& Links() const { return links_; }
  // Follows link number `index` of Links() as a tap on it does.
  void FollowLink(size_t index);

  void Awake() override;
  void Update(float dt) override;
  void LateUpdate(float dt) override;
  void OnDestroy() override;
  const char* TypeName() const override { return "PageWebView"; }

 private:
  void ApplyMargins();
  void ShowStatus(const std::string& key, bool retry);
  void Build();
  float AddBlock(const HtmlBlock& block, float y, float width);
  Node* AddLabel(Node* parent, const std::string& rich, int fontSize, const std::string& color, bool bold, float x,
                 float y, float width, float& height);
  void MakeLink(Node* node, size_t linkIndex);
  void ClearContent();
  void UpdateScrollBar();

  Node* viewport_ = nullptr;
  Node* content_ = nullptr;
  ScrollRect* scroll_ = nullptr;
  Node* status_ = nullptr;
  Node* scrollTrack_ = nullptr;
  Node* scrollHandle_ = nullptr;
  Text* statusText_ = nullptr;
  Node* retryButton_ = nullptr;
  std::shared_ptr<WebRequest> request_;
  float waited_ = 0;
  std::string url_;
  State state_ = State::Empty;
  HtmlDocument document_;
  std::vector<HtmlLink> links_;
  float builtWidth_ = -1;
};

}  // namespace hl
