#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Scene.h"

#include <algorithm>
#include "engine/ui/Canvas.h"

namespace hl::test {
namespace {

class LifeLog : public Behaviour {
 public:
  std::vector<std::string>* log = nullptr;
  void Awake() override { if (log) log->push_back(node()->name + ":awake"); }
  void Start() override { log->push_back(node()->name + ":start"); }
  void Update(float) override { log->push_back(node()->name + ":update"); }
  void OnDestroy() override { log->push_back(node()->name + ":destroy"); }
};

class NodeTest : public EngineTest {
 protected:
  std::vector<std::string> log;  // outlives the nodes, which go at tear-down
};

struct RectCase {
  const char* what;
  Vec2 anchorMin, anchorMax, pivot, pos, sizeDelta;
  Rect expected;  // world rect inside a 1920 x 1080 canvas at scale 1
};

TEST_F(NodeTest, RectTransformsPlaceChildrenInsideTheirParent) {
  const RectCase cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {860, 490, 200, 100}},
      {"offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -40}, {200, 100}, {960, 450, 200, 100}},
      {"top-left pivot", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 20}, {10, 1050, 50, 20}},
      {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10, 1880, 1060}},
      {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 120}, {0, 0, 1920, 120}},
  };
  for (const auto& c : cases) {
    Node* root = Root("Canvas");
    root->AddComponent<Canvas>();
    Node* n = root->CreateChild("N");
    n->anchorMin = c.anchorMin;
    n->anchorMax = c.anchorMax;
    n->pivot = c.pivot;
    n->anchoredPosition = c.pos;
    n->sizeDelta = c.sizeDelta;
    Rect r = n->WorldRect();
    EXPECT_NEAR(r.x, c.expected.x, 0.01) << c.what;
    EXPECT_NEAR(r.y, c.expected.y, 0.01) << c.what;
    EXPECT_NEAR(r.w, c.expected.w, 0.01) << c.what;
    EXPECT_NEAR(r.h, c.expected.h, 0.01) << c.what;
    root->Destroy();
    Frames(1);
  }
}

TEST_F(NodeTest, ScaleAppliesAroundThePivotAndToChildren) {
  Node* root = Root("Canvas");
  root->AddComponent<Canvas>();
  Node* panel = root->CreateChild("Panel");
  panel->sizeDelta = {400, 200};
  panel->localScale = {0.5f, 0.5f};
  Node* child = panel->CreateChild("Child");
  child->anchorMin = {0, 0};
  child->anchorMax = {0, 0};
  child->pivot = {0, 0};
  child->sizeDelta = {100, 100};
  Rect p = panel->WorldRect();
  EXPECT_EQ(p, (Rect{860, 490, 200, 100}));
  Rect c = child->WorldRect();
  EXPECT_EQ(c, (Rect{860, 490, 50, 50}));
}

TEST_F(NodeTest, CanvasKeepsItsWholeDesignInViewOnAnotherAspect) {
  // A 1440 x 1080 design on a 1920 x 1080 screen: scale 1, canvas 1920 wide.
  Node* root = Root("Canvas");
  auto* canvas = root->AddComponent<Canvas>();
  canvas->referenceResolution = {1440, 1080};
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1);
  EXPECT_EQ(canvas->CanvasSize(), (Vec2{1920, 1080}));
  // A 3840 x 1080 design: scaled down to half, canvas 3840 x 2160.
  canvas->referenceResolution = {3840, 1080};
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
  EXPECT_EQ(canvas->CanvasSize(), (Vec2{3840, 2160}));
}

TEST_F(NodeTest, FindWalksPathsAndSiblingOrderDecidesTies) {
  Node* root = Root();
  Node* a = root->CreateChild("A");
  Node* b1 = a->CreateChild("B");
  Node* b2 = a->CreateChild("B");
  b2->CreateChild("C");
  EXPECT_EQ(root->Find("A/B"), b1);
  EXPECT_NE(root->Find("A/B/C"), nullptr);  // the second B has C: the search goes on past the first
  EXPECT_EQ(root->Find("A/X"), nullptr);
  b2->SetAsFirstSibling();
  EXPECT_EQ(root->Find("A/B"), b2);
  EXPECT_EQ(b1->SiblingIndex(), 1);
  EXPECT_EQ(root->FindDeep("C")->Parent(), b2);
}



TEST_F(NodeTest, StartComesTheFrameAfterCreationAndDestroyAtTheEndOfTheFrame) {
  Node* n = Root("N");
  auto* c = n->AddComponent<LifeLog>();
  c->log = &log;
  EXPECT_TRUE(log.empty());
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"N:start", "N:update"}));
  log.clear();
  n->Destroy();
  EXPECT_TRUE(log.empty());  // still there until the frame ends
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"N:destroy"}));
}

TEST_F(NodeTest, InactiveNodesNeitherStartNorUpdate) {
  Node* n = Root("N");
  n->SetActive(false);
  n->AddComponent<LifeLog>()->log = &log;
  Frames(3);
  EXPECT_TRUE(log.empty());
  n->SetActive(true);
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"N:start", "N:update"}));
}

// A sleeping subtree costs no per-frame work: its waiting starts leave the engine's queue and come back
// only when it wakes, whichever way it wakes (activated, moved under an active parent, a root added to
// a scene), and a component that is merely disabled waits in the queue until it is enabled.
TEST_F(NodeTest, ASleepingSubtreeCostsNothingAndStartsWhenItWakes) {
  Node* root = Root("Root");
  Node* hidden = root->CreateChild("Hidden");
  hidden->SetActive(false);
  for (int i = 0; i < 500; ++i) hidden->CreateChild("Item" + std::to_string(i))->AddComponent<LifeLog>()->log = &log;
  Node* deep = hidden->Child(7)->CreateChild("Deep");
  deep->AddComponent<LifeLog>()->log = &log;
  Frames(1);
  EXPECT_EQ(Engine::Get().PendingStartCount(), 0u);
  Frames(5);
  EXPECT_TRUE(log.empty());

  // Moved out under an active parent: only that item starts.
  hidden->Child(3)->SetParent(root);
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"Item3:start", "Item3:update"}));
  log.clear();

  // Woken: every item starts once, the nested one too, then updates as usual.
  hidden->SetActive(true);
  Frames(1);
  int starts = 0;
  for (const auto& line : log) starts += line.ends_with(":start");
  EXPECT_EQ(starts, 500);
  EXPECT_NE(std::find(log.begin(), log.end(), "Deep:start"), log.end());
  log.clear();
  Frames(1);
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.ends_with(":start"); }), 0);

  // A tree built outside every scene starts once it is added to one.
  auto loose = std::make_unique<Node>("Loose");
  loose->AddComponent<LifeLog>()->log = &log;
  Frames(2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Loose:start"), 0);
  SceneManager::PersistentScene().AddRoot(std::move(loose));
  Frames(1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Loose:start"), 1);

  // Disabled on an active node: waits in the queue, starts when enabled.
  log.clear();
  auto* off = root->CreateChild("Off")->AddComponent<LifeLog>();
  off->log = &log;
  off->enabled = false;
  Frames(3);
  EXPECT_TRUE(std::find(log.begin(), log.end(), "Off:start") == log.end());
  off->enabled = true;
  Frames(1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Off:start"), 1);
}

TEST_F(NodeTest, RefKnowsWhenItsObjectIsGone) {
  Node* n = Root();
  Ref<Node> ref(n);
  EXPECT_TRUE(ref);
  n->Destroy();
  Frames(1);
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace hl::test
