// Every popup of the settings and account care in its states, for a look with an image viewer
// (HL_SCREENSHOT_DIR=dir). Without the variable it still opens each one and checks it binds all its
// handlers and shows no empty label.
#include "SettingsFixture.h"
#include "title/DataTransferCodeData.h"
#include "net/PlayerData.h"
#include "title/settings/ChangeUserNamePopup.h"
#include "title/settings/DataTransferPopup.h"
#include "title/settings/GetDataTransferCodePopup.h"
#include "title/settings/SettingMypagePopup.h"

namespace hl::test {
namespace {

using Screens = SettingsTest;

// Goes through a table of popup, action and picture name: open, move to the wanted state, take the
// picture, close. DataTransfer has its own loop because its state is handed over at opening, and
// the scenario screen comes last because it changes the scene.
TEST_F(Screens, EachPopupInEachState) {
  // The home record is static and read by the popups, so it is filled before the first one opens.
  // The ruby tab then has real numbers to show: 1000 paid and 250 free make a total of 1,250.
  MypageViewController::mypageData.player.firstname = "Hana";
  MypageViewController::mypageData.player.nickname = "Hana";
  MypageViewController::mypageData.player.paid_currency = 1000;
  MypageViewController::mypageData.player.free_currency = 250;

  struct Case {
    const char* popup;
    std::function<void(Node*)> then;  // moves it to another state before the picture
    const char* shot;
  };
  // Does nothing; it marks the rows whose picture is taken in the state the popup opens in.
  auto data = [](Node*) {};
  const std::vector<Case> cases = {
      {"SettingMypage", data, "SettingMypage_0"},
      {"SettingMypage", [](Node* p) { p->GetComponent<SettingMypagePopup>()->OnChangeTabButtonClicked(1); },
       "SettingMypage_1"},
      {"SettingMypage", [](Node* p) { p->GetComponent<SettingMypagePopup>()->OnChangeTabButtonClicked(2); },
       "SettingMypage_2"},
      {"SettingMypage", [](Node* p) { p->GetComponent<SettingMypagePopup>()->OnChangeTabButtonClicked(3); },
       "SettingMypage_3"},
      {"SettingTop", data, "SettingTop"},
      {"DownloadSetting", data, "DownloadSetting"},
      {"GetDataTransferCode", data, "GetDataTransferCode"},
      {"GetDataTransferCode",
       [](Node* p) {
         // Hands the popup a finished answer directly, so the issued state is reached without a
         // request to a server.
         p->GetComponent<GetDataTransferCodePopup>()->DidGetDataTransferCode(DataTransferCodeData{"K7PX2MQ9RB", 1767225600});
       },
       "GetDataTransferCode_issued"},
      {"ChangeUserName", data, "ChangeUserName"},
      {"ChangeUserNameError", data, "ChangeUserNameError"},
      {"DataSaveAndLoad", data, "DataSaveAndLoad"},
      {"Backup", data, "Backup"},
      {"Backup", [](Node* p) { Press(p, "OnOKButtonCliked"); }, "Backup_done"},
      {"ChangeUserName",
       [](Node* p) {
         // The same shortcut for the rename: the popup is told of the changed player as if the
         // answer had arrived.
         PlayerData changed;
         changed.firstname = "Aoi";
         changed.nickname = "Aochan";
         p->GetComponent<ChangeUserNamePopup>()->DidChangeUserName(changed);
       },
       "ChangeUserName_done"},
      {"DataTransferGoogleLogin", data, "DataTransferGoogleLogin"},
  };
  for (const Case& c : cases) {
    // The trace uses the picture's name because popup names repeat; SettingMypage alone has four
    // rows.
    SCOPED_TRACE(c.shot);
    Node* popup = Open(c.popup);
    ASSERT_NE(popup, nullptr);
    c.then(popup);
    Shot(c.shot);
    Popups()->CloseAllPopup();
    // Several neighbouring rows open the same popup again, so the old one must be gone before the
    // next Open.
    ASSERT_TRUE(WaitClosed(c.popup));
  }
  for (auto state : {DataTransferPopup::BACKUP_STATE::input, DataTransferPopup::BACKUP_STATE::backup_success,
                     DataTransferPopup::BACKUP_STATE::backup_error}) {
    OpenWith("DataTransfer", state);
    // The picture is named by the state's numeric value, so reordering the enum renames the
    // pictures.
    Shot("DataTransfer_" + std::to_string(static_cast<int>(state)));
    Popups()->CloseAllPopup();
    ASSERT_TRUE(WaitClosed("DataTransfer"));
  }
  // The scenario menu's settings, on its narrower screen.
  StartScene("ScenarioScene");
  // The manager is reset after the scene has changed and before anything is opened, the same order
  // as in the narrow screen test of SettingMypage.
  Popups()->ResetPopupManager();
  Open("SettingMypage");
  Shot("SettingMypage_scenario");
}

}  // namespace
}  // namespace hl::test
