#pragma once
// The terms popup ("Agreement"): the player accepts the terms of use and the privacy policy, which
// open in the in-app web view from two link buttons. Opened with the page list.
#include <string>
#include <vector>

#include "core/SaveData.h"
#include "ui/PopupBase.h"

namespace hl {

class Node;
class Text;

class AgreementPopup : public PopupBase, public PopupData<std::vector<URLData>> {
 public:
  // Called once with true (agreed) or false (closed) when the player answered and the popup closed.
  inline static PopupCallback<bool> callback;

  Node* title = nullptr;    // where the title text goes
  Node* buttons = nullptr;  // where the button row goes
  Text* description = nullptr;
  Text* agreementBtnText = nullptr;
  Text* privacyBtnText = nullptr;
  std::vector<URLData> urlData;

  void SendParamData(const std::vector<URLData>& data) override;
  void OnCloseButtonCliked();
  void OnOKButtonCliked();
  void OnAgreementButtonClicked();
  void OnPrivacyButtonClicked();

  void Awake() override;
  void OnDestroy() override;
  void OnPopupClosed() override;
  const char* TypeName() const override { return "AgreementPopup"; }

 private:
  void Answer(bool agreed);
  void OpenPage(const std::string& name, const std::string& titleKey);
  bool answered_ = false;
  bool agreed_ = false;
};

}  // namespace hl
