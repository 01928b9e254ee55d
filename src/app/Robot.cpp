/*
 * Plays a script of JSON lines against the running game, through the same input events a device
 * sends, and writes one JSON report line per step. RunRobot opens the script and hands it to
 * Robot::Run, which parses a line, has RunStep carry it out, reports the Outcome and stops at the
 * first failure that may not be skipped. Waiting steps go through Until, which runs frames between
 * looks at the node tree, and the helpers at the top decide what a player could see or touch at
 * that moment. Frames have to go through Robot::Frame, because an armed kill is counted there.
 * Alert answering, the kill count and the notes for the next report live in the Robot and carry
 * over from step to step.
 */
#include "app/Robot.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/AppManager.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "net/WebManager.h"
#include "ui/AlertView.h"
#include "ui/NavigationManager.h"
#include "ui/PopupManager.h"

namespace hl {

namespace {
using json = nlohmann::json;
using ojson = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Seconds of the engine's unscaled clock, used when a step gives no usable "timeout".
constexpr float kDefaultTimeout = 30;

// --- what the player can see and touch ---

bool NodeAlive(const Node* n) {
  // Walks up to the root, because a node whose ancestor is being destroyed goes with it even when
  // it is not marked itself.
  for (; n; n = n->Parent())
    if (n->IsDestroying()) return false;
  return true;
}

// Active, not faded out, on the screen and not clipped away by a rect mask.
bool Visible(const Node* n) {
  // The alpha limit is slightly above zero, so a fade that ends at a tiny remainder still counts
  // as hidden.
  if (!n->ActiveInHierarchy() || !NodeAlive(n) || GroupAlpha(n) <= 0.001f) return false;
  Rect r = n->WorldRect();
  Vec2 screen = Platform::ScreenSize();
  Rect shown = r.Intersect({0, 0, screen.x, screen.y});
  // Starts at the parent, so a mask clips what is below its node and never the node itself. Nested
  // masks narrow the rect one after another.
  for (const Node* p = n->Parent(); p; p = p->Parent())
    if (p->GetComponent<RectMask2D>()) shown = shown.Intersect(p->WorldRect());
  // Both sides must be above zero: on a screen 1920 wide, a node that starts at x = 1920 shares
  // only an edge with it and counts as hidden.
  return shown.w > 0 && shown.h > 0;
}

// Labels are compared and dumped without their markup tags, so a script names the words as they
// are read on the screen.
std::string Shown(const Text& t) { return TextMeasurer::StripTags(t.text); }

// Visits a node before its children and leaves out the whole branch under an inactive or dying
// node. Off-screen and faded nodes are still visited, so callbacks that care test Visible
// themselves. The callbacks only read the tree; one that added or removed children would disturb
// the loop that is walking them.
template <class Fn>
void WalkVisible(Node* n, const Fn& fn) {
  if (!n->ActiveSelf() || n->IsDestroying()) return;
  fn(n);
  for (auto& ch : n->Children()) WalkVisible(ch.get(), fn);
}

// Later nodes are drawn over earlier ones. Tap counts its "index" along this order, and Gesture
// keeps the last match.
template <class Fn>
void ForEachNodeInDrawingOrder(const Fn& fn) {
  for (Node* root : EventSystem::RootsInDrawingOrder()) WalkVisible(root, fn);
}

// Handler names a control binds, for matching and for the tree dump.
std::vector<std::string> HandlerNames(Component* c) {
  std::vector<std::string> out;
  auto add = [&](const std::vector<NamedHandler>& hs) {
    // A handler with an argument is written "name:arg", so "open" bound with "3" becomes "open:3".
    // TapQuery::Matches splits at the first colon again.
    for (auto& h : hs) out.push_back(h.hasArg ? h.name + ":" + h.arg : h.name);
  };
  if (auto* b = dynamic_cast<Button*>(c)) {
    add(b->onClick.Named());
    add(b->onPress.Named());
    add(b->onRelease.Named());
  } else if (auto* t = dynamic_cast<Toggle*>(c)) {
    add(t->onValueChanged.Named());
  } else if (auto* s = dynamic_cast<Slider*>(c)) {
    add(s->onValueChanged.Named());
  } else if (auto* f = dynamic_cast<InputField*>(c)) {
    add(f->onValueChanged.Named());
    add(f->onEndEdit.Named());
  }
  return out;
}

// The control of a node: a button, toggle, slider or input field.
Component* ControlOf(Node* n) {
  // The first enabled match in component order stands for the node. A disabled control is passed
  // over, so a node with nothing else on it counts as having no control.
  for (auto& c : n->Components()) {
    if (!c->enabled || c->IsDestroying()) continue;
    if (dynamic_cast<Selectable*>(c.get()) || dynamic_cast<InputField*>(c.get())) return c.get();
  }
  return nullptr;
}

// An input field is asked for its own flag and its group's state separately, while a Selectable
// answers for itself. Null is allowed and gives false, since both casts then yield null.
bool ControlInteractable(Component* c) {
  if (auto* s = dynamic_cast<Selectable*>(c)) return s->IsInteractable();
  if (auto* f = dynamic_cast<InputField*>(c)) return f->interactable && GroupInteractable(f->node());
  return false;
}

// True as soon as one label at or below the control passes. Each label must be enabled and visible
// in its own right, so a hidden caption of a visible button does not match.
bool AnyLabel(Node* control, const std::function<bool(const Text&)>& pred) {
  std::vector<Text*> labels;
  control->GetComponentsInChildren<Text>(labels, false);
  for (Text* t : labels)
    if (t->enabled && Visible(t->node()) && pred(*t)) return true;
  return false;
}

// Names a control in one of four ways. The callers make sure exactly one field is filled; Matches
// and Describe test them in the same order and take path as what is left, so a new way of naming
// has to be added to both before the path case.
struct TapQuery {
  std::string handler, textKey, text, path;
  bool Matches(Node* n, Component* c) const {
    if (!handler.empty()) {
      for (const std::string& h : HandlerNames(c)) {
        std::string name = h.substr(0, h.find(':'));
        // A bare name matches whatever the argument is, and a name with its argument matches only
        // that pair: "open" finds "open:3" and "open:4", while "open:3" finds just the first.
        if (name == handler || h == handler) return true;
      }
      return false;
    }
    if (!textKey.empty()) {
      std::string wanted = AppManager::GetLocalizeText(textKey);
      // A label matches by the key it carries or by showing the key's localized string, which also
      // finds labels whose text was set directly. Without the check for an empty string, a key
      // with no translation would match every blank label.
      return AnyLabel(n, [&](const Text& t) { return t.textKey == textKey || (!wanted.empty() && Shown(t) == wanted); });
    }
    if (!text.empty()) return AnyLabel(n, [&](const Text& t) { return Shown(t) == text; });
    std::string p = n->Path();
    // Accepts the full path or its tail, cut at a slash. "Dialog/Ok" matches "Canvas/Dialog/Ok",
    // where the character before the tail is '/', but not "Canvas/MyDialog/Ok", where it is 'y'.
    // The size test comes first and keeps the subtractions from wrapping below zero.
    return p == path || (p.size() > path.size() && p.compare(p.size() - path.size(), path.size(), path) == 0 &&
                         p[p.size() - path.size() - 1] == '/');
  }
  std::string Describe() const {
    if (!handler.empty()) return "handler \"" + handler + "\"";
    if (!textKey.empty()) return "text key \"" + textKey + "\"";
    if (!text.empty()) return "text \"" + text + "\"";
    return "path \"" + path + "\"";
  }
};

// Without a navigation manager only pending scene loads count. Taps, gestures and wait_scene hold
// back while this is true.
bool SceneChangeRunning() {
  NavigationManager* nav = NavigationManager::InstanceIfExists();
  return SceneManager::HasPendingLoads() || (nav && nav->isFading);
}

// Controls matching the query that a tap at their centre would reach now, in drawing order.
std::vector<Node*> TappableControls(const TapQuery& q) {
  std::vector<Node*> out;
  if (SceneChangeRunning()) return out;  // nothing on a fading screen is really there to touch
  ForEachNodeInDrawingOrder([&](Node* n) {
    Component* c = ControlOf(n);
    if (!c || !Visible(n) || !ControlInteractable(c) || !q.Matches(n, c)) return;
    // A visible, enabled control still drops out when something else would take the tap at its
    // centre, such as a popup drawn over it.
    if (EventSystem::IsInteractableAt(n, n->WorldRect().Center())) out.push_back(n);
  });
  return out;
}

// Looks for a part of a label, case-sensitively, where a tap by "text" needs the whole label. The
// text need not belong to a control.
bool TextVisible(const std::string& part) {
  bool found = false;
  ForEachNodeInDrawingOrder([&](Node* n) {
    // The walk cannot be cut short, so once a match is found the remaining visits return at once.
    if (found) return;
    // The text's own colour is tested here because Visible looks only at the alpha of groups.
    if (auto* t = n->GetComponent<Text>(); t && t->enabled && t->style.color.a > 0.001f && !t->text.empty())
      if (Shown(*t).find(part) != std::string::npos && Visible(n)) found = true;
  });
  return found;
}

// --- the tree dump ---

std::string Quote(const std::string& s) {
  // Newlines and quotes are escaped so that a label of several lines stays on its node's single
  // line in the dump.
  std::string out = "\"";
  for (char c : s) {
    if (c == '\n') out += "\\n";
    else if (c == '"') out += "\\\"";
    else out += c;
  }
  return out + "\"";
}

// Writes one line per node, indented two spaces per level, and then its children. Nodes that are
// faded out, clipped or off the screen are listed too, so finding a node in the dump does not mean
// that a tap can reach it.
void DumpNode(Node* n, int depth, std::ostream& out) {
  if (!n->ActiveSelf() || n->IsDestroying()) return;
  out << std::string(static_cast<size_t>(depth) * 2, ' ') << n->name;
  if (n->localScale.x != 1 || n->localScale.y != 1) {
    char scale[48];
    std::snprintf(scale, sizeof scale, "  scale=%.2f", n->localScale.x);
    out << scale;
  }
  for (auto& c : n->Components()) {
    if (!c->enabled || c->IsDestroying()) continue;
    if (auto* t = dynamic_cast<Text*>(c.get())) {
      out << "  text=" << Quote(Shown(*t));
      if (!t->textKey.empty()) out << " key=" << t->textKey;
    } else if (auto* img = dynamic_cast<Image*>(c.get())) {
      if (!img->spriteName.empty()) out << "  image=" << img->spriteName;
    } else if (auto* cv = dynamic_cast<Canvas*>(c.get())) {
      out << "  canvas(order " << cv->sortingOrder << ")";
    } else if (ControlOf(n) == c.get()) {
      // Only the component ControlOf picks is described, so the handlers and the state shown here
      // belong to the control a tap would look at.
      out << "  " << c->TypeName();
      if (auto* slider = dynamic_cast<Slider*>(c.get())) {
        char value[32];
        std::snprintf(value, sizeof value, " value=%.2f", slider->value);
        out << value;
      }
      for (const std::string& h : HandlerNames(c.get())) out << " " << h;
      if (!ControlInteractable(c.get())) out << " (not interactable)";
      if (FocusNavigator* focus = FocusNavigator::Active(); focus && focus->Focused() == c.get()) out << " (focused)";
    }
  }
  out << "\n";
  for (auto& ch : n->Children()) DumpNode(ch.get(), depth + 1, out);
}

// Scenes come in drawing order, each under its own heading, and the active one is marked.
std::string TreeText() {
  std::ostringstream out;
  Scene* active = SceneManager::GetActiveScene();
  for (Scene* s : SceneManager::AllScenesForDrawing()) {
    out << "# scene " << s->name << (s == active ? " (active)" : "") << "\n";
    for (auto& r : s->Roots()) DumpNode(r.get(), 0, out);
  }
  return out.str();
}

// --- the runner ---

struct Outcome {
  // Three results are possible: done, failed, and timed out. The difference between the last two
  // matters because "optional" forgives only a timeout; a malformed step or a game that quits ends
  // the run even when the step is optional.
  bool ok = true;
  bool timedOut = false;
  std::string error;
  static Outcome Ok() { return {}; }
  static Outcome Fail(std::string e) { return {false, false, std::move(e)}; }
  static Outcome Timeout(std::string e) { return {false, true, std::move(e)}; }
};

// One object plays one script. It keeps a reference to the output stream, which must outlive it.
class Robot {
 public:
  Robot(fs::path folder, std::ostream& out) : folder_(std::move(folder)), out_(out) {}

  // Returns 0 when the last line is done and 1 at the first failure. Blank and '#' lines are not
  // counted, so the number in a report is that of the step and not of the line: a step after one
  // comment and one blank line is step 1.
  int Run(std::istream& in) {
    std::string line;
    int step = 0;
    while (std::getline(in, line)) {
      // '\r' is among the blanks so that an empty line in a file with CRLF endings is skipped and
      // not parsed.
      size_t first = line.find_first_not_of(" \t\r");
      if (first == std::string::npos || line[first] == '#') continue;
      ++step;
      // With exceptions turned off, a syntax error comes back as a discarded value, which is
      // reported like any other failed step.
      json j = json::parse(line, nullptr, false);
      Outcome o;
      bool optional = false;
      if (j.is_discarded() || !j.is_object()) {
        o = Outcome::Fail("the line is not a JSON object");
      } else {
        optional = j.value("optional", false);
        o = RunStep(j);
      }
      ojson report;
      report["step"] = step;
      // Takes the messages out while emptying the list, so each report names only the alerts
      // answered during its own step.
      if (!answered_.empty()) report["answered"] = std::exchange(answered_, {});
      // Only Retry sets this count. It is cleared for the next step, and a block that passes at
      // its first attempt is reported without it.
      if (attempts_ > 1) report["attempts"] = attempts_;
      attempts_ = 0;
      if (o.ok) {
        report["ok"] = true;
      } else if (o.timedOut && optional) {
        report["ok"] = false;
        report["skipped"] = true;
        std::fprintf(stderr, "heartline robot: step %d skipped: %s\n", step, o.error.c_str());
      } else {
        report["ok"] = false;
        report["error"] = o.error;
        std::fprintf(stderr, "heartline robot: step %d failed; %s\n", step, Situation().c_str());
      }
      // Flushed line by line because SIGKILL gives no chance to write buffered output. The step
      // during which the kill strikes leaves no report at all.
      out_ << report.dump() << "\n" << std::flush;
      if (!o.ok && !(o.timedOut && optional)) return 1;
    }
    std::fprintf(stderr, "heartline robot: %d steps in %.1f s of game time\n", step, Engine::Get().UnscaledTime());
    return 0;
  }

 private:
  static float Timeout(const json& j) {
    // A negative or non-numeric timeout falls back to the default without an error. Zero is valid:
    // Until then looks once and gives up without running a frame.
    if (j.contains("timeout") && j["timeout"].is_number() && j["timeout"].get<double>() >= 0)
      return j["timeout"].get<float>();
    return kDefaultTimeout;
  }

  // Where the game stands, for the log of a failed step: the scene, a change under way, the alerts.
  static std::string Situation() {
    Scene* active = SceneManager::GetActiveScene();
    std::string out = std::string("scene ") + (active ? active->name : "(none)");
    if (SceneChangeRunning()) out += " (changing)";
    if (PopupManager* popups = PopupManager::InstanceIfExists()) out += ", popups " + std::to_string(popups->PopupCount());
    for (AlertView* a : AlertView::ShownAlerts())
      out += ", alert \"" + (a->messageText ? Shown(*a->messageText) : std::string()) + "\"";
    return out;
  }

  // Relative output names are taken from the script's own folder, not from the directory the
  // program was started in.
  fs::path Resolve(const std::string& p) const {
    fs::path path(p);
    return path.is_absolute() ? path : folder_ / path;
  }

  // One frame of the game; a kill armed by "kill_after_frames" strikes when its count is used up,
  // as a player's phone ending the app would, with no chance to save.
  void Frame() {
    Engine::Get().RunFrame();
    // Zero means no kill is armed. The count drops after a frame has run, so a count of 1 lets one
    // more frame finish and then kills the process.
    if (killAfter_ > 0 && --killAfter_ == 0) std::raise(SIGKILL);
  }

  // An alert the robot answers by itself in "answer_alerts" mode: the failures the server or the
  // network can cause (an error or maintenance notice, one button), never a question the script asks.
  static bool Answerable(AlertView* a) {
    return a->Type() == AlertView::AlertType::error || a->Type() == AlertView::AlertType::maintenance;
  }
  // While alerts are being answered automatically, those that AnswerAlert would press are left
  // out, or wait_alert would end on an alert that is about to be closed. Otherwise every shown
  // alert counts.
  static std::vector<AlertView*> AlertsForTheScript(bool answering) {
    std::vector<AlertView*> out;
    for (AlertView* a : AlertView::ShownAlerts())
      if (!answering || !Answerable(a)) out.push_back(a);
    return out;
  }

  // Presses the only button of an answerable alert once it takes a tap; true when it did.
  bool AnswerAlert() {
    for (AlertView* a : AlertView::ShownAlerts()) {
      if (!Answerable(a) || !a->buttons || a->buttons->Children().empty()) continue;
      Node* button = a->buttons->Children().front().get();
      Vec2 at = button->WorldRect().Center();
      // An alert that does not take a tap yet is passed over. The caller then runs a frame and
      // tries again, until its own time limit.
      if (!Visible(button) || !EventSystem::IsInteractableAt(button, at)) continue;
      // The message is read before the press, since the alert may be gone once the frames below
      // have run. The button's centre is taken early for the same reason.
      answered_.push_back(a->messageText ? Shown(*a->messageText) : std::string());
      InputEvent e;
      e.type = InputEvent::Type::PointerDown;
      e.position = at;
      Engine::Get().InjectEvent(e);
      Frame();
      e.type = InputEvent::Type::PointerUp;
      Engine::Get().InjectEvent(e);
      Frame();
      return true;
    }
    return false;
  }

  // Runs frames until `cond` holds; the limit counts the frame clock's real seconds, so a game paused
  // with a time scale of 0 still times out. In "answer_alerts" mode a failure's alert met on the way
  // is answered, and the wait goes on.
  Outcome Until(const std::function<bool()>& cond, float timeout, const std::string& what) {
    Engine& engine = Engine::Get();
    double end = engine.UnscaledTime() + timeout;
    // The condition is tested before the quit flag and the clock, so a state that already holds
    // succeeds even with a timeout of 0, and no frame passes between its success and the caller's
    // next line. Tap and Gesture rely on that for the node they have just found.
    while (!cond()) {
      if (Platform::QuitRequested()) return Outcome::Fail("the game quit while waiting for " + what);
      // The small margin absorbs rounding in the summed frame times, which could otherwise cost
      // one frame more than the limit allows.
      if (engine.UnscaledTime() >= end - 1e-9) return Outcome::Timeout("timed out waiting for " + what);
      if (answerAlerts_ && AnswerAlert()) continue;
      Frame();
    }
    return Outcome::Ok();
  }

  // {"retry": N, "steps": [...], "between": [...]}: the steps in order; when one fails, the "between"
  // steps (each optional: they put the game back where the block starts), then all of them again
  // from the first, at most N times in all. Optional steps inside skip as they do outside.
  Outcome Retry(const json& j) {
    const json& n = j["retry"];
    if (!n.is_number_integer() || n.get<int>() < 1) return Outcome::Fail("retry needs a number of attempts");
    if (!j.contains("steps") || !j["steps"].is_array() || j["steps"].empty())
      return Outcome::Fail("retry needs a list of steps");
    // Anything but a list counts as having no between steps. They are all checked before the first
    // attempt, so a bad one shows up even when no second attempt is needed.
    const json between = j.contains("between") && j["between"].is_array() ? j["between"] : json::array();
    for (const json& step : between)
      if (!step.is_object() || step.contains("retry")) return Outcome::Fail("a between step of retry is not a plain step");
    Outcome last;
    for (int attempt = 1; attempt <= n.get<int>(); ++attempt) {
      // With "retry": 3, a block whose second step fails once runs step 1, step 2, the between
      // steps, then step 1 and step 2 again, and is reported with "attempts": 2.
      if (attempt > 1) {
        int inner = 0;
        for (const json& step : between) {
          ++inner;
          Outcome o = RunStep(step);
          // A failed between step is only logged. The next attempt runs anyway and decides the
          // result.
          if (!o.ok) std::fprintf(stderr, "heartline robot: before attempt %d, between step %d: %s\n", attempt, inner,
                                  o.error.c_str());
        }
      }
      attempts_ = attempt;
      last = Outcome::Ok();
      int inner = 0;
      for (const json& step : j["steps"]) {
        ++inner;
        // Mistakes in the script return straight away, because trying again could not change them.
        if (!step.is_object()) return Outcome::Fail("a step of retry is not a JSON object");
        if (step.contains("retry")) return Outcome::Fail("retry blocks do not nest");
        Outcome o = RunStep(step);
        if (o.ok || (o.timedOut && step.value("optional", false))) continue;
        std::fprintf(stderr, "heartline robot: attempt %d, step %d of the block: %s\n", attempt, inner,
                     o.error.c_str());
        // The timeout mark is kept, so a whole block marked "optional" can be skipped when its
        // last attempt ended in a timeout.
        last = Outcome{false, o.timedOut, "attempt " + std::to_string(attempt) + ": " + o.error};
        break;
      }
      if (last.ok) return last;
    }
    return last;
  }

  // Carries out one step, whether it comes from a script line or from a Retry block. Settings such
  // as "answer_alerts" return without running a frame and take effect in the steps that follow.
  Outcome RunStep(const json& j) {
    static const char* kinds[] = {"wait_scene", "wait_popup", "wait_no_popup", "wait_alert", "wait_text", "tap",
                                  "type",       "wait",       "screenshot",    "dump_save",  "dump_tree",
                                  "drag",       "wheel",      "pinch",         "slide",      "retry",
                                  "answer_alerts", "kill_after_frames", "no_alert", "wait_requests", "key"};
    std::string kind;
    // Goes through the whole list instead of stopping at the first hit, so a line that asks for
    // two things is refused and not half done. Keys outside the list, such as "timeout" or
    // "optional", do not count.
    for (const char* k : kinds) {
      if (!j.contains(k)) continue;
      if (!kind.empty()) return Outcome::Fail("a step does one thing; this one has \"" + kind + "\" and \"" + k + "\"");
      kind = k;
    }
    if (kind.empty()) return Outcome::Fail("unknown step " + j.dump());
    const json& v = j[kind];
    float timeout = Timeout(j);
    // Gives nothing for a value that is not a string or is empty, so each branch can turn that
    // into its own message.
    auto text = [&]() -> std::optional<std::string> {
      if (v.is_string() && !v.get<std::string>().empty()) return v.get<std::string>();
      return std::nullopt;
    };

    if (kind == "retry") return Retry(j);
    if (kind == "answer_alerts") {
      if (!v.is_boolean()) return Outcome::Fail("answer_alerts needs true or false");
      answerAlerts_ = v.get<bool>();
      return Outcome::Ok();
    }
    if (kind == "kill_after_frames") {
      if (!v.is_number_integer() || v.get<int>() < 1) return Outcome::Fail("kill_after_frames needs a count from 1");
      killAfter_ = v.get<int>();
      return Outcome::Ok();
    }
    if (kind == "no_alert") {
      // Answers every failure's alert that is up or comes within the timeout's frames, then checks
      // that none is left: the state a script wants before it goes on after a fault.
      Engine& engine = Engine::Get();
      double end = engine.UnscaledTime() + timeout;
      // Always uses up the full timeout, 30 seconds of the unscaled clock unless the step says
      // otherwise, because a later alert may still come. It answers failures even when
      // "answer_alerts" is off.
      while (engine.UnscaledTime() < end - 1e-9) {
        if (Platform::QuitRequested()) return Outcome::Fail("the game quit while answering alerts");
        if (!AnswerAlert()) Frame();
      }
      // Counts every alert, including questions that are never answered here. This is a plain
      // failure, so "optional" does not skip it.
      if (!AlertView::ShownAlerts().empty()) return Outcome::Fail("an alert is still up");
      return Outcome::Ok();
    }
    if (kind == "wait_scene") {
      auto name = text();
      if (!name) return Outcome::Fail("wait_scene needs a scene name");
      return Until(
          [&] {
            Scene* s = SceneManager::GetActiveScene();
            // The name alone is not enough: the scene may be active while the screen is still
            // fading, when taps find nothing.
            return s && s->name == *name && !SceneChangeRunning();
          },
          timeout, "scene \"" + *name + "\"");
    }
    if (kind == "wait_popup") {
      auto name = text();
      if (!name) return Outcome::Fail("wait_popup needs a popup name");
      return Until(
          [&] {
            PopupManager* m = PopupManager::InstanceIfExists();
            return m && m->IsShown(*name);
          },
          timeout, "popup \"" + *name + "\"");
    }
    // Game time runs as fast as frames can be made, the server's answers in real time: a script that
    // looks at what an answer changed waits for the answers first.
    if (kind == "wait_requests") {
      return Until(
          [] {
            WebManager* w = WebManager::InstanceIfExists();
            // No manager means that nothing can be in flight, so the wait ends at once.
            return !w || w->RequestsInFlight() == 0;
          },
          timeout, "no request in flight");
    }
    if (kind == "wait_no_popup") {
      return Until(
          [] {
            PopupManager* m = PopupManager::InstanceIfExists();
            return !m || m->PopupCount() == 0;
          },
          timeout, "no popup");
    }
    if (kind == "wait_alert")
      return Until([this] { return !AlertsForTheScript(answerAlerts_).empty(); }, timeout, "an alert");
    if (kind == "wait_text") {
      auto part = text();
      if (!part) return Outcome::Fail("wait_text needs a text");
      return Until([&] { return TextVisible(*part); }, timeout, "text \"" + *part + "\"");
    }
    if (kind == "tap") return Tap(j, v, timeout);
    if (kind == "drag" || kind == "wheel" || kind == "pinch" || kind == "slide") return Gesture(kind, v, timeout);
    if (kind == "type") return Type(j, v, timeout);
    if (kind == "key") return PressKey(j, v);
    if (kind == "wait") {
      if (!v.is_number() || v.get<double>() < 0) return Outcome::Fail("wait needs a number of seconds");
      Engine& engine = Engine::Get();
      // Waits on game time, with a second limit on the unscaled clock. For "wait": 2 and the
      // default timeout that limit is 32 seconds, so a slowed game can still finish and a paused
      // one times out. The small margin keeps rounding from adding a frame, and "wait": 0 runs
      // none.
      double end = engine.Time() + v.get<double>() - 1e-6;
      double realEnd = engine.UnscaledTime() + v.get<double>() + timeout;
      while (engine.Time() < end) {
        if (Platform::QuitRequested()) return Outcome::Fail("the game quit during the wait");
        if (engine.UnscaledTime() >= realEnd) return Outcome::Timeout("game time did not pass (time scale 0?)");
        if (answerAlerts_ && AnswerAlert()) continue;
        Frame();
      }
      return Outcome::Ok();
    }
    // What is left writes a file: "screenshot", "dump_save" or "dump_tree". A kind added to the
    // list above without a branch of its own would end up here and be treated as a tree dump.
    auto file = text();
    if (!file) return Outcome::Fail(kind + " needs a file name");
    fs::path path = Resolve(*file);
    std::error_code ec;
    // An error from creating the folder is not looked at, because writing the file then fails and
    // is reported.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (kind == "screenshot") {
      if (!Engine::Get().Screenshot(path.string())) return Outcome::Fail("the screenshot " + path.string() + " could not be written");
      return Outcome::Ok();
    }
    std::string content;
    if (kind == "dump_save") {
      // Parsed into ordered_json so that the indented copy keeps the order of the members. Text
      // that does not parse is written as it stands.
      ojson record = ojson::parse(AppManager::saveData.ToJsonText(), nullptr, false);
      content = record.is_discarded() ? AppManager::saveData.ToJsonText() : record.dump(2);
      content += "\n";
    } else {
      content = TreeText();
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << content;
    if (!f.good()) return Outcome::Fail("could not write " + path.string());
    return Outcome::Ok();
  }

  // Waits until the wanted control can be tapped, so a script needs no separate wait before it.
  Outcome Tap(const json& j, const json& v, float timeout) {
    if (!v.is_object()) return Outcome::Fail("tap needs {\"handler\"|\"text_key\"|\"text\"|\"path\": ...}");
    TapQuery q;
    int given = 0;
    auto take = [&](const char* key, std::string& out) {
      if (v.contains(key) && v[key].is_string() && !v[key].get<std::string>().empty()) {
        out = v[key].get<std::string>();
        ++given;
      }
    };
    take("handler", q.handler);
    take("text_key", q.textKey);
    take("text", q.text);
    take("path", q.path);
    if (given != 1) return Outcome::Fail("tap needs exactly one of handler, text_key, text, path");
    int index = 1;
    // The index may stand inside the tap object or beside it, and the inner one wins.
    const json& idx = v.contains("index") ? v["index"] : j.value("index", json());
    if (!idx.is_null()) {
      if (!idx.is_number_integer() || idx.get<int>() < 1) return Outcome::Fail("index counts from 1");
      index = idx.get<int>();
    }
    Node* target = nullptr;
    Outcome found = Until(
        [&] {
          std::vector<Node*> matches = TappableControls(q);
          // The list is built anew at each look. With index 2 and a single match the wait goes on
          // until a second one can be tapped.
          if (static_cast<int>(matches.size()) < index) return false;
          target = matches[static_cast<size_t>(index - 1)];
          return true;
        },
        timeout, "a control to tap with " + q.Describe() + (index > 1 ? " (number " + std::to_string(index) + ")" : ""));
    if (!found.ok) return found;
    // Press and release at the centre through the device's input path, a frame apart as a finger would.
    Vec2 at = target->WorldRect().Center();
    // The position was taken before the first frame and serves for both events, since the press
    // may move or destroy the control.
    InputEvent down;
    down.type = InputEvent::Type::PointerDown;
    down.position = at;
    Engine::Get().InjectEvent(down);
    Frame();
    InputEvent up;
    up.type = InputEvent::Type::PointerUp;
    up.position = at;
    Engine::Get().InjectEvent(up);
    Frame();
    return Outcome::Ok();
  }

  // Gestures on a node found like a tap's target (any visible node for "path"):
  //   drag  {"by": [dx, dy], "frames": N}   a press, moves over N frames, the release
  //   wheel {"steps": S}                     mouse wheel notches at its centre (up is positive)
  //   pinch {"spread": D, "frames": N}       two fingers D pixels further apart (negative: closer),
  //                                          the first also reported as the pointer, as a touch screen does
  //   slide {"to": F}                        a press and release at F (0..1) of its width
  Outcome Gesture(const std::string& kind, const json& v, float timeout) {
    if (!v.is_object()) return Outcome::Fail(kind + " needs an object");
    TapQuery q;
    int given = 0;
    for (auto [key, out] : {std::pair<const char*, std::string*>{"handler", &q.handler}, {"text_key", &q.textKey},
                            {"text", &q.text}, {"path", &q.path}})
      if (v.contains(key) && v[key].is_string() && !v[key].get<std::string>().empty()) {
        *out = v[key].get<std::string>();
        ++given;
      }
    if (given != 1) return Outcome::Fail(kind + " needs exactly one of handler, text_key, text, path");
    Node* target = nullptr;
    Outcome found = Until(
        [&] {
          target = nullptr;
          if (SceneChangeRunning()) return false;
          ForEachNodeInDrawingOrder([&](Node* n) {
            Component* c = ControlOf(n);
            // A handler can only be bound on a control, while the other three ways may name any
            // visible node. Unlike a tap, a gesture does not ask whether the control is
            // interactable or covered.
            if (!Visible(n) || (!q.handler.empty() && !c)) return;
            // Each match replaces the one before, so the node drawn last, on top, is taken. There
            // is no index to choose another.
            if (q.Matches(n, c)) target = n;
          });
          return target != nullptr;
        },
        timeout, "a node for " + kind + " with " + q.Describe());
    if (!found.ok) return found;
    Engine& engine = Engine::Get();
    Rect r = target->WorldRect();
    Vec2 at = r.Center();
    auto send = [&](InputEvent::Type type, Vec2 p, int64_t finger = -1) {
      InputEvent e;
      e.type = type;
      e.position = p;
      // Without a finger number the event keeps its default, which is how the pointer events are
      // sent.
      if (finger >= 0) e.finger = finger;
      engine.InjectEvent(e);
    };
    // At least one frame, because drag and pinch divide by this count.
    int frames = std::max(1, v.value("frames", 10));
    if (kind == "wheel") {
      InputEvent e;
      e.type = InputEvent::Type::Wheel;
      e.position = at;
      e.wheel = {0, v.value("steps", 1.0f)};
      engine.InjectEvent(e);
      Frame();
      return Outcome::Ok();
    }
    if (kind == "slide") {
      // Limited to the node's width: on a node at x = 100 that is 400 wide, 0.25 presses at x =
      // 200, and 1.5 is taken as 1 and presses at x = 500.
      float to = std::clamp(v.value("to", 0.5f), 0.f, 1.f);
      Vec2 p{r.x + r.w * to, at.y};
      send(InputEvent::Type::PointerDown, p);
      Frame();
      send(InputEvent::Type::PointerUp, p);
      Frame();
      return Outcome::Ok();
    }
    if (kind == "drag") {
      Vec2 by{0, 0};
      // Without a pair of offsets the drag stays at zero, which makes it a press held still for
      // the given frames.
      if (v.contains("by") && v["by"].is_array() && v["by"].size() == 2) by = {v["by"][0].get<float>(), v["by"][1].get<float>()};
      send(InputEvent::Type::PointerDown, at);
      Frame();
      for (int i = 1; i <= frames; ++i) {
        // Each position is worked out from the start and not added up, so the last move lands on
        // the very point of the release. With "by": [100, 0] and 10 frames, the moves are 10
        // pixels apart.
        send(InputEvent::Type::PointerMove, at + by * (static_cast<float>(i) / static_cast<float>(frames)));
        Frame();
      }
      send(InputEvent::Type::PointerUp, at + by);
      Frame();
      return Outcome::Ok();
    }
    float spread = v.value("spread", 300.0f);
    // The fingers start a quarter of the node's shorter side apart, but at least 40 pixels. On a
    // node of 800 by 600 that is 150, and the default spread ends at 450.
    float start = std::max(40.f, std::min(r.w, r.h) / 4);
    // Both fingers lie on a level line and move evenly about the centre, so the midpoint of the
    // pinch stays where it is.
    auto finger = [&](int id, float gap) { return at + Vec2{id == 0 ? -gap / 2 : gap / 2, 0}; };
    send(InputEvent::Type::TouchDown, finger(0, start), 0);
    send(InputEvent::Type::PointerDown, finger(0, start));
    Frame();
    // The second finger lands a frame after the first, so the game first sees a single touch.
    send(InputEvent::Type::TouchDown, finger(1, start), 1);
    Frame();
    for (int i = 1; i <= frames; ++i) {
      // Never below 2 pixels, so fingers that close in do not meet or change sides. From 150 with
      // a spread of -300 over 10 frames, the gap reaches 30 at the fourth move and stays at 2 from
      // the fifth.
      float gap = std::max(2.f, start + spread * (static_cast<float>(i) / static_cast<float>(frames)));
      send(InputEvent::Type::TouchMove, finger(0, gap), 0);
      send(InputEvent::Type::PointerMove, finger(0, gap));
      send(InputEvent::Type::TouchMove, finger(1, gap), 1);
      Frame();
    }
    float end = std::max(2.f, start + spread);
    // The second finger lifts first, and the pointer, which follows the first finger, is released
    // last.
    send(InputEvent::Type::TouchUp, finger(1, end), 1);
    send(InputEvent::Type::TouchUp, finger(0, end), 0);
    send(InputEvent::Type::PointerUp, finger(0, end));
    Frame();
    return Outcome::Ok();
  }

  // Types into the input field that has the focus (a tap on it gives it), as the keyboard does.
  Outcome Type(const json& j, const json& v, float timeout) {
    if (!v.is_string()) return Outcome::Fail("type needs a text");
    // Waits for the focus but does not give it, so a script taps the field beforehand. The cast
    // gives null both for no focus and for a focus on something else.
    Outcome focused = Until([] { return dynamic_cast<InputField*>(EventSystem::Focus()) != nullptr; }, timeout,
                            "an input field with the focus");
    if (!focused.ok) return focused;
    InputEvent e;
    e.type = InputEvent::Type::TextInput;
    // The whole text goes in as one event. An empty text is accepted, so with "enter" a script can
    // submit a field as it is.
    e.text = v.get<std::string>();
    Engine::Get().InjectEvent(e);
    Frame();
    if (j.value("enter", false)) {
      InputEvent key;
      key.type = InputEvent::Type::KeyDown;
      key.key = Key::Return;
      Engine::Get().InjectEvent(key);
      Frame();
      key.type = InputEvent::Type::KeyUp;
      Engine::Get().InjectEvent(key);
      Frame();
    }
    return Outcome::Ok();
  }

  // {"key": "Tab"}, {"key": "Shift+Tab"}, {"key": "Return", "modifiers": ["Ctrl"], "times": 3}: the key
  // pressed and let go a frame later, as a keyboard would, with the modifiers held around it.
  static std::optional<Key> KeyNamed(std::string name) {
    // Names match in any case. The detour over unsigned char is needed because tolower is
    // undefined for negative values, which a plain char may hold.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const std::pair<const char*, Key> names[] = {
        {"tab", Key::Tab},       {"return", Key::Return}, {"enter", Key::Return}, {"escape", Key::Escape},
        {"esc", Key::Escape},    {"space", Key::Space},   {"backspace", Key::Backspace}, {"delete", Key::Delete},
        {"left", Key::Left},     {"right", Key::Right},   {"up", Key::Up},        {"down", Key::Down},
        {"home", Key::Home},     {"end", Key::End},       {"f11", Key::F11},      {"a", Key::A},
        {"h", Key::H},           {"v", Key::V},           {"shift", Key::LShift}, {"lshift", Key::LShift},
        {"rshift", Key::RShift}, {"ctrl", Key::LCtrl},    {"lctrl", Key::LCtrl},  {"rctrl", Key::RCtrl}};
    for (const auto& [n, k] : names)
      if (name == n) return k;
    return std::nullopt;
  }

  // Sends the keys to the game as a whole and not to a chosen control. All names are checked
  // before the first press, so an unknown one leaves no key held down.
  Outcome PressKey(const json& j, const json& v) {
    if (!v.is_string() || v.get<std::string>().empty()) return Outcome::Fail("key needs a key name such as \"Tab\"");
    std::vector<std::string> parts;
    std::stringstream in(v.get<std::string>());
    for (std::string part; std::getline(in, part, '+');) parts.push_back(part);
    if (j.contains("modifiers")) {
      if (!j["modifiers"].is_array()) return Outcome::Fail("modifiers is a list of key names");
      for (const json& m : j["modifiers"]) {
        if (!m.is_string()) return Outcome::Fail("modifiers is a list of key names");
        // Goes in just before the last part, so the main key stays last: "Shift+Tab" with the
        // modifier "Ctrl" becomes Shift, Ctrl, Tab. There is always a last part here, because a
        // text that is not empty splits into at least one.
        parts.insert(parts.end() - 1, m.get<std::string>());
      }
    }
    std::vector<Key> keys;
    for (const std::string& part : parts) {
      std::optional<Key> k = KeyNamed(part);
      if (!k) return Outcome::Fail("unknown key \"" + part + "\"");
      keys.push_back(*k);
    }
    if (keys.empty()) return Outcome::Fail("key needs a key name such as \"Tab\"");
    // With "until" (a control as a tap names it), the key is pressed until the keyboard focus is on
    // that control, at most "times" presses (default 40); it fails (or is skipped, when "optional") if the focus never gets there.
    TapQuery until;
    const bool hasUntil = j.contains("until");
    if (hasUntil) {
      const json& u = j["until"];
      int given = 0;
      for (auto [key, out] : {std::pair<const char*, std::string*>{"handler", &until.handler}, {"text_key", &until.textKey},
                              {"text", &until.text}, {"path", &until.path}})
        if (u.is_object() && u.contains(key) && u[key].is_string() && !u[key].get<std::string>().empty()) {
          *out = u[key].get<std::string>();
          ++given;
        }
      if (given != 1) return Outcome::Fail("until needs exactly one of handler, text_key, text, path");
    }
    // Asks the focus navigator and not EventSystem::Focus, which Type uses for text entry. No
    // navigator or no focused control counts as no match.
    auto focusedMatches = [&] {
      FocusNavigator* focus = FocusNavigator::Active();
      Selectable* s = focus ? focus->Focused() : nullptr;
      return s && !s->IsDestroying() && until.Matches(s->node(), s);
    };
    // With "until" this is an upper limit, and without it the exact number of presses.
    const json& t = j.contains("times") ? j["times"] : json(hasUntil ? 40 : 1);
    if (!t.is_number_integer() || t.get<int>() < 1) return Outcome::Fail("times counts from 1");
    auto send = [](InputEvent::Type type, Key k) {
      InputEvent e;
      e.type = type;
      e.key = k;
      Engine::Get().InjectEvent(e);
    };
    for (int i = 0; i < t.get<int>(); ++i) {
      for (Key k : keys) send(InputEvent::Type::KeyDown, k);
      Frame();
      // Released in reverse order, so the modifiers are still held when the main key goes up.
      for (auto it = keys.rbegin(); it != keys.rend(); ++it) send(InputEvent::Type::KeyUp, *it);
      Frame();
      // Tested only after a press, so the key goes down at least once even when the focus is on
      // the wanted control from the start.
      if (hasUntil && focusedMatches()) return Outcome::Ok();
    }
    if (hasUntil) {
      FocusNavigator* focus = FocusNavigator::Active();
      Selectable* s = focus ? focus->Focused() : nullptr;
      // Reported as a timeout although presses were counted and not seconds, because that is the
      // result "optional" can skip.
      return Outcome::Timeout("the focus did not reach a control with " + until.Describe() + " (it is on " +
                           (s ? s->node()->Path() : std::string("nothing")) + ")");
    }
    return Outcome::Ok();
  }

  fs::path folder_;
  std::ostream& out_;
  // Off until a step turns it on. Until and the "wait" step obey it; key presses and gestures
  // under way do not stop for an alert.
  bool answerAlerts_ = false;
  // Frames left before the process is killed, or 0 when no kill is armed.
  int killAfter_ = 0;
  // Attempts the current retry block has used, or 0 for any other step.
  int attempts_ = 0;
  // Messages of the alerts answered since the last report.
  std::vector<std::string> answered_;
};
}  // namespace

// A script that cannot be opened is still reported as a JSON line, under step 0, which no real
// step has, so whatever reads the output needs no second format.
int RunRobot(const std::string& file, std::ostream& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    ojson report;
    report["step"] = 0;
    report["ok"] = false;
    report["error"] = "cannot read the robot file " + file;
    out << report.dump() << "\n" << std::flush;
    return 1;
  }
  fs::path folder = fs::path(file).parent_path();
  // A bare file name has no parent path, so the current directory stands in for it.
  if (folder.empty()) folder = ".";
  return Robot(folder, out).Run(in);
}

// Reports go to standard output, while the robot's log lines go to stderr, so the two can be read
// apart.
int RunRobot(const std::string& file) { return RunRobot(file, std::cout); }

}  // namespace hl
