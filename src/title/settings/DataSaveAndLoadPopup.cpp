/*
 * Builds a two-entry menu at run time and sends the player on to the backup or the restore popup.
 * Awake has to run before Start, because AddMenuButton adds nothing until menuPanel is found.
 * Pictures are loaded in this popup's name and released together in OnDestroy.
 */
#include "title/settings/DataSaveAndLoadPopup.h"

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "title/settings/DataTransferPopup.h"
#include "title/settings/SettingWidgets.h"
#include "ui/PopTitle.h"
#include "ui/PopupManager.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(DataSaveAndLoadPopup);

using namespace SettingWidgets;

void DataSaveAndLoadPopup::Awake() {
  menuPanel = node()->FindDeep("menuPanel");
  RegisterHandler("OnBackupButtonClicked", [this] { OnBackupButtonClicked(); });
  RegisterHandler("OnTransferButtonClicked", [this] { OnTransferButtonClicked(); });
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });
}

void DataSaveAndLoadPopup::Start() {
  PopTitle::Place(node(), PopTitle::PopupSize::b, AppManager::GetLocalizeText("dataSaveLoad_title"));
  UiSprites::LoadInto(this, Find<Image>(node(), "CloseButton"), "gene_btn_check.png");
  AddMenuButton("dataSaveLoad_backupButton", "icon_top_setting_backup.png", "OnBackupButtonClicked");
  AddMenuButton("dataSaveLoad_transferButton", "icon_top_setting_transfer.png", "OnTransferButtonClicked");
}

void DataSaveAndLoadPopup::OnDestroy() {
  menuPanel = nullptr;
  UiSprites::Release(this);
}

Node* DataSaveAndLoadPopup::AddMenuButton(const std::string& key, const std::string& icon, const std::string& handler) {
  if (!menuPanel) return nullptr;
  std::unique_ptr<Node> made = Layout::Instantiate(kMenuButton);
  if (!made) return nullptr;
  // The panel takes ownership of the new node, so from here on the code works through the plain
  // pointer and must not delete it.
  Node* button = menuPanel->AddChild(std::move(made));
  button->name = key;
  UiSprites::LoadInto(this, button->GetComponent<Image>(), "base_shopitem.png", 36, 36, 36, 36);
  if (Node* iconNode = button->Find("Image")) UiSprites::LoadInto(this, iconNode->GetComponent<Image>(), icon);
  SetKey(Find<Text>(button, "Text"), key);
  // The button is bound by name, so handler has to match a string registered in Awake.
  if (auto* b = button->GetComponent<Button>()) b->onClick.AddNamed(NamedHandler{handler, "", false});
  return button;
}

void DataSaveAndLoadPopup::OnBackupButtonClicked() {
  if (PopupManager* popups = PopupManager::Instance()) popups->OpenPopup("Backup");
}

void DataSaveAndLoadPopup::OnTransferButtonClicked() {
  // The same popup also reports the outcome of a restore, so the state is passed explicitly to
  // make it ask for an ID.
  if (PopupManager* popups = PopupManager::Instance())
    popups->OpenPopupWithData(DataTransferPopup::kName, DataTransferPopup::BACKUP_STATE::input);
}

void DataSaveAndLoadPopup::OnCloseButtonCliked() { Close(); }

}  // namespace hl
