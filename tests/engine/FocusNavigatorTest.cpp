// The keyboard focus through the real input path: the order of the controls, Tab / Shift+Tab and the
// arrows, Enter and Space pressing the focused control (and only then taken from the screen), a
// slider moved with Left / Right, layers taking the focus and giving it back, the pointer putting the
// ring away, the ring drawn around the focused control, and a focused row of a scroll area or of a
// recycling list brought into view.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "support/FrameSteps.h"
#include "engine/Input.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

namespace hl::test {
namespace {

using json = nlohmann::json;

// Records which keys still reach a behaviour after the focus had its turn.
class KeyReader : public Behaviour {
 public:
  int returns = 0;
  void Update(float) override { returns += EventSystem::GetKeyDown(Key::Return); }
};

class FocusTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Two rows of buttons (the lower row given first, to show the order comes from the screen), a
    // toggle, a slider, a hidden button, a disabled one, a tap area, and a panel that is a layer.
    root = SceneManager::PersistentScene().AddRoot(Layout::FromJson(json::parse(R"({
      "name": "Screen", "components": [{"type": "Canvas"}],
      "children": [
        {"name": "C", "rect": {"pos": [-300, -100], "size": [200, 80]}, "components": [{"type": "Image"}, {"type": "Button"}]},
        {"name": "D", "rect": {"pos": [300, -110], "size": [200, 80]}, "components": [{"type": "Image"}, {"type": "Button"}]},
        {"name": "B", "rect": {"pos": [300, 200], "size": [200, 80]}, "components": [{"type": "Image"}, {"type": "Button"}]},
        {"name": "A", "rect": {"pos": [-300, 190], "size": [200, 80]}, "components": [{"type": "Image"}, {"type": "Button"}]},
        {"name": "T", "rect": {"pos": [0, -300], "size": [200, 80]}, "components": [{"type": "Image"}, {"type": "Toggle"}]},
        {"name": "S", "rect": {"pos": [0, -400], "size": [400, 40]}, "components": [{"type": "Image"}, {"type": "Slider"}]},
        {"name": "Hidden", "active": false, "rect": {"pos": [0, 0], "size": [100, 80]}, "components": [{"type": "Image"}, {"type": "Button"}]},
        {"name": "Off", "rect": {"pos": [0, 100], "size": [100, 80]}, "components": [{"type": "Image"}, {"type": "Button", "interactable": false}]},
        {"name": "Tap", "rect": {"stretch": true}, "components": [{"type": "Image", "color": "#00000000"}, {"type": "Button"}]},
        {"name": "Panel", "active": false, "rect": {"size": [600, 400]},
         "children": [
           {"name": "P1", "rect": {"pos": [0, 100], "size": [200, 80]}, "components": [{"type": "Image"}, {"type": "Button"}]},
           {"name": "P2", "rect": {"pos": [0, -100], "size": [200, 80]}, "components": [{"type": "Image"}, {"type": "Button"}]}
         ]}
      ]})"), "test"));
    root->GetComponent<Canvas>()->sortingOrder = 1;
    focus = root->AddComponent<FocusNavigator>();
    focus->Skip(root->Find("Tap"));
    focus->AddLayer(root->Find("Panel"));
    focus->overlay = [this]() -> Node* { return overlay; };
    focus->onFocusChanged = [this](Selectable& s) { told.push_back(s.node()->name); };
    reader = root->AddComponent<KeyReader>();
    for (const char* name : {"A", "B", "C", "D", "P1", "P2"})
      root->FindDeep(name)->GetComponent<Button>()->onClick.AddListener([this, name] { clicks.push_back(name); });
    Frames(1);
  }
  static void Press(hl::Key key, bool shift = false) { hltest::FrameSteps::PressKey(key, shift); }
  std::string FocusedName() const { return focus->Focused() ? focus->Focused()->node()->name : ""; }
  std::vector<std::string> Walk(hl::Key key, int steps, bool shift = false) {
    std::vector<std::string> out;
    for (int i = 0; i < steps; ++i) {
      Press(key, shift);
      out.push_back(FocusedName());
    }
    return out;
  }

  Node* root = nullptr;
  Node* overlay = nullptr;
  FocusNavigator* focus = nullptr;
  KeyReader* reader = nullptr;
  std::vector<std::string> told, clicks;
};

TEST_F(FocusTest, KeysWalkTheShownControlsRowByRowFromTheTopLeft) {
  using V = std::vector<std::string>;
  EXPECT_EQ(FocusedName(), "") << "nothing has the focus until the keyboard is used";
  const V order{"A", "B", "C", "D", "T", "S", "A"};
  struct Case {
    const char* what;
    hl::Key key;
    bool shift;
    V want;
  };
  const Case cases[] = {
      {"Tab", hl::Key::Tab, false, order},
      {"Down", hl::Key::Down, false, order},
      {"Shift+Tab", hl::Key::Tab, true, V{"S", "T", "D", "C", "B", "A", "S"}},
      {"Up", hl::Key::Up, false, V{"S", "T", "D", "C", "B", "A", "S"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    focus->SetFocus(nullptr);
    EXPECT_EQ(Walk(c.key, 7, c.shift), c.want) << "hidden, disabled and skipped controls are passed over";
  }
  focus->SetFocus(nullptr);
  EXPECT_EQ(Walk(hl::Key::Right, 2), (V{"A", "B"}));
  EXPECT_EQ(Walk(hl::Key::Left, 1), (V{"A"}));
}

TEST_F(FocusTest, EnterAndSpacePressTheFocusedControlAndOnlyThenAreTakenFromTheScreen) {
  Press(hl::Key::Return);
  EXPECT_EQ(reader->returns, 1) << "with nothing focused, Enter is the screen's";
  EXPECT_TRUE(clicks.empty());
  Walk(hl::Key::Tab, 2);
  Press(hl::Key::Return);
  Press(hl::Key::Space);
  EXPECT_EQ(clicks, (std::vector<std::string>{"B", "B"}));
  EXPECT_EQ(reader->returns, 1) << "Enter pressed the button and did not also reach the screen";

  auto* toggle = root->Find("T")->GetComponent<Toggle>();
  focus->SetFocus(toggle);
  Press(hl::Key::Return);
  EXPECT_TRUE(toggle->isOn);
  Press(hl::Key::Space);
  EXPECT_FALSE(toggle->isOn);

  auto* slider = root->Find("S")->GetComponent<Slider>();
  slider->SetValue(0.5f);
  focus->SetFocus(slider);
  Press(hl::Key::Right);
  EXPECT_NEAR(slider->value, 0.6f, 1e-5);
  Press(hl::Key::Left);
  Press(hl::Key::Left);
  EXPECT_NEAR(slider->value, 0.4f, 1e-5);
  EXPECT_EQ(FocusedName(), "S") << "Left and Right move the slider, not the focus";
  Press(hl::Key::Down);
  EXPECT_EQ(FocusedName(), "A");
}

TEST_F(FocusTest, ALayerTakesTheFocusAsItOpensAndGivesItBackWhenItCloses) {
  Walk(hl::Key::Tab, 3);
  ASSERT_EQ(FocusedName(), "C");
  told.clear();
  root->Find("Panel")->SetActive(true);
  Frames(1);
  EXPECT_EQ(FocusedName(), "P1") << "the keyboard was in use: the panel's first control";
  EXPECT_EQ(Walk(hl::Key::Tab, 2), (std::vector<std::string>{"P2", "P1"})) << "only the panel's controls";

  // An overlay above the panel (a popup) takes it in turn, and closing both gives C back.
  auto popup = Layout::FromJson(json::parse(R"({"name": "Popup", "components": [{"type": "Canvas"}],
      "children": [{"name": "Close", "rect": {"size": [200, 80]}, "components": [{"type": "Image"}, {"type": "Button"}]}]})"),
                                "test");
  overlay = SceneManager::PersistentScene().AddRoot(std::move(popup));
  overlay->GetComponent<Canvas>()->sortingOrder = 2;
  Frames(2);
  EXPECT_EQ(FocusedName(), "Close");
  overlay->SetActive(false);
  overlay = nullptr;
  Frames(1);
  EXPECT_EQ(FocusedName(), "P1") << "back to where it was in the panel";
  root->Find("Panel")->SetActive(false);
  Frames(1);
  EXPECT_EQ(FocusedName(), "C");
  EXPECT_EQ(told, (std::vector<std::string>{"P1", "P2", "P1", "Close", "P1", "C"})) << "every move is told";

  // Without the keyboard in use a layer opening leaves the focus alone, unless the screen asks for it.
  focus->SetFocus(nullptr);
  root->Find("Panel")->SetActive(true);
  Frames(1);
  EXPECT_EQ(FocusedName(), "");
  root->Find("Panel")->SetActive(false);
  Frames(1);
  focus->focusOnOpen = [] { return true; };
  root->Find("Panel")->SetActive(true);
  Frames(1);
  EXPECT_EQ(FocusedName(), "P1");
}

TEST_F(FocusTest, TheRingSurroundsTheFocusedControlUntilThePointerIsUsed) {
  auto ringQuads = [] {
    DrawList list;
    Engine::Get().BuildDrawList(list);
    int n = 0;
    for (const DrawCommand& c : list.commands) n += c.kind == DrawCommand::Kind::Quad && !c.texture && c.color.r > 0.9f && c.color.g > 0.7f && c.color.b < 0.2f;
    return n;
  };
  EXPECT_EQ(ringQuads(), 0);
  Walk(hl::Key::Tab, 1);
  EXPECT_EQ(ringQuads(), 4);
  DrawList list;
  Engine::Get().BuildDrawList(list);
  const Rect a = root->Find("A")->WorldRect();
  bool aroundA = false;
  for (const DrawCommand& c : list.commands)
    if (!c.texture && c.dst.x == a.x && c.dst.y == a.y && c.dst.w == a.w) aroundA = true;
  EXPECT_TRUE(aroundA) << "the ring lies on the focused control's edge";

  Engine::Get().InjectEvent(InputEvent::Pointer(InputEvent::Type::PointerDown, {10, 10}));
  Engine::Get().InjectEvent(InputEvent::Pointer(InputEvent::Type::PointerUp, {10, 10}));
  Frames(1);
  EXPECT_EQ(FocusedName(), "");
  EXPECT_EQ(ringQuads(), 0);
  // A focused control that goes away takes the ring with it.
  Walk(hl::Key::Tab, 1);
  root->Find("A")->SetActive(false);
  Frames(1);
  EXPECT_EQ(FocusedName(), "");
  EXPECT_EQ(ringQuads(), 0);
}

// A scroll area of ten rows with three and a half in view, and a recycling list of a hundred rows of
// which only those near the view exist: the focus walks every row, and each lies in view as it is focused.
class FocusScrollTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    json rows = json::array();
    for (int i = 0; i < 10; ++i)
      rows.push_back({{"name", "R" + std::to_string(i)},
                      {"rect", {{"anchor", {0.5, 1}}, {"pivot", {0.5, 1}}, {"pos", {0, -10 - 100 * i}}, {"size", {300, 80}}}},
                      {"components", {{{"type", "Image"}}, {{"type", "Button"}}}}});
    json screen = json::parse(R"({
      "name": "Screen", "components": [{"type": "Canvas"}],
      "children": [
        {"name": "Plain", "rect": {"pos": [-400, 0], "size": [400, 350]},
         "components": [{"type": "Image"}, {"type": "RectMask2D"}, {"type": "ScrollRect", "content": "Content"}],
         "children": [{"name": "Content", "rect": {"anchor": [0.5, 1], "pivot": [0.5, 1], "size": [400, 1000]}}]},
        {"name": "Long", "rect": {"pos": [400, 0], "size": [400, 350]},
         "components": [{"type": "Image"}, {"type": "RectMask2D"}, {"type": "ScrollRect", "content": "Content"}],
         "children": [{"name": "Content", "rect": {"anchor": [0.5, 1], "pivot": [0.5, 1], "size": [400, 0]}}]}
      ]})");
    screen["children"][0]["children"][0]["children"] = rows;
    root = SceneManager::PersistentScene().AddRoot(Layout::FromJson(screen, "test"));
    focus = root->AddComponent<FocusNavigator>();
    list = root->Find("Long")->AddComponent<RecyclingList>();
    list->scroll = root->Find("Long")->GetComponent<ScrollRect>();
    list->spacing = 20;
    list->makeRow = [] {
      return Layout::FromJson(json::parse(R"({"name": "Row", "rect": {"size": [300, 80]},
        "components": [{"type": "Image"}, {"type": "Button"}]})"), "row");
    };
    list->estimateHeight = [](int) { return 80.f; };
    list->SetCount(100);
    Frames(2);
    // A list starts held at its end (a log's newest row); this one is read from the top.
    list->scroll->content->anchoredPosition.y = 0;
    list->stickToEnd = false;
    list->Refresh();
    Frames(1);
  }
  static void Tab(bool shift = false) { hltest::FrameSteps::PressKey(hl::Key::Tab, shift); }
  static bool Inside(const Rect& r, const Rect& view) {
    return r.y >= view.y - 0.5f && r.y + r.h <= view.y + view.h + 0.5f && r.w > 0;
  }
  Node* root = nullptr;
  FocusNavigator* focus = nullptr;
  RecyclingList* list = nullptr;
};

TEST_F(FocusScrollTest, AFocusedRowOutOfViewIsScrolledIntoView) {
  Node* plain = root->Find("Plain");
  Node* content = plain->Find("Content");
  root->Find("Long")->SetActive(false);
  Frames(1);
  // Down the plain area and back up: each row in view as the focus reaches it, the area at its ends.
  std::vector<std::string> order;
  for (int i = 0; i < 10; ++i) {
    Tab();
    ASSERT_NE(focus->Focused(), nullptr);
    order.push_back(focus->Focused()->node()->name);
    EXPECT_TRUE(Inside(focus->Focused()->node()->WorldRect(), plain->WorldRect())) << order.back();
  }
  EXPECT_EQ(order.front(), "R0");
  EXPECT_EQ(order.back(), "R9");
  EXPECT_NEAR(content->anchoredPosition.y, plain->GetComponent<ScrollRect>()->ScrollRange().y - 10, 0.5f)
      << "the last row's bottom at the view's bottom";
  for (int i = 8; i >= 0; --i) {
    Tab(true);
    ASSERT_NE(focus->Focused(), nullptr);
    EXPECT_EQ(focus->Focused()->node()->name, "R" + std::to_string(i));
    EXPECT_TRUE(Inside(focus->Focused()->node()->WorldRect(), plain->WorldRect())) << i;
  }
  EXPECT_NEAR(content->anchoredPosition.y, 10, 0.5f) << "the first row's top at the view's top";
}

TEST_F(FocusScrollTest, TheFocusWalksARecyclingListPastTheRowsThatExistedAtFirst) {
  Node* view = root->Find("Long");
  const int madeAtFirst = list->RowNodeCount();
  ASSERT_LT(madeAtFirst, 20);
  root->Find("Plain")->SetActive(false);  // read first otherwise
  Frames(1);
  int lastIndex = -1;
  for (int press = 0; press < 41; ++press) {
    Tab();
    ASSERT_NE(focus->Focused(), nullptr);
    Node* n = focus->Focused()->node();
    const int index = list->IndexOf(n);
    ASSERT_EQ(index, lastIndex + 1) << "the rows in order, none left out";
    EXPECT_TRUE(Inside(n->WorldRect(), view->WorldRect())) << index;
    lastIndex = index;
  }
  EXPECT_EQ(lastIndex, 40);
  EXPECT_LT(list->RowNodeCount(), 20) << "still only the rows near the view exist";
}

TEST_F(FocusScrollTest, TwoListsSideBySideAreWalkedOneAfterTheOther) {
  // The left list's ten rows first (its first row is the screen's top left), then the right one's
  // from its first row on, and Shift+Tab from there goes back to the left list's last row.
  std::vector<std::string> order;
  for (int press = 0; press < 13; ++press) {
    Tab();
    ASSERT_NE(focus->Focused(), nullptr);
    Node* n = focus->Focused()->node();
    const int index = list->IndexOf(n);
    order.push_back(index >= 0 ? "L" + std::to_string(index) : n->name);
  }
  const std::vector<std::string> want = {"R0", "R1", "R2", "R3", "R4", "R5", "R6",
                                         "R7", "R8", "R9", "L0", "L1", "L2"};
  EXPECT_EQ(order, want);
  Tab(true);
  Tab(true);
  Tab(true);
  ASSERT_NE(focus->Focused(), nullptr);
  EXPECT_EQ(focus->Focused()->node()->name, "R9");
}

}  // namespace
}  // namespace hl::test
