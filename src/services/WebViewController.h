#pragma once
// A web page shown inside the game ("Prefab/View/WebView"): a popup frame with a title and a close
// button around the page rectangle, which the web view covers exactly. It is not part of the popup
// stack: it sits on its own canvas above the popups and is destroyed directly when closed. The page
// may ask the game to open the inquiry mail ("inquiry") or to close the view ("close").
//
//   WebViewController::Open(url, "common_faq");
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace hl {

class Canvas;
class Node;
class WebViewObject;

class WebViewController : public Behaviour {
 public:
  static constexpr const char* kAsset = "Prefab/View/WebView";

  Canvas* canvas = nullptr;
  Node* gameArea = nullptr;
  Node* titleArea = nullptr;
  Node* buttonArea = nullptr;
  Node* webViewRect = nullptr;  // the rectangle the page must fill
  Ref<WebViewObject> webView;

  // Creates the view from its layout at the top level of the active scene and opens `url` in it,
  // titled by the text of `viewTitleKey`. Null when the layout is missing (reported).
  static WebViewController* Open(const std::string& url, const std::string& viewTitleKey);

  void OpenWebView(const std::string& url, const std::string& viewTitle);
  void OnCloseButtonCliked();
  // What the page sent: "inquiry" opens the support mail, "close" closes the view; the rest is ignored.
  void OnPageMessage(const std::string& message);

  void Awake() override;
  void LateUpdate(float dt) override;
  void OnDestroy() override;
  const char* TypeName() const override { return "WebViewController"; }

 private:
  void FitPage();
  bool closed_ = false;
  Rect fitted_{0, 0, 0, 0};
};

}  // namespace hl
