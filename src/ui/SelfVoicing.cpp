#include "ui/SelfVoicing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <vector>

#include "core/AppManager.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/render/DrawList.h"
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

// The words shown on a node and below it, each once, in tree order.
std::string WordsOf(const Node* n, const Node* except = nullptr) {
  std::vector<Text*> labels;
  n->GetComponentsInChildren<Text>(labels, false);
  std::vector<std::string> seen;
  std::string out;
  for (Text* label : labels) {
    bool skip = false;
    for (const Node* up = label->node(); up && except; up = up->Parent())
      if (up == except) skip = true;
    const std::string words = Plain(label->text);
    if (skip || words.empty() || std::find(seen.begin(), seen.end(), words) != seen.end()) continue;
    seen.push_back(words);
    if (!out.empty()) out += ", ";
    out += words;
  }
  return out;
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
  if (words.empty()) words = AppManager::GetLocalizeText("focus_" + n->name);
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
  return words + ", " + Localized("voice_button");
}

}  // namespace hl
