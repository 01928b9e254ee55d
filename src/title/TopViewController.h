#pragma once
// The title screen ("TopScene"): makes sure the client knows the current pages, the player has
// accepted the current terms and the device holds an account, then the start button leads on to the
// content download and home. Every serious error comes back here.
#include <string>
#include <vector>

#include "core/SaveData.h"
#include "engine/Component.h"

namespace hl {

class Node;
class Text;
struct PlayerCreateData;
struct PlayerData;

class TopViewController : public Behaviour {
 public:
  Node* uiPanel = nullptr;  // start, help, contact and settings; hidden until the pages arrived
  Text* appverLabel = nullptr;
  Text* userIDLabel = nullptr;
  std::vector<URLData> urlDatas;
  bool agreementChecked = false;  // for this visit
  bool userChecked = false;       // for this visit

  // The alert tag of the failed-save alert.
  static constexpr int32_t kDataSaveAlertTag = 1;

  // Whether the terms must be shown: on the first start, or when the saved list lacks "agreement" or
  // "privacy" or holds a lower version of either than the new list (entries by name, first match).
  static bool MustShowAgreement(bool isFirstTime, const std::vector<URLData>& saved,
                                const std::vector<URLData>& fresh);
  // The first entry of that name, or null.
  static const URLData* FindPage(const std::vector<URLData>& list, const std::string& name);
  // The page of that name to open (help, terms, privacy, FAQ): from the list the server gave last,
  // whether or not its terms were accepted yet, else from the saved one. Null when neither has it.
  static const URLData* FindShownPage(const std::string& name);
  // The list the server gave last in this run (kept even when its terms were refused).
  inline static std::vector<URLData> latestUrlDatas;

  void InitURL();
  void DidInitURL(const std::vector<URLData>& data);
  void DidCloseAgreementPopup(bool isAgree);
  void InitUser();
  // The alert text for a save that could not be read and was kept at `keptPath`: its file name and
  // the support address.
  static std::string DamagedSaveMessage(const std::string& keptPath);
  // Tells the player, before a new account starts, that the save could not be read and was kept.
  void ShowDamagedSave();
  void DidCloseStartConfirmPopup(bool isNew);
  void DidInitSocialID(const PlayerCreateData& data);
  void DidCreateSocialID(const PlayerData& data);
  void DidCloseInputDataTransferPopup(bool success);

  void OnStartButtonClicked();
  void OnFAQButtonClicked();
  void OnContactButtonClicked();
  void OnSettingButtonClicked();

  void Awake() override;
  void Start() override;
  void Update(float dt) override;
  void OnDestroy() override;
  const char* TypeName() const override { return "TopViewController"; }

 private:
  void ShowUserID();
  void CreatePlayer();
  void StartTitleTweens();
  bool starting_ = false;
};

}  // namespace hl
