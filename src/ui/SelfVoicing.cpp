#include "ui/SelfVoicing.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <vector>

#include "core/AppManager.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/render/DrawList.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/SoundManager.h"

namespace hl {

HL_REGISTER_COMPONENT(SelfVoicing);

namespace {

std::string Plain(const std::string& text) {
  std::string s = TextMeasurer::StripTags(text);
  for (char& c : s)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// A label that is only a sign (an arrow, a dot) says nothing aloud.
bool OnlySigns(const std::string& words) {
  static const char* const kSigns[] = {"\u203A", "\u2039", "\u00BB", "\u00AB", "\u2192", "\u2190",
                                       "\u25B6", "\u25C0", "\u2026", "\u30FB", "\u2022"};
  std::string rest = words;
  for (bool again = true; again && !rest.empty();) {
    again = false;
    if (std::ispunct(static_cast<unsigned char>(rest[0])) || rest[0] == ' ') {
      rest.erase(0, 1);
      again = true;
      continue;
    }
    for (const char* sign : kSigns)
      if (rest.starts_with(sign)) {
        rest.erase(0, std::strlen(sign));
        again = true;
        break;
      }
  }
  return rest.empty();
}

// The words shown on `n` and below it, each once, in tree order, but for labels `leaveOut` names
// and labels that are only signs.
template <class LeaveOut>
std::string JoinedWords(const Node* n, LeaveOut leaveOut) {
  std::vector<Text*> labels;
  n->GetComponentsInChildren<Text>(labels, false);
  std::vector<std::string> seen;
  std::string out;
  for (Text* label : labels) {
    if (leaveOut(label->node())) continue;
    const std::string words = Plain(label->text);
    if (OnlySigns(words) || std::find(seen.begin(), seen.end(), words) != seen.end()) continue;
    seen.push_back(words);
    if (!out.empty()) out += ", ";
    out += words;
  }
  return out;
}

// The words shown on a node and below it, but for those under `except`.
std::string WordsOf(const Node* n, const Node* except = nullptr) {
  return JoinedWords(n, [except](const Node* label) {
    for (const Node* up = label; up && except; up = up->Parent())
      if (up == except) return true;
    return false;
  });
}

// The row of a scrolling list that holds `n` (a child of a scroll area's content), or null.
const Node* ListRow(const Node* n) {
  for (const Node* up = n; up && up->Parent(); up = up->Parent()) {
    const Node* content = up->Parent();
    for (const Node* s = content->Parent(); s; s = s->Parent())
      if (auto* scroll = s->GetComponent<ScrollRect>()) {
        if (scroll->content == content) return up;
        break;
      }
  }
  return nullptr;
}

// The words of a list row that belong to no control of it (its title, its progress): what tells one
// row's button from the same button of the next row.
std::string RowWords(const Node* row, const Node* control) {
  return JoinedWords(row, [row, control](const Node* label) {
    for (const Node* up = label; up && up != row; up = up->Parent())
      if (up == control || up->GetComponent<Selectable>()) return true;
    return false;
  });
}

// "HideUIButton" -> "Hide UI": a control with no words is spoken by its name.
std::string NameWords(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool upper = c >= 'A' && c <= 'Z';
    const bool prevLower = i > 0 && name[i - 1] >= 'a' && name[i - 1] <= 'z';
    if (upper && prevLower) out += ' ';
    out += c;
  }
  for (const char* tail : {" Button", " Toggle", " Slider"})
    if (out.size() > std::strlen(tail) && out.ends_with(tail)) out.resize(out.size() - std::strlen(tail));
  return out;
}

std::string Localized(const char* key) { return AppManager::GetLocalizeText(key); }

}  // namespace

void SelfVoicing::Awake() { CheckInstance(); }

void SelfVoicing::OnDestroy() {
  synth_.reset();
  queued_.clear();
}

bool SelfVoicing::IsOn() { return AppManager::saveData.is_self_voicing; }

void SelfVoicing::SetOn(bool on, bool announce) {
  AppManager::saveData.is_self_voicing = on;
  AppManager::DataSave();
  SelfVoicing* self = Instance();
  if (!self) return;
  if (!self->CanSpeak()) {
    if (!self->toldCannotSpeak_) std::fprintf(stderr, "self-voicing: this build has no speech engine; nothing is spoken\n");
    self->toldCannotSpeak_ = true;
    return;
  }
  if (announce) self->Speak(Localized(on ? "voice_selfVoicingOn" : "voice_selfVoicingOff"), true);
  else if (!on) self->Speak("", true);  // stops what was being said
}

void SelfVoicing::Say(const std::string& text, bool interrupt) {
  if (!IsOn()) return;
  if (SelfVoicing* self = Instance()) self->Speak(text, interrupt);
}

bool SelfVoicing::CanSpeak() { return Synth().CanSpeak(); }

SpeechSynthesizer& SelfVoicing::Synth() {
  if (!synth_) synth_ = std::make_unique<SpeechSynthesizer>(makeEngine ? makeEngine() : nullptr);
  return *synth_;
}

void SelfVoicing::ResetEngine() {
  synth_.reset();
  queued_.clear();
  newest_ = 0;
  if (SoundManager* sound = SoundManager::InstanceIfExists()) sound->PlaySpeech(nullptr);
}

void SelfVoicing::Speak(const std::string& text, bool interrupt) {
  const std::string words = Plain(text);
  if (interrupt) {
    queued_.clear();
    if (SoundManager* sound = SoundManager::InstanceIfExists()) sound->PlaySpeech(nullptr);
  }
  if (words.empty()) {
    if (interrupt) newest_ = Synth().Cancel();  // drops what is still being made
    return;
  }
  const uint64_t id = Synth().Say(words, interrupt);
  if (interrupt && id) newest_ = id;
}

void SelfVoicing::TakeFinished() {
  if (!synth_) return;
  for (SpeechSynthesizer::Done& done : synth_->TakeDone())
    if (done.id >= newest_ && done.clip) queued_.push_back(std::move(done.clip));
}

void SelfVoicing::FinishSynthesis() {
  if (synth_) synth_->WaitIdle();
  TakeFinished();
}

void SelfVoicing::Update(float) {
  if (EventSystem::GetKeyDown(Key::V) && !EventSystem::Focus()) SetOn(!IsOn(), true);
  TakeFinished();
  if (queued_.empty()) return;
  SoundManager* sound = SoundManager::Instance();
  if (!sound || sound->IsSpeaking()) return;
  sound->PlaySpeech(std::move(queued_.front()));
  queued_.pop_front();
}

std::string SelfVoicing::Describe(const Selectable& control) {
  const Node* n = control.node();
  std::string words = WordsOf(n);
  // A control with no words of its own (an icon) is spoken by the name the focus texts give it,
  // else by its node's name.
  const std::string nameKey = "focus_" + n->name;
  if (words.empty()) words = AppManager::GetLocalizeText(nameKey);
  if (words.empty()) words = NameWords(n->name);
  if (auto* toggle = dynamic_cast<const Toggle*>(&control)) {
    // A toggle of a row (an on/off pair) is named with its row's words first.
    if (toggle->group && n->Parent()) {
      std::string row;
      for (const auto& sibling : n->Parent()->Children())
        if (auto* label = sibling->GetComponent<Text>(); label && sibling->ActiveSelf() && !Plain(label->text).empty())
          row = Plain(label->text);
      if (!row.empty()) words = row + ", " + words;
      return words + ", " + Localized(toggle->isOn ? "voice_selected" : "voice_notSelected");
    }
    return words + ", " + Localized(toggle->isOn ? "voice_on" : "voice_off");
  }
  if (auto* slider = dynamic_cast<const Slider*>(&control)) {
    std::string row = n->Parent() ? WordsOf(n->Parent(), n) : std::string();
    if (row.empty()) row = words;
    const int percent = static_cast<int>(std::lround(slider->NormalizedValue() * 100));
    std::string value = Localized("voice_percent");
    if (auto at = value.find("{0}"); at != std::string::npos) value.replace(at, 3, std::to_string(percent));
    return row + ", " + Localized("voice_slider") + ", " + value;
  }
  // A button of a list row is told with its row's words (which achievement a "Claim" is for).
  if (const Node* row = ListRow(n); row && row != n)
    if (std::string context = RowWords(row, n); !context.empty()) words += ", " + context;
  return words + ", " + Localized("voice_button");
}

}  // namespace hl
