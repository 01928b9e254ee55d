/*
 * Speaks the scenario screen's pages and choices, and puts the keyboard focus on a new choice
 * block. Pages arrive through OnBacklog, while Update polls the screen for two changes:
 * self-voicing being switched on and a further choice block. It finds both by comparing with
 * values kept from its last look, which Start seeds.
 */
#include "scenario/ScenarioVoice.h"

#include <vector>

#include "core/AppManager.h"
#include "core/SaveData.h"
#include "engine/Node.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "scenario/Const.h"
#include "scenario/NovelChoicePanel.h"
#include "scenario/ScenarioViewController.h"
#include "scenario/ScriptReader.h"
#include "scenario/modes/ScenarioBacklog.h"
#include "ui/KeyboardFocus.h"
#include "ui/SelfVoicing.h"

namespace hl {

void ScenarioVoice::Start() {
  if (!screen) screen = node()->GetComponent<ScenarioViewController>();
  focus = KeyboardFocus::Attach(node());
  if (!focus || !screen) return;
  if (screen->backLog) focus->AddLayer(screen->backLog->node());
  focus->AddLayer(screen->menuPanel);
  focus->Skip(screen->tapTarget);
  focus->Skip(screen->eventSystem);
  focus->onFocusChanged = [this](Selectable& control) {
    if (!quiet_) SelfVoicing::Say(SelfVoicing::Describe(control));
  };
  // Seeding from the present state keeps a block or voice setting that was there before from
  // counting as a change.
  choiceBlocksSeen_ = screen->ChoiceBlocksShown();
  wasOn_ = SelfVoicing::IsOn();
}

void ScenarioVoice::OnDestroy() {
  screen = nullptr;
  focus = nullptr;
}

std::string ScenarioVoice::PageWords(const std::string& name, const std::string& message) {
  std::string words = message;
  ReplaceAll(words, Const::Novel::EndCommand, "");
  // A space, not nothing, so that the words on both sides of a line break don't run together.
  ReplaceAll(words, Const::Novel::NewLineCommand, " ");
  if (name.empty()) return words;
  return name + ": " + words;
}

void ScenarioVoice::OnBacklog(const BacklogData& entry) {
  if (entry.isSelect) return;  // the choice taken was said as it was focused or pressed
  SelfVoicing::Say(PageWords(ScenarioViewController::ReplaceName(entry.name),
                             ScenarioViewController::ReplaceName(entry.message)));
}

void ScenarioVoice::Update(float) {
  if (!screen) return;
  // Turned on while a page is up: that page follows the announcement.
  const bool on = SelfVoicing::IsOn();
  if (on && !wasOn_)
    if (ScenarioInterpreter* reader = screen->Reader(); reader && !reader->currentMessage.empty())
      SelfVoicing::Say(PageWords(ScenarioViewController::ReplaceName(reader->currentName),
                                 ScenarioViewController::ReplaceName(reader->currentMessage)),
                       false);
  wasOn_ = on;
  // The running count, not the number of buttons, tells blocks apart, so two blocks of two choices
  // in a row are both announced.
  if (screen->ChoiceBlocksShown() == choiceBlocksSeen_) return;
  choiceBlocksSeen_ = screen->ChoiceBlocksShown();
  std::vector<Button*> buttons = screen->ChoiceButtons();
  if (buttons.empty()) return;
  // After the page: how many choices there are, and each one's words.
  std::string words = AppManager::GetLocalizeText("voice_choices");
  // The 3 is the length of "{0}"; a text without it is spoken without the number.
  if (auto at = words.find("{0}"); at != std::string::npos) words.replace(at, 3, std::to_string(buttons.size()));
  for (Button* b : buttons)
    if (auto* label = b->node()->GetComponentInChildren<Text>()) words += " " + label->text + ".";
  SelfVoicing::Say(words, false);
  if (focus && (focus->Focused() || SelfVoicing::IsOn())) {
    // The list just spoken already names this button, so quiet_ mutes onFocusChanged for this one
    // move.
    quiet_ = true;
    focus->SetFocus(buttons.front());
    quiet_ = false;
  }
}

}  // namespace hl
