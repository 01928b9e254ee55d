// The engine's own components as layout documents name them, and their JSON fields.
#include <nlohmann/json.hpp>

#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace hl {

HL_REGISTER_COMPONENT(Canvas);
HL_REGISTER_COMPONENT(CanvasGroup);
HL_REGISTER_COMPONENT(RectMask2D);
HL_REGISTER_COMPONENT(Image);
HL_REGISTER_COMPONENT(Text);
HL_REGISTER_COMPONENT(Button);
HL_REGISTER_COMPONENT(Toggle);
HL_REGISTER_COMPONENT(ToggleGroup);
HL_REGISTER_COMPONENT(Slider);
HL_REGISTER_COMPONENT(ScrollRect);
HL_REGISTER_COMPONENT(InputField);
HL_REGISTER_COMPONENT(HorizontalLayoutGroup);
HL_REGISTER_COMPONENT(VerticalLayoutGroup);
HL_REGISTER_COMPONENT(GridLayoutGroup);
HL_REGISTER_COMPONENT(ContentSizeFitter);

namespace {
using json = nlohmann::json;

// Copies a field only when the key exists and its JSON type fits, so the component's default
// survives a missing or mistyped value. bool is tested first because it is an arithmetic type too,
// and would otherwise accept numbers. Types that are neither are read as strings.
template <class T>
void Read(const json& j, const char* key, T& out) {
  if (!j.contains(key)) return;
  const json& v = j[key];
  if constexpr (std::is_same_v<T, bool>) {
    if (v.is_boolean()) out = v.get<bool>();
  } else if constexpr (std::is_arithmetic_v<T>) {
    if (v.is_number()) out = v.get<T>();
  } else {
    if (v.is_string()) out = v.get<std::string>();
  }
}

// The position in names is cast straight to TextAnchor, so the list must keep the enum's order:
// "MiddleCenter" is index 4. An unknown name gives the fallback.
TextAnchor ReadAnchor(const json& j, const char* key, TextAnchor fallback) {
  static const char* names[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
  if (!j.contains(key) || !j[key].is_string()) return fallback;
  std::string s = j[key].get<std::string>();
  for (int i = 0; i < 9; ++i)
    if (s == names[i]) return static_cast<TextAnchor>(i);
  return fallback;
}

// Resolves the path at once, starting from the component's own node, so the target has to exist by
// the time Configure runs. An absent or non-string key gives null silently; only a path that leads
// nowhere is logged.
Node* RefNode(Component* c, const json& j, const char* key) {
  if (!j.contains(key) || !j[key].is_string()) return nullptr;
  Node* n = Layout::ResolvePath(c->node(), j[key].get<std::string>());
  if (!n)
    std::fprintf(stderr, "heartline: \"%s\": reference %s = \"%s\" not found\n", c->node()->Path().c_str(), key,
                 j[key].get<std::string>().c_str());
  return n;
}

void ReadSelectable(Selectable& s, const json& j) {
  Read(j, "interactable", s.interactable);
  // A target that cannot be resolved leaves targetGraphic as it was.
  if (Node* t = RefNode(&s, j, "target")) s.targetGraphic = t->GetComponent<Image>();
  // A missing key hands ReadColor a null value together with the present colour.
  s.normalColor = Layout::ReadColor(j.value("normalColor", json()), s.normalColor);
  s.pressedColor = Layout::ReadColor(j.value("pressedColor", json()), s.pressedColor);
  s.disabledColor = Layout::ReadColor(j.value("disabledColor", json()), s.disabledColor);
}

// Handlers are attached by name here without checking that the names resolve; CheckSignal does
// that afterwards.
template <class Sig>
void ReadSignal(const json& j, const char* key, Sig& sig) {
  if (!j.contains(key)) return;
  std::vector<NamedHandler> hs;
  Layout::ReadHandlers(j[key], hs);
  for (auto& h : hs) sig.AddNamed(h);
}

// Looks each name up from the node that owns the component and reports a miss as "path: handler".
template <class Sig>
void CheckSignal(Node& n, const Sig& sig, std::vector<std::string>& out) {
  for (auto& h : sig.Named())
    if (!ResolveHandler(&n, h.name)) out.push_back(n.Path() + ": " + h.name);
}

// Visits a node's components before its children, depth first. A component type that gains a named
// signal needs a branch here, or its unresolved handlers go unreported.
void CollectUnbound(Node& n, std::vector<std::string>& out) {
  for (auto& c : n.Components()) {
    if (auto* b = dynamic_cast<Button*>(c.get())) {
      CheckSignal(n, b->onClick, out);
      CheckSignal(n, b->onPress, out);
      CheckSignal(n, b->onRelease, out);
    } else if (auto* t = dynamic_cast<Toggle*>(c.get())) {
      CheckSignal(n, t->onValueChanged, out);
    } else if (auto* s = dynamic_cast<Slider*>(c.get())) {
      CheckSignal(n, s->onValueChanged, out);
    } else if (auto* f = dynamic_cast<InputField*>(c.get())) {
      CheckSignal(n, f->onValueChanged, out);
      CheckSignal(n, f->onEndEdit, out);
    } else if (auto* r = dynamic_cast<ScrollRect*>(c.get())) {
      CheckSignal(n, r->onValueChanged, out);
    }
  }
  for (auto& ch : n.Children()) CollectUnbound(*ch, out);
}
}  // namespace

// Entries follow tree order, and a name that fails on several signals is listed once for each.
std::vector<std::string> Layout::UnboundHandlers(Node& root) {
  std::vector<std::string> out;
  CollectUnbound(root, out);
  return out;
}

void Canvas::Configure(const json& j) {
  referenceResolution = Layout::ReadVec2(j.value("referenceResolution", json()), referenceResolution);
  Read(j, "sortingOrder", sortingOrder);
}

void CanvasGroup::Configure(const json& j) {
  Read(j, "alpha", alpha);
  Read(j, "interactable", interactable);
  Read(j, "blocksRaycasts", blocksRaycasts);
  Read(j, "ignoreParentGroups", ignoreParentGroups);
}

// Order matters: the border is read before imageType, and the sprite last, because loading it
// needs the border values.
void Image::Configure(const json& j) {
  color = Layout::ReadColor(j.value("color", json()), color);
  Read(j, "raycastTarget", raycastTarget);
  Read(j, "preserveAspect", preserveAspect);
  Read(j, "greyscale", greyscale);
  Read(j, "fill", fillAmount);
  float b[4] = {0, 0, 0, 0};
  bool hasBorder = false;
  if (j.contains("border") && j["border"].is_array() && j["border"].size() == 4) {
    for (int i = 0; i < 4; ++i) b[i] = j["border"][static_cast<size_t>(i)].get<float>();
    hasBorder = true;
    // A border implies slicing, but an explicit imageType read below wins: a four-number border
    // with "simple" ends as Simple, and the numbers still go to LoadNamed.
    type = Type::Sliced;
  }
  // t stays empty when the key is missing, so no comparison matches and the type is left alone.
  // Fill method and origin work the same way, and unknown words are ignored too.
  std::string t;
  Read(j, "imageType", t);
  if (t == "simple") type = Type::Simple;
  if (t == "sliced") type = Type::Sliced;
  if (t == "filled") type = Type::Filled;
  std::string method, origin;
  Read(j, "fillMethod", method);
  if (method == "horizontal") fillMethod = FillMethod::Horizontal;
  if (method == "radial360") fillMethod = FillMethod::Radial360;
  Read(j, "fillOrigin", origin);
  if (origin == "bottom") fillOrigin = FillOrigin::Bottom;
  if (origin == "right") fillOrigin = FillOrigin::Right;
  if (origin == "top") fillOrigin = FillOrigin::Top;
  if (origin == "left") fillOrigin = FillOrigin::Left;
  Read(j, "fillClockwise", fillClockwise);
  if (j.contains("sprite") && j["sprite"].is_string()) LoadNamed(this, j["sprite"].get<std::string>(), b[0], b[1], b[2], b[3]);
  (void)hasBorder;
}

void Text::Configure(const json& j) {
  Read(j, "text", text);
  // A key takes precedence over "text", whose value is overwritten with the localized string.
  // textKey keeps the key itself.
  if (j.contains("key") && j["key"].is_string()) {
    textKey = j["key"].get<std::string>();
    text = Localize(textKey);
  }
  Read(j, "fontSize", style.fontSize);
  style.color = Layout::ReadColor(j.value("color", json()), style.color);
  style.alignment = ReadAnchor(j, "align", style.alignment);
  Read(j, "lineSpacing", style.lineSpacing);
  Read(j, "wrap", style.wrap);
  Read(j, "richText", style.richText);
  Read(j, "bold", style.bold);
  style.outlineColor = Layout::ReadColor(j.value("outline", json()), style.outlineColor);
  Read(j, "outlineWidth", style.outlineWidth);
  // Runs after the width is read, so an outline given without a width is drawn 2 wide. A width of
  // 0 beside "outline" also becomes 2; to have no outline, leave the key out.
  if (j.contains("outline") && style.outlineWidth == 0) style.outlineWidth = 2;
  Read(j, "raycastTarget", raycastTarget);
  Read(j, "bestFit", bestFit);
  Read(j, "minFontSize", minFontSize);
}

void Button::Configure(const json& j) {
  ReadSelectable(*this, j);
  ReadSignal(j, "onClick", onClick);
  ReadSignal(j, "onPress", onPress);
  ReadSignal(j, "onRelease", onRelease);
}

// isOn is assigned directly, so loading the starting state does not raise onValueChanged.
void Toggle::Configure(const json& j) {
  ReadSelectable(*this, j);
  Read(j, "isOn", isOn);
  // Assigned even when the reference is missing, which makes it null; group below is changed only
  // when its node is found.
  graphic = RefNode(this, j, "graphic");
  if (Node* g = RefNode(this, j, "group")) group = g->GetComponent<ToggleGroup>();
  ReadSignal(j, "onValueChanged", onValueChanged);
}

void ToggleGroup::Configure(const json& j) { Read(j, "allowSwitchOff", allowSwitchOff); }

// The range and value go straight into the fields without raising onValueChanged. The fill and
// handle nodes are optional and become null when not named.
void Slider::Configure(const json& j) {
  ReadSelectable(*this, j);
  Read(j, "min", minValue);
  Read(j, "max", maxValue);
  Read(j, "value", value);
  Read(j, "wholeNumbers", wholeNumbers);
  fillRect = RefNode(this, j, "fill");
  handleRect = RefNode(this, j, "handle");
  ReadSignal(j, "onValueChanged", onValueChanged);
}

// The "sensitivity" key fills scrollSensitivity. Content and viewport are replaced on each call,
// with null when their reference is missing.
void ScrollRect::Configure(const json& j) {
  content = RefNode(this, j, "content");
  viewport = RefNode(this, j, "viewport");
  Read(j, "horizontal", horizontal);
  Read(j, "vertical", vertical);
  Read(j, "inertia", inertia);
  Read(j, "sensitivity", scrollSensitivity);
  ReadSignal(j, "onValueChanged", onValueChanged);
}

// Reads "interactable" itself instead of calling ReadSelectable, so "target" and the three state
// colours have no effect in an input field's JSON.
void InputField::Configure(const json& j) {
  Read(j, "text", text);
  Read(j, "characterLimit", characterLimit);
  Read(j, "interactable", interactable);
  // The reference names a node, and the Text component is then taken from it.
  if (Node* t = RefNode(this, j, "textComponent")) textComponent = t->GetComponent<Text>();
  if (Node* p = RefNode(this, j, "placeholder")) placeholder = p->GetComponent<Text>();
  ReadSignal(j, "onValueChanged", onValueChanged);
  ReadSignal(j, "onEndEdit", onEndEdit);
}

namespace {
// Shared by the three layout groups. Padding is taken only as an array of exactly four entries,
// passed on in document order.
void ReadGroup(LayoutGroup& g, const json& j) {
  if (j.contains("padding") && j["padding"].is_array() && j["padding"].size() == 4) {
    g.padding = {j["padding"][0].get<float>(), j["padding"][1].get<float>(), j["padding"][2].get<float>(),
                 j["padding"][3].get<float>()};
  }
  // The number check matters for grids, which use the same key for a pair.
  if (j.contains("spacing") && j["spacing"].is_number()) g.spacing = j["spacing"].get<float>();
  g.childAlignment = ReadAnchor(j, "align", g.childAlignment);
  Read(j, "controlWidth", g.controlChildWidth);
  Read(j, "controlHeight", g.controlChildHeight);
  Read(j, "expandWidth", g.expandChildWidth);
  Read(j, "expandHeight", g.expandChildHeight);
}
}  // namespace

void HorizontalLayoutGroup::Configure(const json& j) { ReadGroup(*this, j); }
void VerticalLayoutGroup::Configure(const json& j) { ReadGroup(*this, j); }
// With "spacing": [10, 20], ReadGroup skips the array and leaves the inherited spacing alone, and
// the pair is read into gridSpacing here.
void GridLayoutGroup::Configure(const json& j) {
  ReadGroup(*this, j);
  cellSize = Layout::ReadVec2(j.value("cellSize", json()), cellSize);
  gridSpacing = Layout::ReadVec2(j.value("spacing", json()), gridSpacing);
  Read(j, "constraintCount", constraintCount);
}
// Each axis is switched separately; a missing key keeps that axis's default.
void ContentSizeFitter::Configure(const json& j) {
  Read(j, "fitWidth", fitWidth);
  Read(j, "fitHeight", fitHeight);
}

}  // namespace hl
