#include "engine/Engine.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/Component.h"
#include "engine/DrawState.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/audio/AudioBackend.h"
#include "engine/net/WebRequest.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"

namespace hl {

namespace {
double RealSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

template <class Fn>
void ForEachNode(Node& n, bool activeOnly, const Fn& fn) {
  if (n.IsDestroying()) return;
  if (activeOnly && !n.ActiveSelf()) return;
  fn(n);
  for (auto& ch : n.Children()) ForEachNode(*ch, activeOnly, fn);
}

template <class Fn>
void ForEachLiveNode(bool activeOnly, const Fn& fn) {
  for (Scene* s : SceneManager::AllScenesForDrawing())
    for (auto& r : s->Roots()) ForEachNode(*r, activeOnly, fn);
}
}  // namespace

Engine& Engine::Get() {
  static Engine engine;
  return engine;
}

Engine::Engine() : events_(std::make_unique<EventSystem>()) {}

void Engine::Init(const EngineSettings& settings) {
  settings_ = settings;
  Platform::SetScreenSize(settings.screenSize);
  if (!settings.noVideo && !video_) {
    VideoSettings vs;
    vs.headless = settings.headless;
    vs.screenSize = settings.screenSize;
    vs.windowWidth = settings.windowWidth;
    vs.windowHeight = settings.windowHeight;
    vs.fullscreen = settings.fullscreen;
    vs.renderer = settings.renderer;
    fullscreen_ = settings.fullscreen;
    video_ = VideoBackend::Create(vs);
  }
  if (!audio_) {
    audio_ = AudioBackend::Create(settings.recordAudio || settings.noVideo);
    AudioBackend::SetCurrent(audio_.get());
  }
  Platform::SetUrlOpeningEnabled(!settings.headless && !settings.noVideo);
  lastRealTime_ = RealSeconds();
  initialised_ = true;
}

void Engine::Shutdown() {
  Tweens::KillAll();
  SceneManager::Shutdown();
  AudioBackend::SetCurrent(nullptr);
  audio_.reset();
  video_.reset();
  initialised_ = false;
}

Vec2 Engine::ScreenSize() const { return Platform::ScreenSize(); }

void Engine::InjectEvent(const InputEvent& e) { injected_.push_back(e); }

void Engine::NoteNewComponent(Component* c) {
  if (!c || c->startQueued) return;
  c->startQueued = true;
  pendingStarts_.emplace_back(c);
}

void Engine::StartPendingComponents() {
  if (pendingStarts_.empty()) return;
  // Components made by a Start wait for the next frame, as they always did.
  std::vector<Ref<Component>> batch = std::move(pendingStarts_);
  pendingStarts_.clear();
  for (auto& ref : batch) {
    Component* c = ref.get();
    if (!c) continue;
    c->startQueued = false;
    if (!c->startPending || c->IsDestroying()) continue;
    Node* n = c->GetNode();
    if (!n || n->IsDestroying()) continue;
    // Asleep (or not yet in a scene): its node's activation or attachment queues it again.
    if (!n->ActiveInHierarchy() || !n->GetScene()) continue;
    if (!c->enabled) {
      // An enabled flag is a plain field with no hook: the few disabled components stay queued.
      NoteNewComponent(c);
      continue;
    }
    c->startPending = false;
    c->Start();
  }
}

void Engine::UpdateComponents() {
  std::vector<Ref<Component>> live;
  ForEachLiveNode(true, [&](Node& n) {
    for (auto& c : n.Components())
      if (c->enabled && !c->startPending && !c->IsDestroying()) live.emplace_back(c.get());
  });
  for (auto& ref : live)
    if (Component* c = ref.get(); c && c->IsActiveAndEnabled()) c->Update(frame_.dt);
  for (auto& ref : live) {
    Component* c = ref.get();
    if (!c || !c->IsActiveAndEnabled()) continue;
    if (auto* b = dynamic_cast<Behaviour*>(c)) b->StepRoutines(frame_);
  }
  Tweens::UpdateAll(frame_);
  for (auto& ref : live)
    if (Component* c = ref.get(); c && c->IsActiveAndEnabled()) c->LateUpdate(frame_.dt);
}

void Engine::LayoutPass() {
  // Layout groups arrange in their late update, which misses a panel shown during this frame's
  // update: one more pass here, parents before children, size fitters children first.
  std::vector<LayoutGroup*> groups;
  std::vector<ContentSizeFitter*> fitters;
  ForEachLiveNode(true, [&](Node& n) {
    for (auto& c : n.Components()) {
      if (!c->enabled || c->IsDestroying()) continue;
      if (auto* g = dynamic_cast<LayoutGroup*>(c.get())) groups.push_back(g);
      if (auto* f = dynamic_cast<ContentSizeFitter*>(c.get())) fitters.push_back(f);
    }
  });
  if (groups.empty() && fitters.empty()) return;
  for (auto* g : groups) g->Arrange();
  for (auto it = fitters.rbegin(); it != fitters.rend(); ++it) (*it)->LateUpdate(0);
  for (auto* g : groups) g->Arrange();
}

void Engine::RunFrame() {
  // Frame time: fixed in headless runs, real in a window.
  double now = RealSeconds();
  float real = static_cast<float>(now - lastRealTime_);
  lastRealTime_ = now;
  float step = settings_.headless || !video_ ? settings_.fixedStep : std::min(real, 0.1f);
  frame_.unscaledDt = step;
  frame_.dt = step * timeScale;

  std::vector<InputEvent> events;
  if (video_) video_->PollEvents(events);
  for (auto& e : injected_) events.push_back(e);
  injected_.clear();
  for (auto& e : events) {
    switch (e.type) {
      case InputEvent::Type::Quit: Platform::RaiseQuit(); Platform::Quit(0); break;
      case InputEvent::Type::WindowMinimized:
        windowHidden_ = true;
        Platform::RaisePause(true);
        break;
      case InputEvent::Type::WindowRestored:
        windowHidden_ = false;
        lastDrawHash_ = 0;  // shown again: its picture must be drawn
        Platform::RaisePause(false);
        break;
      case InputEvent::Type::FocusGained: Platform::RaiseFocus(true); break;
      case InputEvent::Type::FocusLost: Platform::RaiseFocus(false); break;
      case InputEvent::Type::Resized: lastDrawHash_ = 0; break;  // the window lost its picture
      case InputEvent::Type::KeyDown:
        if (e.key == Key::F11 && video_) SetFullscreen(!fullscreen_);
        break;
      default: break;
    }
  }

  // The screen that went leaves holes all over the heap (its pictures, layouts and texts): they go back
  // to the system, or a session's memory would keep the high-water mark of every screen it visited.
  if (SceneManager::ProcessPending()) Platform::ReturnFreeMemory();
  StartPendingComponents();
  events_->Process(events);
  UpdateComponents();
  if (sweepPending_) {
    sweepPending_ = false;
    SceneManager::SweepDestroyed();
  }
  LayoutPass();

  if (AudioBackend* a = AudioBackend::Current()) a->Update(frame_.unscaledDt);

  bool windowed = video_ && !video_->IsHeadless();
  // While requests are in flight a headless run waits for the network instead of racing ahead,
  // so game-time timeouts never expire before a real server could answer.
  int waitMs = 0;
  if (WebRequest::InFlight() > 0 && !windowed) waitMs = static_cast<int>(settings_.fixedStep * 1000);
  WebRequest::PollAll(waitMs);

  if (windowed) {
    // A window nobody sees draws nothing and wakes a few times a second (the game's clocks go on).
    bool drew = false;
    if (!windowHidden_) {
      BuildDrawList(drawList_);
      uint64_t h = drawList_.Hash();
      if (h != lastDrawHash_) {
        // Only what changed is drawn again where the window keeps its picture (a moving button on a
        // still screen costs its own pixels, not the screen's).
        const Vec2 screen = ScreenSize();
        bool partial = lastDrawHash_ != 0 && shownDrawList_.DamageTo(drawList_, damage_);
        float area = 0;
        for (Rect& part : damage_) {
          part = part.Intersect({0, 0, screen.x, screen.y});
          area += part.w * part.h;
        }
        std::erase_if(damage_, [](const Rect& r) { return r.w <= 0 || r.h <= 0; });
        partial = partial && area < kPartialDrawLimit * screen.x * screen.y;
        if (partial && damage_.empty()) {
          // Only what lies off the screen changed.
        } else if (partial)
          video_->PresentDamaged(drawList_, damage_);
        else
          video_->Present(drawList_);
        lastDrawHash_ = h;
        std::swap(shownDrawList_, drawList_);
        drew = true;
      }
    }
    // A screen at rest (nothing drawn for a while, no input) wakes ten times a second, or at once for
    // input; otherwise the window is paced to about 60 frames a second. The network may use the time.
    restFrames_ = drew || !events.empty() ? 0 : restFrames_ + 1;
    double period = 1.0 / 60;
    if (windowHidden_) period = kHiddenFrameSeconds;
    else if (restFrames_ > kRestAfterFrames) period = kRestFrameSeconds;
    double spent = RealSeconds() - now;
    double left = period - spent;
    if (left > 0.001) {
      if (WebRequest::InFlight() > 0)
        WebRequest::PollAll(static_cast<int>(std::min(left, 1.0 / 60) * 1000));
      else if (restFrames_ > kRestAfterFrames && !windowHidden_)
        video_->WaitForInput(left);
      else
        std::this_thread::sleep_for(std::chrono::duration<double>(left));
    }
  }

  time_ += frame_.dt;
  unscaledTime_ += frame_.unscaledDt;
  ++frameCount_;
}

int Engine::Run(long maxFrames) {
  long n = 0;
  while (!Platform::QuitRequested() && (maxFrames <= 0 || n < maxFrames)) {
    RunFrame();
    ++n;
  }
  return Platform::ExitCode();
}

bool Engine::RunUntil(const std::function<bool()>& cond, float maxSeconds) {
  double end = time_ + maxSeconds;
  while (!cond()) {
    if (time_ >= end || Platform::QuitRequested()) return cond();
    RunFrame();
  }
  return true;
}

void Engine::AdvanceSeconds(float seconds) {
  double end = unscaledTime_ + seconds - 1e-6;
  while (unscaledTime_ < end && !Platform::QuitRequested()) RunFrame();
}

void Engine::SetFullscreen(bool on) {
  fullscreen_ = on;
  if (video_) video_->SetFullscreen(on);
}

namespace {
void DrawNode(Node& n, DrawList& list) {
  if (!n.ActiveSelf() || n.IsDestroying()) return;
  Rect savedClip = list.currentClip;
  float savedAlpha = DrawState::Alpha();
  for (auto& c : n.Components())
    if (c->enabled && !c->IsDestroying()) c->Draw(list);
  if (DrawState::Alpha() > 0.001f)
    for (auto& ch : n.Children()) DrawNode(*ch, list);
  list.currentClip = savedClip;
  DrawState::Alpha() = savedAlpha;
}
}  // namespace

void Engine::BuildDrawList(DrawList& out) {
  out.Clear();
  out.currentClip = {0, 0, 0, 0};
  DrawState::Alpha() = 1;
  for (Node* root : EventSystem::RootsInDrawingOrder()) DrawNode(*root, out);
}

bool Engine::Screenshot(const std::string& pngPath) {
  if (!video_) return false;
  // Start and lay out anything created this frame so the picture shows the current state.
  StartPendingComponents();
  LayoutPass();
  BuildDrawList(drawList_);
  return video_->Screenshot(drawList_, pngPath);
}

}  // namespace hl
