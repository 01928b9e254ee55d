#include "scenario/modes/ScenarioBacklog.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "scenario/Const.h"
#include "scenario/modes/BacklogScrollRect.h"
#include "ui/SoundManager.h"

namespace hl {

HL_REGISTER_COMPONENT(ScenarioBacklog);

namespace {
// Space between the name plate and the text back, and around the text inside its back.
constexpr float kNameGap = 4;
constexpr float kTextPadTop = 22, kTextPadBottom = 24;
}  // namespace

ScenarioBacklog::ScenarioBacklog() {
  RegisterHandler("OnBacklogCloseClicked", [this] { Hide(); });
}

void ScenarioBacklog::Configure(const nlohmann::json& j) {
  if (j.contains("content") && j["content"].is_string()) content = Layout::ResolvePath(node(), j["content"].get<std::string>());
  if (j.contains("scroll") && j["scroll"].is_string())
    if (Node* n = Layout::ResolvePath(node(), j["scroll"].get<std::string>())) scroll = n->GetComponent<BacklogScrollRect>();
}

void ScenarioBacklog::Awake() {
  if (!content) content = node()->FindDeep("Content");
  if (!scroll) scroll = node()->GetComponentInChildren<BacklogScrollRect>(true);
  if (scroll) scroll->onWheelPastEnd = [this] { Hide(); };
}

void ScenarioBacklog::OnDestroy() {
  if (auto* app = AppManager::InstanceIfExists()) app->DestroySprite(this);
  content = nullptr;
  scroll = nullptr;
}

bool ScenarioBacklog::NamesThePlayer(const std::string& name) {
  namespace N = Const::Novel;
  namespace O = Const::Novel_Other;
  for (std::string_view token : {N::FirstNameReplace, N::LastNameReplace, N::NickNameReplace, O::FirstNameReplace,
                                 O::LastNameReplace, O::NickNameReplace})
    if (name.find(token) != std::string::npos) return true;
  return false;
}

std::string ScenarioBacklog::EntryText(const BacklogData& data,
                                       const std::function<std::string(const std::string&)>& replace) {
  std::string text = replace ? replace(data.message) : data.message;
  if (data.name.empty()) {
    if (data.isSelect) text = std::string("<color=") + kChoiceColor + ">" + text + "</color>";
    return text;
  }
  if (!NamesThePlayer(data.name)) text = std::string("<color=") + kOtherSpeakerColor + ">" + text + "</color>";
  return text;
}

void ScenarioBacklog::CreateLog(const BacklogData& data) {
  if (!content) return;
  std::unique_ptr<Node> made = Layout::Instantiate(kItemLayout);
  if (!made) return;
  Node* item = content->AddChild(std::move(made));
  Node* nameBack = item->FindDeep("NameBackImage");
  Node* textBack = item->FindDeep("TextBackImage");
  if (nameBack) {
    nameBack->SetActive(!data.name.empty());
    if (Text* label = nameBack->GetComponentInChildren<Text>(true))
      label->SetText(data.name.empty() ? std::string() : (replaceName ? replaceName(data.name) : data.name));
  }
  if (textBack)
    if (Text* label = textBack->GetComponentInChildren<Text>(true)) label->SetText(EntryText(data, replaceName));
  if (Node* voice = item->FindDeep("VoiceButton")) {
    voice->SetActive(!data.voice_filename.empty());
    if (auto* button = voice->GetComponent<Button>(); button && !data.voice_filename.empty()) {
      const std::string file = data.voice_filename;
      button->onClick.AddListener([this, file] { OnVoiceButtonClicked(file); });
    }
  }
  Relayout(item);
  // A backlog on screen keeps showing the newest entry.
  if (IsShown() && scroll && scroll->AtEnd()) scrollToEndFrames_ = 2;
}

// Entries are measured once, when they are made: the name plate over the text back, the back as tall
// as its text.
void ScenarioBacklog::Relayout(Node* item) {
  Node* nameBack = item->FindDeep("NameBackImage");
  Node* textBack = item->FindDeep("TextBackImage");
  float y = 0;
  if (nameBack && nameBack->ActiveSelf()) y = nameBack->RectSize().y + kNameGap;
  if (textBack) {
    Text* label = textBack->GetComponentInChildren<Text>(true);
    Node* labelNode = label ? label->node() : nullptr;
    float labelWidth = labelNode ? labelNode->RectSize().x : textBack->RectSize().x;
    float textHeight = label ? label->PreferredSize(labelWidth).y : 0;
    float insets = labelNode ? textBack->RectSize().y - labelNode->RectSize().y : kTextPadTop + kTextPadBottom;
    float height = std::max(textHeight + std::max(insets, kTextPadTop + kTextPadBottom), 100.f);
    textBack->anchorMin = textBack->anchorMax = {0, 1};
    textBack->pivot = {0, 1};
    textBack->anchoredPosition = {0, -y};
    textBack->SetSize({textBack->RectSize().x, height});
    y += height;
  }
  item->SetSize({item->RectSize().x, y});
}

void ScenarioBacklog::RestoreBackLog() {
  for (const BacklogData& entry : AppManager::saveData.currentScenarioData.backlogDatas) CreateLog(entry);
}

void ScenarioBacklog::Show() {
  node()->SetActive(true);
  scrollToEndFrames_ = 2;  // once the content has been laid out
}

void ScenarioBacklog::Hide() { node()->SetActive(false); }

bool ScenarioBacklog::IsShown() const { return node()->ActiveInHierarchy(); }

int ScenarioBacklog::EntryCount() const { return content ? content->ChildCount() : 0; }

void ScenarioBacklog::LateUpdate(float) {
  if (scrollToEndFrames_ <= 0) return;
  --scrollToEndFrames_;
  if (scroll) scroll->ScrollToEnd();
}

void ScenarioBacklog::OnVoiceButtonClicked(const std::string& filename) {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayVoice(filename);
}

}  // namespace hl
