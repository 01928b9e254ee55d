#pragma once
// The main loop: frame clock, time scale, the per-frame order of work, and the backends.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/render/DrawList.h"
#include "engine/render/VideoBackend.h"

namespace hl {

class AudioBackend;
class Component;
class EventSystem;
class Node;

struct EngineSettings {
  bool headless = true;
  bool recordAudio = true;       // headless runs record sound instead of playing it
  float fixedStep = 1.0f / 60;   // headless frame time
  Vec2 screenSize{1920, 1080};
  int windowWidth = 1280, windowHeight = 720;
  bool fullscreen = false;
  RendererChoice renderer = RendererChoice::Auto;
  bool noVideo = false;          // unit tests: no SDL at all, nothing can be drawn
};

class Engine {
 public:
  static Engine& Get();
  // Sets up the backends; safe to call again (later calls replace the settings).
  void Init(const EngineSettings& settings);
  void Shutdown();
  bool IsInitialised() const { return initialised_; }
  const EngineSettings& Settings() const { return settings_; }

  // One frame: input, scene changes, start, update, routines, tweens, late update, layout,
  // destruction, drawing (when something changed and a window shows it), network and sound.
  void RunFrame();
  // Runs frames until Platform::Quit or `maxFrames` (0: no limit); answers the exit code.
  int Run(long maxFrames = 0);
  // Runs frames until `cond` holds or `maxSeconds` of game time passed; answers whether it held.
  bool RunUntil(const std::function<bool()>& cond, float maxSeconds);
  void AdvanceSeconds(float seconds);

  // Time.
  float timeScale = 1.0f;
  float DeltaTime() const { return frame_.dt; }
  float UnscaledDeltaTime() const { return frame_.unscaledDt; }
  double Time() const { return time_; }              // scaled game time since start
  double UnscaledTime() const { return unscaledTime_; }
  long FrameCount() const { return frameCount_; }

  Vec2 ScreenSize() const;
  VideoBackend* Video() { return video_.get(); }
  EventSystem& Events() { return *events_; }

  // Drawing.
  void BuildDrawList(DrawList& out);
  bool Screenshot(const std::string& pngPath);
  void SetFullscreen(bool on);

  // Engine internals used by nodes and components.
  void ScheduleSweep() { sweepPending_ = true; }
  // Queues a component for its start. Components of inactive nodes leave the queue when it is next
  // looked at and come back when their node is activated (Node::NotifyActiveChanged), so the queue
  // never grows with the nodes that sleep.
  void NoteNewComponent(Component* c);
  size_t PendingStartCount() const { return pendingStarts_.size(); }
  // Injects input as if it came from the device (automation and tests use the same path).
  void InjectEvent(const InputEvent& e);

 private:
  Engine();
  void StartPendingComponents();
  void LayoutPass();
  void UpdateComponents();
  bool initialised_ = false;
  EngineSettings settings_;
  std::unique_ptr<VideoBackend> video_;
  std::unique_ptr<AudioBackend> audio_;
  std::unique_ptr<EventSystem> events_;
  std::vector<InputEvent> injected_;
  FrameTime frame_;
  double time_ = 0, unscaledTime_ = 0;
  long frameCount_ = 0;
  bool sweepPending_ = false;
  std::vector<Ref<Component>> pendingStarts_;
  uint64_t lastDrawHash_ = 0;
  bool fullscreen_ = false;
  bool windowHidden_ = false;  // minimised or hidden: nothing is drawn
  static constexpr double kHiddenFrameSeconds = 0.1;
  // After this many frames with nothing new to draw and no input, frames come this far apart.
  long restFrames_ = 0;
  static constexpr long kRestAfterFrames = 30;
  static constexpr double kRestFrameSeconds = 0.1;
  // A damaged area above this share of the screen is drawn whole.
  static constexpr float kPartialDrawLimit = 0.6f;
  DrawList shownDrawList_;  // what the window shows now
  std::vector<Rect> damage_;  // where this frame's picture differs from it
  double lastRealTime_ = 0;
  DrawList drawList_;
};

}  // namespace hl
