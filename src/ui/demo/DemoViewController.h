#pragma once
// The demonstration scene "DemoScene": opens a popup with data (which opens a second one over it),
// shows an alert and changes scene, so tests and robot scripts exercise the screens layer end to end.
// Kept for tests; no player can reach it.
#include <string>

#include "engine/Component.h"
#include "ui/PopupBase.h"

namespace hl {

class Text;

struct DemoPopupData {
  std::string message;
};

class DemoViewController : public Behaviour {
 public:
  static constexpr int32_t kAlertTag = 7;
  inline static int visits = 0;  // scene loads so far; a scene change shows the next number

  Text* visitLabel = nullptr;
  Text* resultLabel = nullptr;

  void OnOpenPopupButtonClicked();
  void OnAlertButtonClicked();
  void OnChangeSceneButtonClicked();

  void Awake() override;
  void Start() override;
  const char* TypeName() const override { return "DemoViewController"; }

 private:
  void ShowResult(const std::string& text);
};

// "DemoPopup": the standard frame (title text, a button row with close and OK) and a message from
// its data; it reports back whether OK was pressed.
class DemoPopup : public PopupBase, public PopupData<DemoPopupData> {
 public:
  inline static PopupCallback<bool> callback;
  Text* message = nullptr;
  bool accepted = false;

  void SendParamData(const DemoPopupData& data) override;
  void OnCloseButtonCliked();
  void OnOKButtonCliked();
  void OnMoreButtonClicked();
  void OnPopupClosed() override { callback.Fire(accepted); }

  void Awake() override;
  void Start() override;
  const char* TypeName() const override { return "DemoPopup"; }
};

// "DemoSmallPopup": the small frame with a title bar of size s.
class DemoSmallPopup : public PopupBase {
 public:
  void OnCloseButtonCliked() { Close(); }
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "DemoSmallPopup"; }
};

}  // namespace hl
