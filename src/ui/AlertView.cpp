/*
 * Builds and runs alert dialogs with one or two buttons. Init makes a hidden alert from its layout
 * and hands it to a scene; the caller then uses Create to fill in the texts and buttons for a type
 * and show it. The first press goes through OnButtonClicked, which passes the button's index to
 * the caller's action and destroys the alert. A list of live alerts, kept by Awake and OnDestroy,
 * serves ShownAlerts and decides when the shared button pictures are released.
 */
#include "ui/AlertView.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <nlohmann/json.hpp>

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/GameAreaSetting.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(AlertView);

namespace {
constexpr const char* kAsset = "Prefab/View/AlertView";

// Holds plain pointers and owns nothing: Awake adds an alert and OnDestroy removes it, so no entry
// outlives its alert.
std::vector<AlertView*>& Live() {
  static std::vector<AlertView*> live;
  return live;
}

// Label colours that go with the two button faces.
constexpr Color kPositiveLabel{1.f, 0.984f, 0.965f, 1};      // warm white
constexpr Color kPositiveOutline{0.592f, 0.306f, 0.396f, 1};  // rose, darkened
constexpr Color kNegativeLabel{0.290f, 0.149f, 0.251f, 1};    // plum

// Rows are picked by the numeric value of AlertType, so their order must follow that enum. The
// columns are the title key, the first button's key, whether that button has the positive face,
// and the second button's key, where "" means no second button.
const AlertView::Kind kKinds[] = {
    {"alert_titleDefault", "alert_buttonOk", true, ""},                  // notice
    {"alert_titleDefault", "common_no", false, "common_yes"},            // cancelable_notice
    {"alert_titleDefault", "common_no", false, "common_yes"},            // download_confirm
    {"alert_titleDataTransferred", "common_no", false, "common_yes"},    // data_transferred
    {"alert_titleDefault", "alert_buttonOk", true, ""},                  // error
    {"alert_titleUpdate", "common_no", false, "alert_buttonStore"},      // update
    {"alert_titleMaintenance", "common_title", true, ""},                // maintenance
};
}  // namespace

const AlertView::Kind& AlertView::KindOf(AlertType type) {
  auto i = static_cast<size_t>(type);
  // A value outside the table gets the notice row. A negative one is covered too, since the cast
  // to size_t makes it very large.
  return i < std::size(kKinds) ? kKinds[i] : kKinds[0];
}

AlertView* AlertView::Init(bool keepAcrossScenes) {
  if (!Layout::Exists(kAsset)) {
    std::fprintf(stderr, "heartline: no layout document \"%s\"; the alert cannot be shown\n", kAsset);
    return nullptr;
  }
  std::unique_ptr<Node> made = Layout::Instantiate(kAsset);
  if (!made) return nullptr;
  AlertView* alert = made->GetComponent<AlertView>();
  if (!alert) alert = made->AddComponent<AlertView>();
  made->SetActive(false);  // empty until Create
  // The alert also goes to the persistent scene when no scene is active. AddRoot takes over the
  // node, so the pointer returned below does not own the alert.
  Scene* scene = keepAcrossScenes ? nullptr : SceneManager::GetActiveScene();
  (scene ? *scene : SceneManager::PersistentScene()).AddRoot(std::move(made));
  return alert;
}

void AlertView::Configure(const nlohmann::json& j) {
  // A missing key or one that is not a string gives null and leaves the member as it was; Awake
  // then looks for the widgets still null by their node names.
  auto ref = [&](const char* key) -> Node* {
    if (!j.contains(key) || !j[key].is_string()) return nullptr;
    return Layout::ResolvePath(node(), j[key].get<std::string>());
  };
  if (Node* n = ref("popupBack")) popupBack = n->GetComponent<Image>();
  if (Node* n = ref("buttons")) buttons = n;
  if (Node* n = ref("gameArea")) gameArea = n;
  if (Node* n = ref("title")) title = n->GetComponent<Text>();
  if (Node* n = ref("messageText")) messageText = n->GetComponent<Text>();
  auto str = [&](const char* key, std::string& out) {
    if (j.contains(key) && j[key].is_string()) out = j[key].get<std::string>();
  };
  str("btnPositiveSprite", btnPositiveSprite);
  str("btnNegativeSprite", btnNegativeSprite);
  str("btnNormalSprite", btnNormalSprite);
  // Only an array of exactly four is accepted, and an entry that is not a number keeps that side's
  // present value.
  if (j.contains("buttonBorder") && j["buttonBorder"].is_array() && j["buttonBorder"].size() == 4)
    for (size_t i = 0; i < 4; ++i)
      if (j["buttonBorder"][i].is_number()) buttonBorder[i] = j["buttonBorder"][i].get<int>();
}

void AlertView::Awake() {
  Node* root = node();
  if (!popupBack)
    if (Node* n = root->FindDeep("popupBack")) popupBack = n->GetComponent<Image>();
  if (!buttons) buttons = root->FindDeep("buttons");
  if (!gameArea) gameArea = root->FindDeep("gameArea");
  if (!title)
    if (Node* n = root->FindDeep("title")) title = n->GetComponent<Text>();
  if (!messageText)
    if (Node* n = root->FindDeep("messageText")) messageText = n->GetComponent<Text>();
  RegisterHandler("OnButtonClicked", [this](const std::string& btn) { OnButtonClicked(btn); });
  Live().push_back(this);
}

void AlertView::OnDestroy() {
  std::erase(Live(), this);
  // The cache keeps pictures per class: release them with the last alert, so an alert still shown
  // keeps its buttons.
  if (Live().empty()) UiSprites::Release(this);
  callback = nullptr;
}

std::vector<AlertView*> AlertView::ShownAlerts() {
  std::vector<AlertView*> out;
  // An answered alert can still be in the list until its node is destroyed, so being live is not
  // enough to count as shown.
  for (AlertView* a : Live())
    if (a->shown_ && !a->answered_ && !a->IsDestroying() && a->node()->ActiveInHierarchy()) out.push_back(a);
  return out;
}

void AlertView::Create(const std::string& message, AlertType type, Action action) {
  // The scenario scene is laid out for 4:3, every other scene for 16:9.
  Scene* scene = SceneManager::GetActiveScene();
  Vec2 reference{scene && scene->name == "ScenarioScene" ? 1440.f : 1920.f, 1080.f};
  if (auto* canvas = node()->GetComponent<Canvas>()) canvas->referenceResolution = reference;
  if (gameArea) {
    gameArea->SetSize(reference);
    if (auto* fit = gameArea->GetComponent<GameAreaSetting>()) fit->Init();
  }
  callback = std::move(action);
  type_ = type;
  const Kind& kind = KindOf(type);
  if (title) {
    title->textKey = kind.titleKey;
    title->text = AppManager::GetLocalizeText(kind.titleKey);
  }
  if (messageText) {
    // The message is finished text, not a key, so a key left on the label would no longer match
    // it.
    messageText->textKey.clear();
    messageText->text = message;
    // A long message (the debug build's diagnostics) shrinks until it fits the box.
    Vec2 box = messageText->node()->RectSize();
    // Remembered once, with 0 meaning not yet known, so a second Create starts from the layout's
    // size and not from one already shrunk.
    if (baseFontSize_ == 0) baseFontSize_ = messageText->style.fontSize;
    messageText->style.fontSize = baseFontSize_;
    // The size drops by 2 until the text fits or is no longer above 14: 18 may go to 16 and then
    // 14. A box without height skips this, since no text could fit it.
    while (messageText->style.fontSize > 14 && box.y > 0 &&
           messageText->PreferredSize(box.x).y > box.y)
      messageText->style.fontSize -= 2;
  }
  if (buttons) {
    Node* first = buttons->Find("0");
    Node* second = buttons->Find("1");
    if (first) SetButton(first, kind.firstKey, kind.firstPositive);
    if (second) {
      bool has = kind.secondKey[0] != '\0';
      second->SetActive(has);
      if (has) SetButton(second, kind.secondKey, true);
    }
  }
  node()->SetActive(true);
  shown_ = true;
}

void AlertView::SetButton(Node* button, const char* key, bool positive) {
  button->SetActive(true);
  if (auto* img = button->GetComponent<Image>())
    UiSprites::LoadInto(this, img, positive ? btnPositiveSprite : btnNegativeSprite, buttonBorder[0], buttonBorder[1],
                        buttonBorder[2], buttonBorder[3]);
  if (Text* label = button->GetComponentInChildren<Text>(true)) {
    label->textKey = key;
    label->text = AppManager::GetLocalizeText(key);
    label->style.color = positive ? kPositiveLabel : kNegativeLabel;
    // The negative face clears the outline explicitly, so none remains if the same button was
    // positive before.
    label->style.outlineColor = positive ? kPositiveOutline : Color::Clear();
    label->style.outlineWidth = positive ? 2.f : 0.f;
  }
}

void AlertView::OnButtonClicked(const std::string& btn) {
  // One answer per alert, even when two presses land in the same frame.
  if (!shown_ || answered_) return;
  answered_ = true;
  char* end = nullptr;
  long index = std::strtol(btn.c_str(), &end, 10);
  // The whole text must be a number: "1" gives 1, but "1a" stops at the "a" and gives -1. Empty
  // text needs its own test, because there `end` also points at the terminator.
  if (btn.empty() || *end != '\0') {
    std::fprintf(stderr, "heartline: alert button \"%s\" is not named by its index\n", btn.c_str());
    index = -1;
  }
  // Moved to a local first, because OnDestroy and Create both overwrite `callback` and could
  // otherwise destroy the function while it runs.
  Action action = std::move(callback);
  callback = nullptr;
  if (action) action(alertTag, static_cast<int32_t>(index));
  node()->Destroy();
}

}  // namespace hl
