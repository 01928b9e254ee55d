#include "shop/ShortageRubyPopup.h"

#include <utility>

#include "engine/Layout.h"
#include "engine/ui/Text.h"
#include "shop/ShopPopup.h"
#include "ui/FeatureOpener.h"
#include "ui/PopupManager.h"
#include "ui/PopupParts.h"

namespace hl {

HL_REGISTER_COMPONENT(ShortageRubyPopup);

// The screens below the shop (the ticket check) open this popup through the feature opener.
static const bool kShortageRubyOpener = (FeatureOpener::shortageRuby = [](std::function<void()> onCancel) {
  ShortageRubyPopup::OnCancelCallback = std::move(onCancel);
  if (auto* popups = PopupManager::Instance()) popups->OpenPopup(ShortageRubyPopup::kName);
}, true);

void ShortageRubyPopup::Awake() {
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });
  RegisterHandler("OnOKButtonCliked", [this] { OnOKButtonCliked(); });
}

void ShortageRubyPopup::Start() {
  PopupParts::PlaceTitle(node()->Find("TitleArea"), "shortageRubyPopup_title");
  Node* row = PopupParts::PlaceButtonRow(node()->Find("ButtonArea"));
  PopupParts::AddCloseButton(row, "common_buttonClose", "OnCloseButtonCliked");
  PopupParts::AddOKButton(row, "common_shop", "OnOKButtonCliked");
  if (Node* message = node()->FindDeep("Message"))
    if (auto* label = message->GetComponent<Text>()) PopupParts::SetKey(label, "shortageRubyPopup_info");
}

void ShortageRubyPopup::OnCloseButtonCliked() {
  if (std::function<void()> cancel = std::exchange(OnCancelCallback, nullptr)) cancel();
  Close();
}

void ShortageRubyPopup::OnOKButtonCliked() {
  Close();
  // Short of rubies: the shop on its ruby tab (or the open shop switched to it).
  ShopPopup::Open(0, true);
}

}  // namespace hl
