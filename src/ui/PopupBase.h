#pragma once
// The base of every popup, the data hand-over and the class-wide report-back callback.
//
//   class ShopPopup : public PopupBase, public PopupData<ShopOpenData> {
//    public:
//     inline static PopupCallback<bool> callback;    // set by the opener just before opening
//     void SendParamData(const ShopOpenData& data) override { ... }   // right after creation
//     void Start() override { ... }                                  // the next frame
//     void OnPopupClosed() override { callback.Fire(bought); }       // once, when it has closed
//   };
//
//   ShopPopup::callback = [this](bool bought) { ... };
//   PopupManager::Instance()->OpenPopupWithData("Shop", ShopOpenData{...});
#include <functional>
#include <string>
#include <utility>

#include "engine/Component.h"

namespace hl {

class PopupBase : public Behaviour {
 public:
  // The name it was opened with (its node's name): its identity in the popup stack.
  const std::string& PopupName() const;
  // Closes this popup with the closing animation (PopupManager::ClosePopup with its own name).
  void Close();
  // Called once when the closing animation has ended and the popup is being destroyed; popups that
  // report back fire their class-wide callback here.
  virtual void OnPopupClosed() {}
  // Called once when the opening animation has ended.
  virtual void OnPopupOpened() {}
  const char* TypeName() const override { return "PopupBase"; }
};

// A popup that takes a parameter record of type T offers SendParamData(T); it runs once, after the
// popup's creation step (Awake) and before its start step (Start, on the next frame).
template <class T>
class PopupData {
 public:
  virtual ~PopupData() = default;
  virtual void SendParamData(const T& data) = 0;
};

// A class-wide callback: the opener sets it just before opening; Fire calls it at most once and
// clears it first, so a callback that opens the same popup again may set a new one.
template <class... Args>
class PopupCallback {
 public:
  using Fn = std::function<void(Args...)>;
  PopupCallback& operator=(Fn fn) {
    fn_ = std::move(fn);
    return *this;
  }
  PopupCallback& operator=(std::nullptr_t) {
    fn_ = nullptr;
    return *this;
  }
  explicit operator bool() const { return static_cast<bool>(fn_); }
  void Fire(Args... args) {
    Fn fn = std::move(fn_);
    fn_ = nullptr;
    if (fn) fn(args...);
  }
  void Clear() { fn_ = nullptr; }

 private:
  Fn fn_;
};

}  // namespace hl
