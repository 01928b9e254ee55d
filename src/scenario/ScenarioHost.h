#pragma once
// What the scenario screen asks of the game loop that opened it: the start (content first, the
// saved record), the reading or the resume, and what follows the end. The screen knows no other
// screen; the story screens provide the host as a component beside it on the scene's root (the
// scene's layout names it). A screen without one reads its script from line 0 and stops at the end.
#include <cstdint>

namespace hl {

class ScenarioViewController;

class ScenarioHost {
 public:
  virtual ~ScenarioHost() = default;

  virtual void Bind(ScenarioViewController* screen) = 0;
  // Start-up up to the reading; false when the screen must not read (it is being left).
  virtual bool PrepareStart() = 0;
  // Reads the script and starts reading.
  virtual void StartReading() = 0;
  // Every finish of the script and every attempt to read on after it.
  virtual void FinishScenario() = 0;
  // A story paid for with a ticket cannot be skipped.
  virtual bool IsSkipOffered() const = 0;
  // The paragraph of the story being read (the pages read are kept per paragraph).
  virtual int32_t ParagraphId() const = 0;
};

}  // namespace hl
