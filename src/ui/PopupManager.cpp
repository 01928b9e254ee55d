/*
 * Keeps popups as named children of gameArea, where a later child lies above an earlier one, and
 * animates them in and out by scale. The child list says which popups exist; entries_ adds each
 * one's running tween and its opened and closing flags. Opening adds the node and its entry,
 * closing replaces the tween, and FinishClosing destroys the node and then reports back. Both ends
 * of that path start MaskUpdate, which moves the dim layer one frame later.
 */
#include "ui/PopupManager.h"

#include <nlohmann/json.hpp>

#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "ui/GameAreaSetting.h"

namespace hl {

HL_REGISTER_COMPONENT(PopupManager);

namespace {
constexpr const char* kPopupFolder = "Prefab/View/Popup/";
constexpr const char* kScenarioScene = "ScenarioScene";
}  // namespace

// --- PopupBase ---

const std::string& PopupBase::PopupName() const { return node()->name; }

void PopupBase::Close() {
  // Without a manager this does nothing; Close does not create one.
  if (PopupManager* m = PopupManager::InstanceIfExists()) m->ClosePopup(PopupName());
}

// --- PopupManager ---

void PopupManager::Configure(const nlohmann::json& j) {
  auto ref = [&](const char* key) -> Node* {
    if (!j.contains(key) || !j[key].is_string()) return nullptr;
    return Layout::ResolvePath(node(), j[key].get<std::string>());
  };
  // A missing key or an unresolved path gives null and leaves the earlier value, so Awake can
  // still search by name.
  if (Node* n = ref("gameArea")) gameArea = n;
  if (Node* n = ref("mask")) mask = n;
  if (Node* n = ref("touchableMask")) touchableMask = n;
}

void PopupManager::Awake() {
  if (!CheckInstance()) return;
  if (!gameArea) gameArea = node()->FindDeep("gameArea");
  // The mask is looked up only inside gameArea, since MaskUpdate orders it among the popups by
  // sibling index.
  if (!mask && gameArea) mask = gameArea->Find("mask");
  if (!touchableMask) touchableMask = node()->FindDeep("touchableMask");
  // After this call all three parts exist, which is why the code below and MaskUpdate use them
  // without a null check.
  BuildMissingParts();
  mask->SetActive(false);
  touchableMask->SetActive(false);
}

// Without its layout document the manager still works: the parts are made here.
void PopupManager::BuildMissingParts() {
  Node* root = node();
  canvas_ = root->GetComponent<Canvas>();
  if (!canvas_) {
    canvas_ = root->AddComponent<Canvas>();
    canvas_->sortingOrder = 100;
  }
  if (!touchableMask) {
    touchableMask = root->CreateChild("touchableMask");
    touchableMask->SetStretch();
    touchableMask->AddComponent<Image>()->color = Color::Clear();
    // Index 0 puts this invisible layer behind gameArea, so it does not cover the popups.
    touchableMask->SetSiblingIndex(0);
  }
  if (!gameArea) {
    gameArea = root->CreateChild("gameArea");
    gameArea->sizeDelta = {1920, 1080};
    gameArea->AddComponent<GameAreaSetting>();
  }
  if (!mask) {
    mask = gameArea->CreateChild("mask");
    mask->SetStretch(-2000, -2000, -2000, -2000);
    mask->AddComponent<Image>()->color = {0.16f, 0.06f, 0.14f, 0.56f};
    mask->SetSiblingIndex(0);
  }
}

void PopupManager::ResetPopupManager() {
  Scene* scene = SceneManager::GetActiveScene();
  std::string sceneName = scene ? scene->name : "";
  // The layout is redone only when the active scene's name has changed since the last opening.
  if (sceneName == beforeScene) return;
  // The scenario scene is laid out for a 4:3 design; every other scene for 16:9.
  float width = sceneName == kScenarioScene ? 1440.f : 1920.f;
  if (canvas_) canvas_->referenceResolution = {width, 1080};
  gameArea->SetSize({width, 1080});
  // Init comes after SetSize so that the fit works with the new design size.
  if (auto* fit = gameArea->GetComponent<GameAreaSetting>()) fit->Init();
  beforeScene = sceneName;
}

// Nodes being destroyed are passed over, so a name is free again as soon as its popup has been
// told to go.
Node* PopupManager::FindPopup(const std::string& name) const {
  if (!gameArea) return nullptr;
  for (auto& ch : gameArea->Children())
    if (ch.get() != mask && !ch->IsDestroying() && ch->name == name) return ch.get();
  return nullptr;
}

// The pointer leads into entries_ and is good only until the next push_back or Prune, either of
// which can move the entries.
PopupManager::Entry* PopupManager::EntryFor(const Node* popup) {
  for (auto& e : entries_)
    if (e.node.get() == popup) return &e;
  return nullptr;
}

const PopupManager::Entry* PopupManager::EntryFor(const Node* popup) const {
  for (auto& e : entries_)
    if (e.node.get() == popup) return &e;
  return nullptr;
}

void PopupManager::Prune() {
  std::erase_if(entries_, [](const Entry& e) {
    Node* n = e.node.get();
    return !n || n->IsDestroying();
  });
}

// A popup counts as shown only between the end of its opening and the start of its closing. A
// child without an entry, one not opened through this manager, counts as shown.
bool PopupManager::IsShown(const std::string& name) const {
  Node* n = FindPopup(name);
  if (!n) return false;
  const Entry* e = EntryFor(n);
  return !e || (e->opened && !e->closing);
}

bool PopupManager::IsClosing(const std::string& name) const {
  Node* n = FindPopup(name);
  const Entry* e = n ? EntryFor(n) : nullptr;
  return e && e->closing;
}

// Popups still opening or closing are counted too.
int PopupManager::PopupCount() const {
  int count = 0;
  if (gameArea)
    for (auto& ch : gameArea->Children())
      if (ch.get() != mask && !ch->IsDestroying()) ++count;
  return count;
}

std::vector<std::string> PopupManager::PopupNames() const {
  std::vector<std::string> out;
  if (gameArea)
    for (auto& ch : gameArea->Children())
      if (ch.get() != mask && !ch->IsDestroying()) out.push_back(ch->name);
  return out;
}

// Returns null if a popup of this name is present, even one still shrinking away; it can be opened
// again from its OnPopupClosed.
Node* PopupManager::OpenPopup(const std::string& name) {
  if (!gameArea || FindPopup(name)) return nullptr;
  ResetPopupManager();
  return Create(name);
}

Node* PopupManager::Create(const std::string& name) {
  // The name is appended to the folder path, so separators and ".." are refused to keep the lookup
  // inside that folder.
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
    std::fprintf(stderr, "heartline: \"%s\" is not a popup name; nothing was opened\n", name.c_str());
    return nullptr;
  }
  const std::string asset = kPopupFolder + name;
  if (!Layout::Exists(asset)) {
    std::fprintf(stderr, "heartline: no popup \"%s\": there is no layout document \"%s\"; nothing was opened\n",
                 name.c_str(), asset.c_str());
    return nullptr;
  }
  std::unique_ptr<Node> made = Layout::Instantiate(asset);
  if (!made) {
    std::fprintf(stderr, "heartline: popup \"%s\" could not be built; nothing was opened\n", name.c_str());
    return nullptr;
  }
  // The node's name is the key FindPopup searches by, so it replaces whatever name the document
  // gave.
  made->name = name;
  Node* popup = gameArea->AddChild(std::move(made));
  StartOpening(popup);
  return popup;
}

void PopupManager::StartOpening(Node* popup) {
  StartMaskUpdate();
  popup->localScale = {kOpenStartScale, kOpenStartScale};
  // The tween can outlast the popup, so its callback holds a Ref and checks it instead of keeping
  // a bare pointer.
  Ref<Node> ref(popup);
  TweenPtr t = Tweens::Scale(popup, {1, 1}, kAnimationSeconds);
  t->SetEase(Ease::OutQuad);
  t->OnComplete([this, ref] {
    Node* p = ref.get();
    if (!p) return;
    if (Entry* e = EntryFor(p)) e->opened = true;
    if (auto* b = p->GetComponent<PopupBase>()) b->OnPopupOpened();
  });
  // Dead entries are dropped at each opening, which keeps the list from growing with popups
  // destroyed elsewhere.
  Prune();
  entries_.push_back({ref, t, false, false});
}

void PopupManager::ClosePopup(const std::string& name) {
  Node* popup = FindPopup(name);
  if (!popup) return;
  Entry* e = EntryFor(popup);
  if (!e) {
    // A child without an entry gets one marked as opened, so it closes with the same animation and
    // callback as the others.
    entries_.push_back({Ref<Node>(popup), nullptr, true, false});
    e = &entries_.back();
  }
  // A second close during the animation is ignored; otherwise the shrinking would start over.
  if (e->closing) return;
  StartClosing(*e);
}

void PopupManager::StartClosing(Entry& e) {
  Node* popup = e.node.get();
  // The opening tween may still be running, and two tweens would both drive the scale. Closing
  // halfway through an opening thus shrinks from the current size.
  if (e.tween) e.tween->Kill();
  e.closing = true;
  Ref<Node> ref(popup);
  e.tween = Tweens::Scale(popup, {0, 0}, kAnimationSeconds);
  e.tween->SetEase(Ease::OutQuad);
  e.tween->OnComplete([this, ref] { FinishClosing(ref); });
}

void PopupManager::FinishClosing(Ref<Node> ref) {
  Node* popup = ref.get();
  if (!popup || popup->IsDestroying()) return;
  // The controller is fetched before Destroy and called after it, which relies on the node
  // outliving this function while marked as destroying.
  PopupBase* controller = popup->GetComponent<PopupBase>();
  popup->Destroy();
  Prune();
  StartMaskUpdate();
  // Touches are let through at once; if another popup remains, MaskUpdate switches the layer back
  // on in the next frame.
  touchableMask->SetActive(false);
  // Last, so a callback that opens the next popup (even one of the same name) finds this one gone.
  if (controller) controller->OnPopupClosed();
}

void PopupManager::CloseLastPopup() {
  if (!gameArea) return;
  for (int i = gameArea->ChildCount() - 1; i >= 0; --i) {
    Node* ch = gameArea->Child(i);
    if (ch->IsDestroying()) continue;
    if (ch != mask) ClosePopup(ch->name);
    // Only the topmost live child is considered. If that is the mask, as it can be just after the
    // top popup was destroyed, nothing closes; if it is a popup already closing, the call has no
    // effect and the one below stays open.
    return;
  }
}

void PopupManager::CloseAllPopup() {
  if (!gameArea) return;
  // PopupNames returns a copy, so the loop does not depend on the child list staying the same. The
  // popups still play their closing animation after both masks have been hidden.
  for (const std::string& name : PopupNames()) ClosePopup(name);
  mask->SetActive(false);
  touchableMask->SetActive(false);
}

void PopupManager::StartMaskUpdate() { StartRoutine(MaskUpdate()); }

// Waits a frame so that a popup destroyed in this frame is gone, then puts the dim layer right
// under the topmost popup.
Routine PopupManager::MaskUpdate() {
  co_await NextFrame();
  Node* top = nullptr;
  // No break here: the last match in child order is the topmost popup.
  for (auto& ch : gameArea->Children())
    if (ch.get() != mask && !ch->IsDestroying()) top = ch.get();
  if (!top) {
    mask->SetActive(false);
    touchableMask->SetActive(false);
    co_return;
  }
  int topIndex = top->SiblingIndex();
  int maskIndex = mask->SiblingIndex();
  // Taking the mask out from below shifts the top popup down by one, hence the -1: in [mask, A, B]
  // the mask goes to 1, giving [A, mask, B]. From above nothing shifts: in [A, mask] it goes to 0,
  // giving [mask, A].
  mask->SetSiblingIndex(maskIndex < topIndex ? topIndex - 1 : topIndex);
  mask->SetActive(true);
  touchableMask->SetActive(true);
}

void PopupManager::ReportMissingReceiver(const std::string& name) const {
  std::fprintf(stderr, "heartline: popup \"%s\" takes no data of this type; it opened without it\n", name.c_str());
}

}  // namespace hl
