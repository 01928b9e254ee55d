/*
 * Stores backlog entries and feeds them to a recycling list, whose callbacks index straight into
 * the stored records. CreateLog and RestoreBackLog append an entry together with its estimated
 * height and refresh the list only while the view is shown; Show catches up on what was added
 * while it was hidden. Awake wires the list, BindRow fills and measures a row, and both the close
 * handler and a wheel past the end lead to Hide. Entries and estimates must keep the same length
 * and order, since one index serves both.
 */
#include "scenario/modes/ScenarioBacklog.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/RecyclingList.h"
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
// Between rows and above the first and below the last.
constexpr float kRowSpacing = 18, kListPadding = 10;
// For the estimate of a row not yet shown: the text's line height and width in ems, the name plate.
constexpr float kLineHeight = 37, kEmsPerLine = 38, kNamePlateHeight = 52;
}  // namespace

ScenarioBacklog::ScenarioBacklog() {
  RegisterHandler("OnBacklogCloseClicked", [this] { Hide(); });
}

// Missing and non-string values are skipped. A path that leads nowhere can leave a field null,
// which Awake tests for.
void ScenarioBacklog::Configure(const nlohmann::json& j) {
  if (j.contains("content") && j["content"].is_string()) content = Layout::ResolvePath(node(), j["content"].get<std::string>());
  if (j.contains("scroll") && j["scroll"].is_string())
    if (Node* n = Layout::ResolvePath(node(), j["scroll"].get<std::string>())) scroll = n->GetComponent<BacklogScrollRect>();
}

void ScenarioBacklog::Awake() {
  // What is already set is kept; the searches by name and by type fill only what is still null.
  if (!content) content = node()->FindDeep("Content");
  if (!scroll) scroll = node()->GetComponentInChildren<BacklogScrollRect>(true);
  if (scroll) scroll->onWheelPastEnd = [this] { Hide(); };
  // Without a scroll area there is no list. Entries are still recorded, and the methods that use
  // `list` test it first.
  if (!scroll) return;
  list = scroll->node()->GetComponent<RecyclingList>();
  if (!list) list = scroll->node()->AddComponent<RecyclingList>();
  list->scroll = scroll;
  list->spacing = kRowSpacing;
  list->paddingTop = list->paddingBottom = kListPadding;
  list->makeRow = [this]() -> std::unique_ptr<Node> {
    std::unique_ptr<Node> made = Layout::Instantiate(kItemLayout);
    if (!made) return nullptr;
    Node* row = made.get();
    if (Node* voice = row->FindDeep("VoiceButton"))
      if (auto* button = voice->GetComponent<Button>())
        button->onClick.AddListener([this, row] {
          // Looked up at the click, because the list reuses a row for other entries and an index
          // captured when the row was made would go stale. A result outside the entries is
          // ignored.
          int i = list ? list->IndexOf(row) : -1;
          if (i >= 0 && i < EntryCount()) OnVoiceButtonClicked(entries_[static_cast<size_t>(i)].voice_filename);
        });
    return made;
  };
  // Neither callback checks its index: they rely on the list being given EntryCount() as its
  // count.
  list->measureRow = [this](Node* row, int i) { return BindRow(row, entries_[static_cast<size_t>(i)]); };
  list->estimateHeight = [this](int i) { return estimates_[static_cast<size_t>(i)]; };
}

void ScenarioBacklog::OnDestroy() {
  if (auto* app = AppManager::InstanceIfExists()) app->DestroySprite(this);
  content = nullptr;
  scroll = nullptr;
  list = nullptr;
}

// Looks for the tokens themselves, so it needs the name as stored, before replaceName has put the
// player's name in.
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
  // Without a name the entry is narration or a choice, and only here does isSelect matter; with a
  // name, the speaker alone decides the colour.
  if (data.name.empty()) {
    if (data.isSelect) text = std::string("<color=") + kChoiceColor + ">" + text + "</color>";
    return text;
  }
  if (!NamesThePlayer(data.name)) text = std::string("<color=") + kOtherSpeakerColor + ">" + text + "</color>";
  return text;
}

void ScenarioBacklog::CreateLog(const BacklogData& data) {
  // Both vectors must have grown before SetCount, because the list's callbacks read them by index.
  entries_.push_back(data);
  // Estimated once, as the page is read: opening a long backlog then costs only the rows it shows.
  estimates_.push_back(EstimateHeight(data));
  // An open backlog shows it at once (and keeps showing the newest entry when it was there).
  if (list && IsShown()) list->SetCount(EntryCount());
}

// A reused row still holds its previous entry, so the name plate, voice button and mark are
// switched off as well as on. A visible name plate pushes the text back down by its own height
// plus kNameGap, and the row ends where the text back ends.
float ScenarioBacklog::BindRow(Node* item, const BacklogData& data) {
  Node* nameBack = item->FindDeep("NameBackImage");
  Node* textBack = item->FindDeep("TextBackImage");
  if (nameBack) {
    nameBack->SetActive(!data.name.empty());
    if (Text* label = nameBack->GetComponentInChildren<Text>(true))
      label->SetText(data.name.empty() ? std::string() : (replaceName ? replaceName(data.name) : data.name));
  }
  if (textBack)
    if (Text* label = textBack->GetComponentInChildren<Text>(true)) label->SetText(EntryText(data, replaceName));
  if (Node* voice = item->FindDeep("VoiceButton")) voice->SetActive(!data.voice_filename.empty());
  if (Node* mark = item->FindDeep("ReadMark")) mark->SetActive(!data.isSelect && readBefore && readBefore(data));

  float y = 0;
  if (nameBack && nameBack->ActiveSelf()) y = nameBack->RectSize().y + kNameGap;
  if (textBack) {
    Text* label = textBack->GetComponentInChildren<Text>(true);
    Node* labelNode = label ? label->node() : nullptr;
    float labelWidth = labelNode ? labelNode->RectSize().x : textBack->RectSize().x;
    float textHeight = label ? label->PreferredSize(labelWidth).y : 0;
    // The room the back leaves around its label, raised to at least 22 + 24 = 46 below. With a
    // back of 150 and a label of 104 it is 46: text 74 high makes the back 120, and text under 54
    // high gets the minimum of 100.
    float insets = labelNode ? textBack->RectSize().y - labelNode->RectSize().y : kTextPadTop + kTextPadBottom;
    float height = std::max(textHeight + std::max(insets, kTextPadTop + kTextPadBottom), 100.f);
    // With anchor and pivot at the top left, -y is the distance down from the row's top and a new
    // height extends the back downwards.
    textBack->anchorMin = textBack->anchorMax = {0, 1};
    textBack->pivot = {0, 1};
    textBack->anchoredPosition = {0, -y};
    textBack->SetSize({textBack->RectSize().x, height});
    y += height;
  }
  item->SetSize({item->RectSize().x, y});
  return y;
}

float ScenarioBacklog::EstimateHeight(const BacklogData& data) {
  // Wide characters (three or more UTF-8 bytes) take a whole em, the rest about half of one.
  float ems = 0;
  int lines = 1;
  for (size_t i = 0; i < data.message.size();) {
    auto c = static_cast<unsigned char>(data.message[i]);
    // The lead byte gives the character's length, so the step lands on the next character; a last
    // character cut short simply ends the loop.
    size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (c == '\n') ++lines;
    ems += len >= 3 ? 1.f : 0.5f;
    i += len;
  }
  // Wrapping is guessed from the width of the whole message. 100 wide characters make 100 / 38, so
  // 2 lines more than the first: 3 * 37 + 46 = 157, and a name adds 52 + 4 for 213.
  lines += static_cast<int>(ems / kEmsPerLine);
  float text = std::max(lines * kLineHeight + kTextPadTop + kTextPadBottom, 100.f);
  return text + (data.name.empty() ? 0 : kNamePlateHeight + kNameGap);
}

// Appends to the entries already held, and refreshes an open list once after the loop instead of
// for each entry.
void ScenarioBacklog::RestoreBackLog() {
  for (const BacklogData& entry : AppManager::saveData.currentScenarioData.backlogDatas) {
    entries_.push_back(entry);
    estimates_.push_back(EstimateHeight(entry));
  }
  if (list && IsShown()) list->SetCount(EntryCount());
}

void ScenarioBacklog::Show() {
  node()->SetActive(true);
  if (!list) return;
  // Built now, at the newest entry; only the rows on screen are made.
  list->SetCount(EntryCount());
  // Comes after SetCount, since where the end lies depends on the number of entries.
  list->ScrollToEnd();
}

void ScenarioBacklog::Hide() { node()->SetActive(false); }

// An inactive ancestor counts as hidden too, so CreateLog leaves the list alone then as well.
bool ScenarioBacklog::IsShown() const { return node()->ActiveInHierarchy(); }

Node* ScenarioBacklog::RowFor(int index) const { return list ? list->RowFor(index) : nullptr; }

void ScenarioBacklog::OnVoiceButtonClicked(const std::string& filename) {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayVoice(filename);
}

}  // namespace hl
