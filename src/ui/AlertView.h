#pragma once
// The message box: a title, a message and one or two buttons in seven fixed kinds. It reports the
// pressed button's index (0 first, 1 second) together with the caller's tag, then goes away. Each
// alert is drawn on its own canvas above the screen and the popups, and is not part of the popup stack.
//
//   if (AlertView* alert = AlertView::Init()) {
//     alert->alertTag = 3;
//     alert->Create(text, AlertView::AlertType::cancelable_notice,
//                   [this](int32_t tag, int32_t index) { if (index == 1) ... });
//   }
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Component.h"

namespace hl {

class Canvas;
class Image;
class Node;
class Text;

class AlertView : public Behaviour {
 public:
  enum class AlertType : int32_t {
    notice = 0,
    cancelable_notice = 1,
    download_confirm = 2,
    data_transferred = 3,
    error = 4,
    update = 5,
    maintenance = 6,
  };
  using Action = std::function<void(int32_t alertTag, int32_t buttonIndex)>;

  // What a type shows: its title key and the text key and picture of each button ("" when none).
  struct Kind {
    const char* titleKey;
    const char* firstKey;
    bool firstPositive;
    const char* secondKey;  // "" when the type has one button
  };
  static const Kind& KindOf(AlertType type);

  Image* popupBack = nullptr;
  Node* buttons = nullptr;   // the first child is the first button ("0"), the second "1"
  Node* gameArea = nullptr;  // fitted to the safe area
  std::string btnPositiveSprite = "gene_btn_pink.png";
  std::string btnNegativeSprite = "gene_btn_white.png";
  std::string btnNormalSprite;  // kept for the layout; not used
  int buttonBorder[4] = {48, 42, 48, 42};
  Text* title = nullptr;
  Text* messageText = nullptr;
  int32_t alertTag = 0;
  Action callback;

  // Creates an alert from "Prefab/View/AlertView", hidden until Create. Null (with a message on the
  // diagnostic output) when the layout document is missing. It belongs to the active scene and goes
  // with it, so it never calls back into a screen that is gone; a manager that outlives scenes (the
  // server error handling) passes keepAcrossScenes so its alert survives a scene change.
  static AlertView* Init(bool keepAcrossScenes = false);
  // Fills and shows it; `action` gets (alertTag, button index) when a button is pressed.
  void Create(const std::string& message, AlertType type, Action action);
  // The handler of both buttons; `btn` is the pressed button's name ("0" or "1").
  void OnButtonClicked(const std::string& btn);

  bool IsShown() const { return shown_; }
  AlertType Type() const { return type_; }
  // Alerts that are shown now, oldest first.
  static std::vector<AlertView*> ShownAlerts();

  void Awake() override;
  void OnDestroy() override;
  void Configure(const nlohmann::json& j) override;
  const char* TypeName() const override { return "AlertView"; }

 private:
  void SetButton(Node* button, const char* key, bool positive);
  bool shown_ = false;
  bool answered_ = false;
  AlertType type_ = AlertType::notice;
  int baseFontSize_ = 0;
};

}  // namespace hl
