#pragma once
// Self-voicing for players who cannot read the screen: while it is on, pages, their speakers, choices
// and focused controls are spoken by the speech engine, made off the main thread and played through
// the sound manager's speech channel at the voice volume. The V key (outside a text field) turns it
// on and off, and says so. Off by default; the switch is kept in the save record.
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "core/SingletonManager.h"
#include "engine/Component.h"
#include "engine/audio/AudioClip.h"
#include "engine/speech/SpeechEngine.h"
#include "engine/speech/SpeechSynthesizer.h"

namespace hl {

class Selectable;

class SelfVoicing : public Behaviour, public SingletonManager<SelfVoicing> {
 public:
  void Awake() override;
  void Update(float dt) override;
  void OnDestroy() override;
  const char* TypeName() const override { return "SelfVoicing"; }

  static bool IsOn();
  // Turns it on or off and saves; `announce` says the new state aloud (even when turning it off).
  static void SetOn(bool on, bool announce);
  // Says `text` while self-voicing is on. `interrupt` cuts off what is being said (a new page does);
  // otherwise it follows what is already queued (the choices after their page).
  static void Say(const std::string& text, bool interrupt = true);
  // How a control is spoken: its words, what kind of control it is and its state.
  static std::string Describe(const Selectable& control);

  // Whether this build has a speech engine that started (false: self-voicing can say nothing).
  bool CanSpeak();
  // The engine to speak with; the system's unless a test gives its own. Takes effect on the next
  // utterance (what is being made or played is dropped).
  inline static std::function<std::unique_ptr<SpeechEngine>()> makeEngine = &SpeechEngine::System;
  void ResetEngine();
  // Tests: waits until every utterance asked for is made, then queues them as a frame would.
  void FinishSynthesis();

 private:
  void Speak(const std::string& text, bool interrupt);
  void TakeFinished();
  SpeechSynthesizer& Synth();

  std::unique_ptr<SpeechSynthesizer> synth_;
  std::deque<std::shared_ptr<AudioClip>> queued_;  // made, waiting for the one playing to end
  uint64_t newest_ = 0;  // the newest interrupting utterance: anything older is not played
  bool toldCannotSpeak_ = false;
};

}  // namespace hl
