/*
 * Shows the player's tickets, fragments, gold and currency from the cached player record, and runs
 * the shop button's sweep and the long-press countdown. The starter puts one follower node in the
 * persistent scene, and that follower polls the active scene's name and shows or hides the panel
 * singleton when it changes. Configure turns layout paths into widget pointers, Start requests the
 * pictures and starts the sweep, and UpdatePlayer rewrites the numbers. Hiding switches off the
 * gameArea child when there is one, so the root keeps running and the sweep idles instead of
 * ending.
 */
#include "home/StatusPanelManager.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "core/AppManager.h"
#include "core/ExtensionDateTime.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "home/MypageViewController.h"
#include "ui/FeatureOpener.h"
#include "ui/KeyboardFocus.h"
#include "ui/PopupManager.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(StatusPanelManager);
HL_REGISTER_COMPONENT(StatusPanelStarter);

namespace {
// Lives across scene changes and shows the panel on the screens that have it; the panel itself is
// made the first time one of them is shown.
class StatusPanelFollower : public Behaviour {
 public:
  // Runs each frame but acts only when the scene name differs from the last one seen. With no
  // active scene the name is empty, which equals the initial value, so nothing happens until a
  // named scene is active.
  void Update(float) override {
    Scene* active = SceneManager::GetActiveScene();
    std::string name = active ? active->name : "";
    if (name == scene_) return;
    scene_ = name;
    if (StatusPanelManager::ShownOn(name)) {
      if (StatusPanelManager* panel = StatusPanelManager::Instance()) panel->Show();
    } else if (StatusPanelManager* panel = StatusPanelManager::InstanceIfExists()) {
      // Reached through InstanceIfExists so that a screen without the panel does not create one
      // just to hide it.
      panel->Hide();
    }
  }
  const char* TypeName() const override { return "StatusPanelFollower"; }

 private:
  std::string scene_;
};
}  // namespace

void StatusPanelStarter::Start() {
  // A starter that runs again must not add a second follower. A root already being destroyed does
  // not count, since it will soon stop following.
  for (auto& root : SceneManager::PersistentScene().Roots())
    if (root->name == "StatusPanelFollower" && !root->IsDestroying()) return;
  Node* root = SceneManager::PersistentScene().AddRoot(std::make_unique<Node>("StatusPanelFollower"));
  SceneManager::DontDestroyOnLoad(root);
  root->AddComponent<StatusPanelFollower>();
}

namespace {
// Resolves the path stored under a key to a component. An absent or non-string key gives null
// silently, while a path that leads nowhere is logged first; callers treat null as a widget this
// layout lacks.
template <class T>
T* RefTo(Node* root, const nlohmann::json& j, const char* key) {
  if (!j.contains(key) || !j[key].is_string()) return nullptr;
  Node* n = Layout::ResolvePath(root, j[key].get<std::string>());
  if (!n) {
    std::fprintf(stderr, "heartline: StatusPanelManager: no \"%s\"\n", j[key].get<std::string>().c_str());
    return nullptr;
  }
  return n->GetComponent<T>();
}

// Pads to at least two digits and never cuts: 7 gives "07" and 123 gives "123". The buffer holds
// the longest 64-bit number with its sign and terminator.
std::string TwoDigits(int64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
  return buf;
}

const PlayerData& Player() { return MypageViewController::mypageData.player; }
}  // namespace

// --- texts ---

std::string StatusPanelManager::GaugePicture(int32_t freeTicket) {
  // Three free tickets give "gauge_ticket03.png". The buffer also has room for the longest 32-bit
  // value.
  char buf[48];
  std::snprintf(buf, sizeof buf, "gauge_ticket%02d.png", freeTicket);
  return buf;
}

std::string StatusPanelManager::ExtraTicketText(int32_t addTicket) {
  return addTicket > 0 ? "+" + std::to_string(addTicket) : std::to_string(addTicket);
}

std::string StatusPanelManager::RemainingText(int64_t recoverTime, int64_t nowMilliseconds) {
  if (recoverTime <= 0) return "";
  DateTime due = ExtensionDateTime::UnixTimeToDateTime(recoverTime);
  // The due time comes from seconds and the current time is in milliseconds, so the difference is
  // taken between two date values. With 3,725,000 ms left the result is "01:02:05". The last 500
  // ms still give "00:00:00", because only zero or less counts as passed.
  TimeSpan left = due - DateTime{nowMilliseconds, DateTimeKind::Local};
  if (left.milliseconds <= 0) return "";
  return TwoDigits(left.Hours()) + ":" + TwoDigits(left.Minutes()) + ":" + TwoDigits(left.Seconds());
}

// --- life ---

void StatusPanelManager::Configure(const nlohmann::json& j) {
  Node* root = node();
  statusPanel = RefTo<Image>(root, j, "statusPanel");
  ticketImage = RefTo<Image>(root, j, "ticketImage");
  fragmentLbl = RefTo<Text>(root, j, "fragmentLbl");
  ticketLbl = RefTo<Text>(root, j, "ticketLbl");
  goldLbl = RefTo<Text>(root, j, "goldLbl");
  currencyLbl = RefTo<Text>(root, j, "currencyLbl");
  shopButton = RefTo<Image>(root, j, "shopButton");
  remainingTimeBalloon = RefTo<Image>(root, j, "remainingTimeBalloon");
  remainingTimeTitle = RefTo<Text>(root, j, "remainingTimeTitle");
  remainingTime = RefTo<Text>(root, j, "remainingTime");
}

bool StatusPanelManager::ShownOn(const std::string& sceneName) {
  // The feature screens; title, download, home (its own counters) and the scenario show none.
  static const char* const kScenes[] = {"FlowchartScene", "LessonScene", "ExchangesScene", "AlbumScene",
                                        "AchieveScene"};
  // The comparison is exact and case-sensitive, so a renamed scene loses the panel until its entry
  // here is changed too.
  for (const char* s : kScenes)
    if (sceneName == s) return true;
  return false;
}

void StatusPanelManager::Awake() {
  // Without a gameArea child this stays null, and Show and Hide then switch the whole node.
  shown_ = node()->Find("gameArea");
  RegisterHandler("OnShopButtonClicked", [this] { OnShopButtonClicked(); });
  RegisterHandler("OnStartStatusLongPress", [this] { OnStartStatusLongPress(); });
  RegisterHandler("OnFinishStatusLongPress", [this] { OnFinishStatusLongPress(); });
  // After the handlers: a second panel (a layout made while one is shown) still answers its own
  // controls until it is gone.
  CheckInstance();
}

void StatusPanelManager::Start() {
  UiSprites::LoadInto(this, statusPanel, "base_status.png");
  // First drawing of the numbers. Show leaves it to this call as long as started_ is false.
  UpdatePlayer();
  UiSprites::LoadInto(this, shopButton, "btn_my_shop.png");
  if (remainingTimeBalloon) {
    // Closed from the beginning; Update opens it during a long press when there is time left to
    // show.
    remainingTimeBalloon->node()->SetActive(false);
    UiSprites::LoadInto(this, remainingTimeBalloon, "base_my_balloon.png");
  }
  if (remainingTimeTitle) remainingTimeTitle->text = AppManager::GetLocalizeText("mypage_ticketRemainingTime");
  UiSprites::LoadInto(this, shopButton, "btn_my_shop.png");
  // Sized before any request is made, because each callback writes straight to its own index. An
  // entry stays null until its picture arrives.
  shopAnimeSprites.assign(kShopFrames, nullptr);
  if (AppManager* app = AppManager::Instance()) {
    for (int i = 0; i < kShopFrames; ++i) {
      char name[40];
      // File numbers start at 1 while frames start at 0, so frame 0 is "btn_anm_my_shop01.png" and
      // frame 10 is "btn_anm_my_shop11.png".
      std::snprintf(name, sizeof name, "btn_anm_my_shop%02d.png", i + 1);
      // The picture may arrive after the panel is gone, so the callback holds a Ref and checks it
      // instead of capturing this.
      Ref<StatusPanelManager> self(this);
      app->LoadSprite(this, [self, i](std::shared_ptr<Sprite> s) {
        if (StatusPanelManager* m = self.get()) m->shopAnimeSprites[static_cast<size_t>(i)] = std::move(s);
      }, name);
    }
  }
  // From here on Show redraws the numbers and OnEnable may restart the sweep.
  started_ = true;
  StartRoutine(ShopAnimation());
}

// An enable that comes before Start does nothing, as Start launches the sweep itself. The
// HasRoutines test keeps two sweeps from advancing the same frame counter.
void StatusPanelManager::OnEnable() {
  // Hiding the panel stops its routines; shown again, the shop button sweeps again.
  if (started_ && !HasRoutines()) StartRoutine(ShopAnimation());
}

void StatusPanelManager::OnDestroy() {
  UiSprites::Release(this);
  shopAnimeSprites.clear();
  // Clearing shopButton also ends the loop of ShopAnimation, which runs only while that pointer is
  // set.
  statusPanel = ticketImage = shopButton = remainingTimeBalloon = nullptr;
  fragmentLbl = ticketLbl = goldLbl = currencyLbl = remainingTimeTitle = remainingTime = nullptr;
}

// --- drawing ---

void StatusPanelManager::UpdatePlayer() {
  const PlayerData& p = Player();
  UiSprites::LoadInto(this, ticketImage, GaugePicture(p.free_ticket));
  if (fragmentLbl) fragmentLbl->text = std::to_string(p.fragment);
  if (ticketLbl) ticketLbl->text = ExtraTicketText(p.add_ticket);
  if (goldLbl) goldLbl->text = std::to_string(p.gold);
  // Both parts are widened before the addition, so 2,000,000,000 and 500,000,000 add up to
  // 2,500,000,000, which would not fit in 32 bits.
  if (currencyLbl)
    currencyLbl->text = std::to_string(static_cast<int64_t>(p.paid_currency) + static_cast<int64_t>(p.free_currency));
}

// IsShown has to be asked before the node is activated, otherwise the panel would look already
// shown and keep its old numbers.
void StatusPanelManager::Show() {
  // Shown again after a while: drawn from the player as it is now.
  if (started_ && !IsShown()) UpdatePlayer();
  (shown_ ? shown_ : node())->SetActive(true);
}
// If no navigator can be attached the panel is still shown, only without joining the screen's
// keyboard focus.
void StatusPanelManager::ShowOn(Node* screenRoot) {
  Show();
  if (FocusNavigator* focus = KeyboardFocus::Attach(screenRoot)) focus->AddToScreen(node());
}
void StatusPanelManager::Hide() {
  (shown_ ? shown_ : node())->SetActive(false);
  // Ends a press that is still held, so the balloon is not open when the panel comes back.
  OnFinishStatusLongPress();
}
// Both switches count: the root itself and, where it exists, the gameArea child that Show and Hide
// toggle.
bool StatusPanelManager::IsShown() const { return node()->ActiveSelf() && (!shown_ || shown_->ActiveSelf()); }

void StatusPanelManager::ShowShopFrame(int frame) {
  // The counter moves on even if the picture is missing, so a late frame leaves a gap in the sweep
  // but does not stall it.
  shopFrame_ = frame;
  // A frame that has not arrived leaves the face as it is instead of a blank button.
  if (shopButton && frame < static_cast<int>(shopAnimeSprites.size()) && shopAnimeSprites[static_cast<size_t>(frame)])
    shopButton->sprite = shopAnimeSprites[static_cast<size_t>(frame)];
}

Routine StatusPanelManager::ShopAnimation() {
  // One sweep: frames 1 to 10 and back to 0, a tenth of a second each, then a rest on frame 0.
  ShowShopFrame(0);
  co_await WaitSeconds(kShopRestSeconds);
  float timer = 0;
  while (shopButton) {
    if (!IsShown()) {  // hidden: nothing to animate
      // The timer does not advance while hidden, so the sweep resumes from the frame it had
      // reached.
      co_await NextFrame();
      continue;
    }
    timer += Engine::Get().DeltaTime();
    if (timer >= kShopFrameSeconds) {
      // The timer restarts from zero and drops the excess, so a step lasts at least 0.1 seconds.
      // With frames of 0.03 seconds the picture changes after 0.12.
      timer = 0;
      // Frame 10 wraps to 0, as 11 % 11 is 0, and only that step is followed by the long rest.
      int next = (shopFrame_ + 1) % kShopFrames;
      ShowShopFrame(next);
      if (next == 0) co_await WaitSeconds(kShopRestSeconds);
    }
    co_await NextFrame();
  }
}

// --- controls ---

void StatusPanelManager::OnShopButtonClicked() {
  FeatureOpener::OpenShop(0);
}

// Only raises the flag. The next Update decides whether there is anything to show and opens the
// balloon.
void StatusPanelManager::OnStartStatusLongPress() { isUpdateRemainingTime = true; }

void StatusPanelManager::OnFinishStatusLongPress() {
  isUpdateRemainingTime = false;
  if (remainingTimeBalloon) remainingTimeBalloon->node()->SetActive(false);
}

void StatusPanelManager::Update(float) {
  if (!isUpdateRemainingTime) return;
  std::string text = RemainingText(Player().recover_time, MypageViewController::NowMilliseconds());
  // An empty text ends the press: the balloon does not open when no recovery is pending, and it
  // closes by itself when the countdown runs out during a hold.
  if (text.empty()) {
    OnFinishStatusLongPress();
    return;
  }
  if (remainingTimeBalloon) remainingTimeBalloon->node()->SetActive(true);
  if (remainingTime) remainingTime->text = text;
}

}  // namespace hl
