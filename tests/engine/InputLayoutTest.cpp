/*
 * Tests how JSON documents become node trees and how injected pointer events travel through them
 * to named handlers. Most tests build a document, attach it to the persistent scene through Load,
 * run a frame, then tap at screen points worked out from the document's rects. Screen records the
 * handlers that ran, so its list shows both the clicks that arrived and those that were held back.
 * Other tests cover nested documents, control tints, layout within a frame and refused scene
 * loads. Injected events and destroyed nodes need a following frame before their effect is
 * checked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "EngineFixture.h"
#include "engine/Input.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace hl::test {
namespace {

using json = nlohmann::json;

class Screen : public Behaviour {
 public:
  std::vector<std::string> calls;
  void Awake() override {
    RegisterHandler("OnOKButtonClicked", [this] { calls.push_back("ok"); });
    // The part of an onClick entry after the colon arrives as arg, so "OnTabClicked:2" records
    // "tab2".
    RegisterHandler("OnTabClicked", [this](const std::string& arg) { calls.push_back("tab" + arg); });
  }
};
HL_REGISTER_COMPONENT(Screen);

// Adds what it needs on waking, as screens do when a document lacks a part.
class Grower : public Behaviour {
 public:
  int awakes = 0;
  void Awake() override {
    ++awakes;
    // The node's component list grows while the document is still waking that same node, so the
    // waking loop has to cope with a list that changes under it.
    for (int i = 0; i < 8; ++i) node()->AddComponent<Image>();
    node()->AddChild(std::make_unique<Node>("Grown"))->AddComponent<Text>();
  }
};
HL_REGISTER_COMPONENT(Grower);

class InputLayoutTest : public EngineTest {
 protected:
  // Press and release are both queued before a single frame runs, so one frame handles the whole
  // click. Points are in canvas units with y pointing up.
  void Tap(Vec2 p) {
    Engine::Get().InjectEvent(InputEvent::Pointer(InputEvent::Type::PointerDown, p));
    Engine::Get().InjectEvent(InputEvent::Pointer(InputEvent::Type::PointerUp, p));
    Frames(1);
  }
  // The scene owns the tree after AddRoot; the returned pointer is only borrowed. The frame lets
  // the new tree settle before a test touches it.
  Node* Load(const json& doc) {
    Node* n = SceneManager::PersistentScene().AddRoot(Layout::FromJson(doc, "test"));
    Frames(1);
    return n;
  }
  // On the 1920 x 1080 canvas OK is centred at (960, 540) and covers x 860 to 1060. Tab sits 400
  // to the right, centred at (1360, 540). Changing either rect means changing the tap points in
  // the tests. "OnMissing" has no handler on Screen on purpose.
  json ScreenDoc() {
    return json::parse(R"({
      "name": "Screen",
      "components": [{"type": "Canvas"}, {"type": "Screen"}],
      "children": [
        {"name": "OK", "rect": {"size": [200, 100]},
         "components": [{"type": "Image", "color": "#ff8899"}, {"type": "Button", "onClick": "OnOKButtonClicked"}],
         "children": [{"name": "Label", "rect": {"stretch": true},
                       "components": [{"type": "Text", "text": "OK", "align": "MiddleCenter"}]}]},
        {"name": "Tab", "rect": {"pos": [400, 0], "size": [100, 100]},
         "components": [{"type": "Image"}, {"type": "Button", "onClick": ["OnTabClicked:2", "OnMissing"]}]}
      ]})");
  }
};

TEST_F(InputLayoutTest, AComponentMayAddComponentsAndChildrenWhileItsDocumentWakes) {
  Node* root = Load(json::parse(R"({"name": "Root", "components": [{"type": "Canvas"}, {"type": "Grower"},
                                    {"type": "Image"}], "children": [{"name": "Kept"}]})"));
  auto* grower = root->GetComponent<Grower>();
  ASSERT_NE(grower, nullptr);
  EXPECT_EQ(grower->awakes, 1);
  // Three components come from the document (Canvas, Grower, Image) and eight are added in Awake:
  // 3 + 8 = 11.
  EXPECT_EQ(root->Components().size(), 11u);
  for (const auto& c : root->Components()) EXPECT_TRUE(c->awakeDone);
  ASSERT_NE(root->Find("Grown"), nullptr);
  EXPECT_TRUE(root->Find("Grown")->GetComponent<Text>()->awakeDone);
}

TEST_F(InputLayoutTest, DocumentsBuildTreesAndBindHandlersByName) {
  Node* root = Load(ScreenDoc());
  auto* screen = root->GetComponent<Screen>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(root->Find("OK/Label")->GetComponent<Text>()->text, "OK");
  // Only the name without a handler is listed, as the node's path followed by the handler. The
  // bound "OnTabClicked:2" on the same button is left out.
  EXPECT_EQ(Layout::UnboundHandlers(*root), (std::vector<std::string>{"Screen/Tab: OnMissing"}));
  Tap({960, 540});
  Tap({1360, 540});
  EXPECT_EQ(screen->calls, (std::vector<std::string>{"ok", "tab2"}));
}

TEST_F(InputLayoutTest, ClickNeedsPressAndReleaseOnTheSameControl) {
  Node* root = Load(ScreenDoc());
  auto* screen = root->GetComponent<Screen>();
  Engine::Get().InjectEvent(InputEvent::Pointer(InputEvent::Type::PointerDown, {960, 540}));
  // The release lands on Tab, which has a handler of its own, so an empty list shows that neither
  // the pressed nor the released control was clicked.
  Engine::Get().InjectEvent(InputEvent::Pointer(InputEvent::Type::PointerUp, {1360, 540}));
  Frames(1);
  EXPECT_TRUE(screen->calls.empty());
}

TEST_F(InputLayoutTest, GroupsAndCoversDecideWhoGetsTheTouch) {
  Node* root = Load(ScreenDoc());
  auto* screen = root->GetComponent<Screen>();
  Node* ok = root->Find("OK");

  // A group that lets touches pass: the button no longer catches the pointer.
  auto* g = ok->AddComponent<CanvasGroup>();
  // The group sits on the button's own node, so its flags govern that button as well as what lies
  // below it.
  g->blocksRaycasts = false;
  Tap({960, 540});
  EXPECT_TRUE(screen->calls.empty());

  // A non-interactable group: the button catches the touch but does nothing.
  g->blocksRaycasts = true;
  g->interactable = false;
  Tap({960, 540});
  EXPECT_TRUE(screen->calls.empty());
  // The label stretches over the whole button, yet the hit is the button's node and not its child.
  EXPECT_EQ(EventSystem::RaycastTop({960, 540}), ok);

  // A picture drawn above (a later root with a higher sorting order) covers it.
  g->interactable = true;
  Node* cover = SceneManager::PersistentScene().CreateRoot("Cover");
  auto* c = cover->AddComponent<Canvas>();
  // The document leaves its canvas at the default order, so 10 puts the cover in front of it.
  c->sortingOrder = 10;
  // Half-transparent black still takes the touch: a picture need not be opaque to cover what is
  // behind it.
  cover->CreateChild("Mask")->AddComponent<Image>()->color = {0, 0, 0, 0.5f};
  cover->Find("Mask")->SetStretch();
  Tap({960, 540});
  EXPECT_TRUE(screen->calls.empty());
  // Destroy takes effect when the frame ends, so a frame must pass before the next tap can reach
  // the button.
  cover->Destroy();
  Frames(1);
  Tap({960, 540});
  // Exactly one "ok" also proves that none of the earlier taps was delivered late.
  EXPECT_EQ(screen->calls, (std::vector<std::string>{"ok"}));
}

TEST_F(InputLayoutTest, DraggingAScrollAreaCancelsTheButtonUnderThePointer) {
  json doc = json::parse(R"({
    "name": "List", "components": [{"type": "Canvas"}, {"type": "Screen"}],
    "children": [{"name": "View", "rect": {"size": [400, 400]},
      "components": [{"type": "Image"}, {"type": "RectMask2D"}, {"type": "ScrollRect", "content": "Content"}],
      "children": [{"name": "Content", "rect": {"anchor": [0, 1], "pivot": [0, 1], "size": [400, 1200]}, "components": [{"type": "Image"}],
        "children": [{"name": "OK", "rect": {"anchor": [0, 1], "pivot": [0, 1], "size": [400, 200]},
          "components": [{"type": "Image"}, {"type": "Button", "onClick": "OnOKButtonClicked"}]}]}]}]})");
  Node* root = Load(doc);
  auto* screen = root->GetComponent<Screen>();
  Node* content = root->Find("View/Content");
  // The view covers y 340 to 740 and the content hangs from its top edge, so the button covers y
  // 540 to 740 and the press at 700 lands on it.
  Vec2 p{960, 700};
  Engine::Get().InjectEvent(InputEvent::Pointer(InputEvent::Type::PointerDown, p));
  Frames(1);
  for (int i = 1; i <= 5; ++i) {
    // One move per frame, 20 units each, takes the pointer from 700 to 800.
    Engine::Get().InjectEvent(InputEvent::Pointer(InputEvent::Type::PointerMove, {p.x, p.y + 20.f * i}));
    Frames(1);
  }
  Engine::Get().InjectEvent(InputEvent::Pointer(InputEvent::Type::PointerUp, {p.x, p.y + 100}));
  Frames(1);
  EXPECT_TRUE(screen->calls.empty());
  // Asking for more than 50 of the 100 units dragged keeps the check independent of the exact
  // distance the content follows.
  EXPECT_GT(content->anchoredPosition.y, 50);
  // Beyond the mask the content takes no touches.
  Frames(120);
  // The point lies below the view's bottom edge at 340, though the 1200-high content starts out
  // reaching down to -460.
  EXPECT_EQ(EventSystem::RaycastTop({960, 100}), nullptr);
}

TEST_F(InputLayoutTest, NestedDocumentsAreInstantiatedWithOverrides) {
  namespace fs = std::filesystem;
  // The process id keeps test runs that happen side by side out of each other's files.
  fs::path dir = fs::temp_directory_path() / ("hl-layout-" + std::to_string(::getpid()));
  fs::create_directories(dir / "Prefab/View");
  // The temporary stream is closed at the end of the statement, so the file is complete before
  // anything loads it.
  std::ofstream(dir / "Prefab/View/OKButton.json") << R"({"name": "OKButton", "rect": {"size": [300, 90]},
    "components": [{"type": "Image"}, {"type": "Button", "onClick": "OnOKButtonClicked"}],
    "children": [{"name": "Label", "components": [{"type": "Text", "key": "common_ok"}]}]})";
  std::ofstream(dir / "Prefab/View/Loop.json") << R"({"prefab": "Prefab/View/Loop"})";
  // The outer entry gives a name and a position but no size, so the size must come from the nested
  // document. The override reaches the Text on Label by node name, then component type.
  std::ofstream(dir / "Prefab/View/Popup.json") << R"({"name": "Popup", "components": [{"type": "Screen"}],
    "children": [{"prefab": "Prefab/View/OKButton", "name": "Yes", "rect": {"pos": [0, -200]},
                  "override": {"Label": {"Text": {"text": "Yes"}}}}]})";
  // Content roots are shared by the whole process, so the old ones are kept and put back at the
  // end.
  auto roots = Platform::ContentRoots();
  Platform::SetContentRoots({dir.string()});
  // The brackets tell a looked-up key from literal text.
  Text::SetLocalizer([](const std::string& k) { return "<" + k + ">"; });

  auto popup = Layout::Instantiate("Prefab/View/Popup");
  ASSERT_NE(popup, nullptr);
  Node* yes = popup->Find("Yes");
  ASSERT_NE(yes, nullptr);
  EXPECT_EQ(yes->anchoredPosition, (Vec2{0, -200}));
  EXPECT_EQ(yes->sizeDelta, (Vec2{300, 90}));
  // The literal text from the override wins over the key in the nested document, which would have
  // given "<common_ok>".
  EXPECT_EQ(yes->Find("Label")->GetComponent<Text>()->text, "Yes");
  // The button in the nested document finds its handler on the Screen of the popup that includes
  // it.
  EXPECT_TRUE(Layout::UnboundHandlers(*popup).empty());
  EXPECT_EQ(Layout::Instantiate("Prefab/View/Nothing"), nullptr);
  EXPECT_NE(Layout::Instantiate("Prefab/View/Loop"), nullptr);  // self-inclusion stops, never hangs

  auto ok = Layout::Instantiate("Prefab/View/OKButton");
  EXPECT_EQ(ok->Find("Label")->GetComponent<Text>()->text, "<common_ok>");
  EXPECT_EQ(ok->Find("Label")->GetComponent<Text>()->textKey, "common_ok");

  Text::SetLocalizer(nullptr);
  Platform::SetContentRoots(roots);
  // Documents read from the temporary folder must not be served to later tests from the cache.
  Layout::ClearCache();
  fs::remove_all(dir);
}

TEST_F(InputLayoutTest, ControlLooksTintThePictureAndKeepItsOwnColour) {
  Node* root = Load(ScreenDoc());
  auto* image = root->Find("OK")->GetComponent<Image>();
  image->color = {1, 0, 0, 0};  // a see-through catcher stays see-through
  auto* button = root->Find("OK")->GetComponent<Button>();
  button->interactable = false;
  Frames(2);
  // The control's state goes into tint, so the colour set by the owner, alpha 0 included, is left
  // alone.
  EXPECT_EQ(image->color, (Color{1, 0, 0, 0}));
  EXPECT_EQ(image->tint, button->disabledColor);
  button->interactable = true;
  Frames(1);
  EXPECT_EQ(image->tint, button->normalColor);
}

TEST_F(InputLayoutTest, APanelShownDuringTheFrameIsArrangedBeforeItIsDrawn) {
  json doc = json::parse(R"({"name": "Row", "components": [{"type": "Canvas"}],
    "children": [{"name": "Panel", "active": false, "rect": {"size": [600, 100]},
      "components": [{"type": "HorizontalLayoutGroup", "spacing": 10}],
      "children": [{"name": "A", "rect": {"size": [100, 100]}}, {"name": "B", "rect": {"size": [100, 100]}}]}]})");
  Node* root = Load(doc);
  // Shown from another behaviour's update, as screens do when an answer arrives.
  struct Shower : Behaviour {
    Node* panel = nullptr;
    void Update(float) override { panel->SetActive(true); }
  };
  // The pointer is set before any frame runs, since Update uses it unchecked.
  root->AddComponent<Shower>()->panel = root->Find("Panel");
  Frames(1);  // starts the new behaviour, which shows the panel in its first update
  // Both children have the same default position, so unarranged they would be 0 apart. The group
  // places B one width plus the spacing after A: 100 + 10 = 110.
  EXPECT_NEAR(root->Find("Panel/B")->WorldRect().x - root->Find("Panel/A")->WorldRect().x, 110, 0.01);
}

TEST_F(InputLayoutTest, UnknownScenesAreRefusedAndChangeNothing) {
  SceneManager::RegisterScene("A", [](Scene& s) {
    s.CreateRoot("A-root");
    return true;
  });
  EXPECT_TRUE(SceneManager::LoadScene("A"));
  Frames(1);
  ASSERT_NE(SceneManager::GetActiveScene(), nullptr);
  EXPECT_FALSE(SceneManager::LoadScene("NoSuchScene"));
  // The extra frame gives a wrongly accepted load time to show.
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "A");
}

}  // namespace
}  // namespace hl::test
