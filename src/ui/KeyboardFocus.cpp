#include "ui/KeyboardFocus.h"

#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Selectable.h"
#include "ui/AlertView.h"
#include "ui/PopupManager.h"
#include "ui/SelfVoicing.h"

namespace hl::KeyboardFocus {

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

FocusNavigator* Attach(Node* screenRoot) {
  if (!screenRoot) return nullptr;
  if (auto* existing = screenRoot->GetComponent<FocusNavigator>()) return existing;
  auto* focus = screenRoot->AddComponent<FocusNavigator>();
  focus->overlay = &TopmostOverlay;
  focus->focusOnOpen = &SelfVoicing::IsOn;
  focus->onFocusChanged = [](Selectable& control) { SelfVoicing::Say(SelfVoicing::Describe(control)); };
  return focus;
}

}  // namespace hl::KeyboardFocus
