#pragma once
// "DataSaveAndLoad", the backup menu of the settings: back up this account to the player's sign-in
// account ("Backup"), or restore one from it ("DataTransfer").
#include <string>

#include "ui/PopupBase.h"

namespace hl {

class Node;

class DataSaveAndLoadPopup : public PopupBase {
 public:
  static constexpr const char* kName = "DataSaveAndLoad";
  static constexpr const char* kMenuButton = "Prefab/View/SettingIconButton";

  Node* menuPanel = nullptr;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "DataSaveAndLoadPopup"; }

  void OnBackupButtonClicked();
  void OnTransferButtonClicked();
  void OnCloseButtonCliked();

 private:
  // A menu button in menuPanel: the shop-tile backdrop, the text of `key` and an icon in "Image".
  Node* AddMenuButton(const std::string& key, const std::string& icon, const std::string& handler);
};

}  // namespace hl
