#include "ui/KeyboardFocus.h"

#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Selectable.h"
#include "ui/AlertView.h"
#include "ui/EscapeKey.h"
#include "ui/NavigationManager.h"
#include "ui/PopupManager.h"
#include "ui/SelfVoicing.h"

namespace hl::KeyboardFocus {

namespace {

// Escape on a screen that has a way back: what lies on top goes first, then the screen itself.
class EscapeGoesBack : public Behaviour {
 public:
  std::string handler;
  const char* TypeName() const override { return "EscapeGoesBack"; }
  void Update(float) override {
    if (!EventSystem::GetKeyDown(Key::Escape) || EventSystem::Focus()) return;
    // A screen opened over this one (a story played from the album) has the keys.
    if (FocusNavigator* active = FocusNavigator::Active(); active && active->node() != node()) return;
    // A screen on its way out takes no more keys.
    if (auto* navigation = NavigationManager::InstanceIfExists(); navigation && navigation->isFading) return;
    if (EscapeKey::CloseTopmost()) return;
    // The handlers in the order asked ("OnSelectCancel|OnBack": a selection is cancelled first).
    for (size_t from = 0; from <= handler.size();) {
      size_t to = handler.find('|', from);
      if (to == std::string::npos) to = handler.size();
      if (Button* back = BackButtonOf(node(), handler.substr(from, to - from).c_str())) {
        back->Click();
        return;
      }
      from = to + 1;
    }
  }
};

}  // namespace

Node* TopmostOverlay() {
  std::vector<AlertView*> alerts = AlertView::ShownAlerts();
  if (!alerts.empty()) return alerts.back()->node();
  auto* popups = PopupManager::InstanceIfExists();
  if (!popups || popups->PopupCount() == 0) return nullptr;
  std::vector<std::string> names = popups->PopupNames();
  for (auto it = names.rbegin(); it != names.rend(); ++it)
    if (!popups->IsClosing(*it))
      if (Node* popup = popups->FindPopup(*it)) return popup;
  return nullptr;
}

Button* BackButtonOf(Node* root, const char* handler) {
  if (!handler) return nullptr;
  for (Button* b : EscapeKey::PressableButtons(root)) {
    for (const NamedHandler& h : b->onClick.Named())
      if (h.name == handler) return b;
  }
  return nullptr;
}

FocusNavigator* Attach(Node* screenRoot, const char* backHandler) {
  if (!screenRoot) return nullptr;
  if (backHandler && !screenRoot->GetComponent<EscapeGoesBack>())
    screenRoot->AddComponent<EscapeGoesBack>()->handler = backHandler;
  if (auto* existing = screenRoot->GetComponent<FocusNavigator>()) return existing;
  auto* focus = screenRoot->AddComponent<FocusNavigator>();
  focus->overlay = &TopmostOverlay;
  focus->focusOnOpen = &SelfVoicing::IsOn;
  focus->onFocusChanged = [](Selectable& control) { SelfVoicing::Say(SelfVoicing::Describe(control)); };
  return focus;
}

}  // namespace hl::KeyboardFocus
