#pragma once
// "GetDataTransferCode", from the title screen's settings: issues a transfer code for this account
// ("api/player/token.json") and shows it with the time until which it is valid. Reports on closing
// whether a code was issued.
//
//   GetDataTransferCodePopup::callback = [this](bool issued) { ... };
//   PopupManager::Instance()->OpenPopup(GetDataTransferCodePopup::kName);
#include <memory>
#include <string>

#include "ui/PopupBase.h"

namespace hl {

class Button;
class Text;
struct DataTransferCodeData;

class GetDataTransferCodePopup : public PopupBase {
 public:
  static constexpr const char* kName = "GetDataTransferCode";
  inline static PopupCallback<bool> callback;

  bool getcode = false;  // a code was issued

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnPopupClosed() override;
  const char* TypeName() const override { return "GetDataTransferCodePopup"; }

  void OnOKButtonCliked();
  void OnCloseButtonCliked();
  void DidGetDataTransferCode(const DataTransferCodeData& data);

  // The success message: the code and its expiry as a local "yyyy/MM/dd HH:mm".
  static std::string SuccessMessage(const DataTransferCodeData& data);
  // A request is on its way (sent, or waiting for its repeat after an error alert).
  bool IsRequesting() const { return !request_.expired(); }

 private:
  Text* title_ = nullptr;
  Text* message_ = nullptr;
  Button* okButton_ = nullptr;
  // Lives as long as the request does: the server client drops it after a success or when the player
  // gives the request up at its error alert, so a second OK sends nothing while one is on its way.
  std::weak_ptr<char> request_;
};

}  // namespace hl
