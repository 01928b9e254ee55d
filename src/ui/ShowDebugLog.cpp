/*
 * Log messages reach a static list through a Debug subscription, and each LateUpdate joins that
 * list into the label's text. The list belongs to the class, so it outlives a destroyed overlay
 * and Keep can fill it before one exists. The style is copied to the label at the same moment, so
 * a change made by Configure after Awake shows without a further call.
 */
#include "ui/ShowDebugLog.h"

#include <nlohmann/json.hpp>

#include "core/Debug.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace hl {

HL_REGISTER_COMPONENT(ShowDebugLog);

void ShowDebugLog::Keep(const std::string& message) {
  if (message.empty()) return;
  logMsg.push_back(message);
  while (logMsg.size() > kKept) logMsg.pop_front();
}

std::string ShowDebugLog::OverlayText() {
  std::string out;
  for (const std::string& m : logMsg) out += m + "\n";
  return out;
}

ShowDebugLog* ShowDebugLog::Attach() {
  // Reusing a live overlay also keeps messages single: each overlay subscribes in Awake, so two
  // would store a message twice in the shared list.
  for (auto& r : SceneManager::PersistentScene().Roots())
    if (auto* s = r->GetComponent<ShowDebugLog>(); s && !r->IsDestroying()) return s;
  Node* root = SceneManager::PersistentScene().CreateRoot("ShowDebugLog");
  root->AddComponent<Canvas>()->sortingOrder = 2000;
  return root->AddComponent<ShowDebugLog>();
}

void ShowDebugLog::Configure(const nlohmann::json& j) {
  if (j.contains("fontSize") && j["fontSize"].is_number()) style.fontSize = j["fontSize"].get<int>();
  style.color = Layout::ReadColor(j.value("color", nlohmann::json()), style.color);
}

void ShowDebugLog::Awake() {
  style.fontSize = 24;
  style.color = Color::White();
  style.outlineColor = Color::Black();
  style.outlineWidth = 2;
  subscription_ = Debug::Subscribe([](LogType, const std::string& message) { Keep(message); });
  Node* n = node()->CreateChild("DebugLogText");
  n->SetStretch(16, 16, 16, 16);
  label_ = n->AddComponent<Text>();
}

void ShowDebugLog::OnDestroy() {
  // -1 stands for no subscription, as when Awake has not run.
  if (subscription_ >= 0) Debug::Unsubscribe(subscription_);
  subscription_ = -1;
}

void ShowDebugLog::LateUpdate(float) {
  if (!label_) return;
  label_->style = style;
  label_->text = OverlayText();
}

}  // namespace hl
