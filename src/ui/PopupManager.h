#pragma once
// The popup stack above the current screen. A popup is opened by name from the layout
// "Prefab/View/Popup/" + name, grows in from small, and shrinks away when closed; the dim `mask`
// lies right under the topmost popup and `touchableMask` keeps the screen below from reacting.
// At most one popup of a name is open at a time; closing is by name.
#include <cstdio>
#include <string>
#include <vector>

#include "core/SingletonManager.h"
#include "engine/Component.h"
#include "engine/Node.h"
#include "engine/Tween.h"
#include "ui/PopupBase.h"

namespace hl {

class Canvas;

class PopupManager : public Behaviour, public SingletonManager<PopupManager> {
 public:
  static constexpr float kAnimationSeconds = 0.2f;
  static constexpr float kOpenStartScale = 0.1f;

  Node* gameArea = nullptr;       // parent of the open popups and of `mask`
  Node* mask = nullptr;           // the dim layer
  Node* touchableMask = nullptr;  // the touch blocker over the screen
  std::string beforeScene;        // the scene the layout was last adjusted for

  // Opens the popup of that name unless one is open (answers it, or null when nothing was opened:
  // already open, or no such layout document, which is reported on the diagnostic output).
  Node* OpenPopup(const std::string& name);
  // Opens it and hands it `data` through its SendParamData (see PopupData<T>).
  template <class T>
  Node* OpenPopupWithData(const std::string& name, const T& data);
  // A text literal is handed over as a std::string (popups take PopupData<std::string>).
  Node* OpenPopupWithData(const std::string& name, const char* data) {
    return OpenPopupWithData(name, std::string(data ? data : ""));
  }
  void ClosePopup(const std::string& name);
  void CloseLastPopup();
  void CloseAllPopup();
  // Adjusts the canvas and `gameArea` to the active scene (1440 x 1080 in "ScenarioScene", else
  // 1920 x 1080), once per scene.
  void ResetPopupManager();

  // --- queries (screens and the automation driver) ---
  Node* FindPopup(const std::string& name) const;  // open or closing
  bool IsOpen(const std::string& name) const { return FindPopup(name) != nullptr; }
  // Open, its opening animation ended and not closing.
  bool IsShown(const std::string& name) const;
  bool IsClosing(const std::string& name) const;
  int PopupCount() const;  // popups in `gameArea`, closing ones included
  std::vector<std::string> PopupNames() const;  // bottom to top
  template <class P>
  P* GetPopup(const std::string& name) const {
    Node* n = FindPopup(name);
    return n ? n->GetComponent<P>() : nullptr;
  }
  Canvas* GetCanvas() const { return canvas_; }

  void Awake() override;
  void Configure(const nlohmann::json& j) override;
  const char* TypeName() const override { return "PopupManager"; }

 private:
  struct Entry {
    Ref<Node> node;
    TweenPtr tween;
    bool opened = false;   // opening animation ended
    bool closing = false;
  };
  Node* Create(const std::string& name);
  void StartOpening(Node* popup);
  void StartClosing(Entry& e);
  void FinishClosing(Ref<Node> popup);
  void StartMaskUpdate();
  Routine MaskUpdate();
  void BuildMissingParts();
  Entry* EntryFor(const Node* popup);
  const Entry* EntryFor(const Node* popup) const;
  void Prune();
  void ReportMissingReceiver(const std::string& name) const;

  std::vector<Entry> entries_;
  Canvas* canvas_ = nullptr;
};

template <class T>
Node* PopupManager::OpenPopupWithData(const std::string& name, const T& data) {
  Node* popup = OpenPopup(name);
  if (!popup) return nullptr;
  PopupData<T>* receiver = nullptr;
  for (auto& c : popup->Components())
    if (auto* r = dynamic_cast<PopupData<T>*>(c.get())) receiver = r;
  if (!receiver) {
    std::vector<Behaviour*> all;
    popup->GetComponentsInChildren<Behaviour>(all, true);
    for (Behaviour* b : all)
      if (auto* r = dynamic_cast<PopupData<T>*>(b); r && !receiver) receiver = r;
  }
  if (receiver)
    receiver->SendParamData(data);
  else
    ReportMissingReceiver(name);
  return popup;
}

}  // namespace hl
