#include "ui/EscapeKey.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "core/AppManager.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/AlertView.h"
#include "ui/NavigationManager.h"
#include "ui/PopupManager.h"
#include "ui/PopupParts.h"

namespace hl::EscapeKey {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// What the button's label says weighs most, as it is what the player reads: a "Close" bound to an
// OK handler (the help pages) closes, where a "Back" made from the close button's prefab only turns
// a page. Then its handler and its node's name. Cancel before close; 0: neither.
int CloseRank(const Button& button) {
  int rank = 0;
  auto rate = [&rank](const std::string& text, int weight) {
    const std::string l = Lower(text);
    if (l.find("cancel") != std::string::npos) rank = std::max(rank, weight + 1);
    else if (l.find("close") != std::string::npos) rank = std::max(rank, weight);
  };
  if (const Text* label = PopupParts::LabelOf(button.node())) rate(label->textKey, 3);
  for (const NamedHandler& h : button.onClick.Named()) rate(h.name, 1);
  rate(button.node()->name, 1);
  return rank;
}

}  // namespace

std::vector<Button*> PressableButtons(Node* root) {
  std::vector<Button*> buttons;
  if (root) root->GetComponentsInChildren<Button>(buttons, false);
  std::erase_if(buttons, [](Button* b) { return !b->enabled || !b->IsInteractable() || !b->node()->ActiveInHierarchy(); });
  return buttons;
}

Button* CloseControlOf(Node* popup) {
  Button* best = nullptr;
  int bestRank = 0;
  for (Button* b : PressableButtons(popup)) {
    const int rank = CloseRank(*b);
    if (rank > bestRank) best = b, bestRank = rank;
  }
  return best;
}

bool CloseTopmost() {
  std::vector<AlertView*> alerts = AlertView::ShownAlerts();
  if (!alerts.empty()) {
    AlertView* alert = alerts.back();
    const AlertView::Kind& kind = AlertView::KindOf(alert->Type());
    const bool twoButtons = kind.secondKey && *kind.secondKey;
    // With two buttons the one that is not the positive answer cancels; a single button closes.
    alert->OnButtonClicked(twoButtons && kind.firstPositive ? "1" : "0");
    return true;
  }
  auto* popups = PopupManager::InstanceIfExists();
  if (!popups || popups->PopupCount() == 0) return false;
  std::vector<std::string> names = popups->PopupNames();
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (popups->IsClosing(*it)) continue;  // already on its way out: the one below is next
    if (Button* close = CloseControlOf(popups->FindPopup(*it))) close->Click();
    return true;
  }
  return true;  // only closing popups: the key waits for them
}

void AskToQuit() {
  AlertView* alert = AlertView::Init();
  if (!alert) return;
  alert->Create(AppManager::GetLocalizeText("app_quit_confirm"), AlertView::AlertType::cancelable_notice,
                [](int32_t, int32_t index) {
                  if (index == 1) Platform::Quit(0);
                });
}

void CloseTopmostOrAskToQuit() {
  // A screen on its way out gets no question.
  if (auto* navigation = NavigationManager::InstanceIfExists(); navigation && navigation->isFading) return;
  if (CloseTopmost()) return;
  AskToQuit();
}

}  // namespace hl::EscapeKey
