/*
 * Forwards each request to its registered function pointer, or shows a notice when that pointer is
 * null. Requests that carry a callback pass it on either way, so the caller still hears back when
 * the feature is absent.
 */
#include "ui/FeatureOpener.h"

#include <utility>

#include "core/AppManager.h"
#include "core/Debug.h"
#include "ui/AlertView.h"

namespace hl {

void FeatureOpener::OpenShop(int32_t tab, bool rubies) {
  if (shop) {
    shop(tab, rubies);
    return;
  }
  TellCannotOpen("shop");
}

void FeatureOpener::OpenShortageRuby(std::function<void()> onCancel) {
  if (shortageRuby) {
    shortageRuby(std::move(onCancel));
    return;
  }
  TellCannotOpen("ruby shortage", std::move(onCancel));
}

void FeatureOpener::OpenFlowchart(const std::string& returnScene, int32_t highlightChapterId) {
  if (flowchart) {
    flowchart(returnScene, highlightChapterId);
    return;
  }
  TellCannotOpen("flowchart");
}

void FeatureOpener::TellCannotOpen(const char* feature, std::function<void()> onClose) {
  Debug::LogWarningFormat("nothing registered to open the {0}", feature);
  AlertView* alert = AlertView::Init();
  if (!alert) {
    // With no alert there is nothing to close, so the callback runs immediately; otherwise the
    // caller would wait for an answer that cannot come.
    if (onClose) onClose();
    return;
  }
  alert->Create(AppManager::GetLocalizeText("featureOpener_unavailable"), AlertView::AlertType::notice,
                [onClose = std::move(onClose)](int32_t, int32_t) {
                  if (onClose) onClose();
                });
}

}  // namespace hl
