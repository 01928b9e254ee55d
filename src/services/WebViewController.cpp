/*
 * Opens a framed web page over the active scene and keeps it aligned with a rectangle of the
 * layout. Open builds the layout, adds it to the scene and calls OpenWebView, which creates the
 * web view, connects its messages, loads the address and shows it. LateUpdate calls FitPage again
 * whenever the rectangle has moved. The close button and the page's "close" message both end in
 * OnCloseButtonCliked, which hides the page and destroys the node.
 */
#include "services/WebViewController.h"

#include <cmath>

#include "core/AppManager.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/ui/Canvas.h"
#include "services/WebView.h"
#include "ui/GameAreaSetting.h"
#include "ui/PopupParts.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(WebViewController);

// Answers null when there is no active scene, the layout cannot be made or it lacks this
// component. The scene owns the created node, so the caller must not delete the result.
WebViewController* WebViewController::Open(const std::string& url, const std::string& viewTitleKey) {
  Scene* scene = SceneManager::GetActiveScene();
  if (!scene) return nullptr;
  std::unique_ptr<Node> made = Layout::Instantiate(kAsset);
  if (!made) return nullptr;
  Node* root = scene->AddRoot(std::move(made));
  auto* controller = root->GetComponent<WebViewController>();
  if (!controller) {
    std::fprintf(stderr, "heartline: %s has no WebViewController\n", kAsset);
    // The root already belongs to the scene, so it has to be removed again or an unusable frame
    // would stay there.
    root->Destroy();
    return nullptr;
  }
  controller->OpenWebView(url, viewTitleKey);
  return controller;
}

void WebViewController::Awake() {
  Node* n = node();
  canvas = n->GetComponent<Canvas>();
  gameArea = n->FindDeep("gameArea");
  titleArea = n->FindDeep("TitleArea");
  buttonArea = n->FindDeep("ButtonArea");
  webViewRect = n->FindDeep("WebViewRect");
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });

  // The scenario screen is laid out for a narrower design than the others.
  Scene* active = SceneManager::GetActiveScene();
  // 1440 by 1080 is a 4:3 area, 1920 by 1080 a 16:9 one. The canvas and the game area must get the
  // same size, and Init() fits the area only after that size is set.
  Vec2 reference = active && active->name == "ScenarioScene" ? Vec2{1440, 1080} : Vec2{1920, 1080};
  if (canvas) canvas->referenceResolution = reference;
  if (gameArea) {
    gameArea->SetSize(reference);
    if (auto* fit = gameArea->GetComponent<GameAreaSetting>()) fit->Init();
  }
}

void WebViewController::OpenWebView(const std::string& url, const std::string& viewTitle) {
  PopupParts::PlaceTitle(titleArea, viewTitle);
  Node* row = PopupParts::PlaceButtonRow(buttonArea);
  PopupParts::AddCloseButton(row, "common_buttonClose", "OnCloseButtonCliked");

  WebViewObject* view = WebViewObject::Create(node());
  if (!view) return;
  webView = view;
  // The callback holds a Ref instead of a bare `this`, so a message that arrives after the
  // controller is gone finds null and is ignored.
  Ref<WebViewController> self(this);
  view->Init([self](const std::string& message) {
    if (WebViewController* c = self.get()) c->OnPageMessage(message);
  });
  // Loading comes after Init so that no message is missed, and the page is fitted before it
  // becomes visible so that it does not appear at the wrong place.
  view->LoadURL(url);
  FitPage();
  view->SetVisibility(true);

  // A short fade-in of the frame and the page together.
  if (auto* group = node()->GetComponent<CanvasGroup>()) {
    group->alpha = 0;
    Tweens::Fade(group, 1, 0.18f);
  }
}

// Comparing with the last fitted rectangle means the margins are set only after a change, not in
// every frame.
void WebViewController::LateUpdate(float) {
  // The rectangle moves when the game area is fitted to the screen again; the page follows it.
  if (webViewRect && webView && webViewRect->WorldRect() != fitted_) FitPage();
}

void WebViewController::FitPage() {
  WebViewObject* view = webView.get();
  if (!view || !webViewRect) return;
  // The page covers exactly the rectangle: margins from its corners in screen pixels.
  Rect r = webViewRect->WorldRect();
  fitted_ = r;
  Vec2 screen = Engine::Get().ScreenSize();
  float x0 = r.x, y0 = r.y, x2 = r.x + r.w, y2 = r.y + r.h;
  // World y grows upwards, so the top margin is measured from the rectangle's upper edge. On a
  // 1920 by 1080 screen, a rectangle at x 100, y 50, 1720 wide and 900 high gives left 100, top
  // 1080 - 950 = 130, right 1920 - 1820 = 100 and bottom 50.
  view->SetMargins(static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(screen.y - y2)),
                   static_cast<int>(std::lround(screen.x - x2)), static_cast<int>(std::lround(y0)));
}

void WebViewController::OnCloseButtonCliked() {
  WebViewObject* view = webView.get();
  if (!view || closed_) return;
  // Lets only the first close act, whether it comes from the button or from the page.
  closed_ = true;
  view->SetVisibility(false);
  node()->Destroy();
}

void WebViewController::OnPageMessage(const std::string& message) {
  // The match is exact and case-sensitive; any other message is ignored.
  if (message == "inquiry") {
    AppManager::OpenInquiryMail();
  } else if (message == "close") {
    OnCloseButtonCliked();
  }
}

void WebViewController::OnDestroy() {
  UiSprites::Release(this);
  // Once this is empty, FitPage and a late close return without doing anything.
  webView.reset();
  webViewRect = nullptr;
  gameArea = titleArea = buttonArea = nullptr;
  canvas = nullptr;
}

}  // namespace hl
