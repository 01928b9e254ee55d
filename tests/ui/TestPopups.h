/*
 * Appends "name:step" entries to one static log shared by all instances, so steps of several
 * popups can be compared in order; closing also fires the shared callback with that popup's own
 * result.
 */
#pragma once
// The popups of data/Prefab/View/Popup/Test*.json: they log their life steps.
#include <string>
#include <vector>

#include "engine/Layout.h"
#include "engine/Node.h"
#include "ui/PopupBase.h"

namespace hl::test {

class RecordingPopup : public PopupBase, public PopupData<std::string> {
 public:
  inline static std::vector<std::string> log;
  inline static std::vector<std::string> taps;  // which popup's button was tapped
  inline static PopupCallback<int> callback;
  int result = 0;

  void Awake() override {
    log.push_back(node()->name + ":awake");
    RegisterHandler("OnTapped", [this] { taps.push_back(node()->name); });
  }
  void SendParamData(const std::string& data) override { log.push_back(node()->name + ":data:" + data); }
  void Start() override { log.push_back(node()->name + ":start"); }
  void OnPopupOpened() override { log.push_back(node()->name + ":opened"); }
  void OnPopupClosed() override {
    // Logged before the callback fires, so anything the callback logs comes after "closed".
    log.push_back(node()->name + ":closed");
    callback.Fire(result);
  }
  const char* TypeName() const override { return "RecordingPopup"; }

  // Static state outlives the popups: without this, entries and the callback carry over into the
  // next test.
  static void Reset() {
    log.clear();
    taps.clear();
    callback.Clear();
  }
};

}  // namespace hl::test
