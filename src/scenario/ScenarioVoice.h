#pragma once
// The scenario screen's keyboard focus and self-voicing: its menu and backlog hold the focus while
// they are shown, and the full-screen tap area never takes it; each page is spoken with its speaker
// as it appears (cutting off the page before), then the choices of a choice block, whose first
// button takes the focus while the keyboard is in use or self-voicing is on. Turned on over a page,
// it reads that page after saying it is on.
#include <string>

#include "engine/Component.h"

namespace hl {

class FocusNavigator;
class ScenarioViewController;
struct BacklogData;

class ScenarioVoice : public Behaviour {
 public:
  ScenarioViewController* screen = nullptr;
  FocusNavigator* focus = nullptr;

  void Start() override;
  void Update(float dt) override;
  void OnDestroy() override;
  const char* TypeName() const override { return "ScenarioVoice"; }

  // A page or a choice taken, as the backlog gets it.
  void OnBacklog(const BacklogData& entry);
  // What is said for a page: "speaker: words", the reading marks taken out.
  static std::string PageWords(const std::string& name, const std::string& message);

 private:
  int choiceBlocksSeen_ = 0;
  bool wasOn_ = false;
  bool quiet_ = false;  // the focus moved by itself: what it lands on is not said over the page
};

}  // namespace hl
