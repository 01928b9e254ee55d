/*
 * Runs the lesson screen from one server answer. Awake finds the widgets, Start covers the screen
 * and asks for the data, and DidGetLessonData builds the player, the room buttons and the stored
 * garbage before the cover fades. From then on, coroutines slide rooms and spawn garbage while
 * Update keeps the stage's drawing order. The stored garbage list in AppManager::saveData is the
 * record of what lies on the stage; each item's node name is its id there. A pickup goes from the
 * tap through the player to the stored list, then to the server, whose answer corrects the gauges.
 */
#include "lesson/LessonViewController.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "core/AppManager.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "home/MypageViewController.h"
#include "home/StatusPanelManager.h"
#include "lesson/LessonChara.h"
#include "lesson/LessonCharaButton.h"
#include "lesson/LessonClock.h"
#include "lesson/LessonFeverButton.h"
#include "lesson/LessonGabage.h"
#include "lesson/LessonRules.h"
#include "net/WebManager.h"
#include "services/ADManager.h"
#include "services/TutorialHelpPopup.h"
#include "ui/KeyboardFocus.h"
#include "ui/LoadingManager.h"
#include "ui/NavigationManager.h"
#include "ui/PopupManager.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(LessonViewController);

namespace {

// One generator, seeded on first use, serves both the identifiers and the roll for a garbage kind.
std::mt19937_64& Rng() {
  static std::mt19937_64 rng(std::random_device{}());
  return rng;
}

// A missing layout node counts as the origin, so callers need no check of their own.
Vec2 PositionOf(Node* n) { return n ? n->anchoredPosition : Vec2{0, 0}; }

// `n`'s rect and its descendants' rects in `space`'s local space, each added to `out`.
void RectsIn(Node* n, Node* space, std::vector<Rect>& out) {
  // Going through world space lets nodes at different depths be compared. The corners may swap
  // sides on the way if an axis is flipped, hence the min and abs below.
  Transform2D to = space->WorldTransform();
  Rect world = n->WorldRect();
  Vec2 a = to.Inverse(world.Min()), b = to.Inverse(world.Max());
  Rect r{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  // A node without area adds nothing itself, but its children are still walked, since an empty
  // container can hold visible parts.
  if (r.w > 0 && r.h > 0) out.push_back(r);
  for (const auto& child : n->Children())
    if (!child->IsDestroying()) RectsIn(child.get(), space, out);
}

}  // namespace

// Two 64-bit random numbers give the 128 bits; six of them are then overwritten by the version and
// variant marks.
std::string LessonViewController::NewId() {
  uint64_t a = Rng()(), b = Rng()();
  // Only the third group's first digit is fixed: low bits ABCD become 4BCD.
  a = (a & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
  // The top two bits become 10, so the fourth group starts with 8, 9, a or b: FFFF becomes BFFF.
  b = (b & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // variant 1
  // The text takes 36 characters and a terminator, so it fits without being cut.
  char text[40];
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFFF),
                static_cast<unsigned>(b >> 48), static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
  return text;
}

// A widget the layout lacks is left null, which is why the rest of the class tests these pointers
// before use.
void LessonViewController::Awake() {
  Node* root = node();
  backButton = FindWidget<Image>(root, "BackButton");
  buttonsPanel = FindWidget<CanvasGroup>(root, "ButtonsPanel");
  feverButton = FindWidget<LessonFeverButton>(root, "FeverButton");
  movieButtonImage = FindWidget<Image>(root, "MovieButton");
  prevButtonImage = FindWidget<Image>(root, "PrevButton");
  nextButtonImage = FindWidget<Image>(root, "NextButton");
  rooms = root->FindDeep("Rooms");
  stage = root->FindDeep("Stage");
  charaButtons = root->FindDeep("CharaButtons");
  charaButtonPositions = root->FindDeep("CharaButtonPositions");
  lineImage = FindWidget<Image>(root, "LineImage");
  nameLabel = FindWidget<Text>(root, "NameLabel");
  statusLabel = FindWidget<Text>(root, "StatusLabel");
  loadingView = FindWidget<CanvasGroup>(root, "LoadingView");
  charaAreaCornerLT = root->FindDeep("CharaAreaCornerLT");
  charaAreaCornerRB = root->FindDeep("CharaAreaCornerRB");
  otherCharaAreaCornerLT = root->FindDeep("OtherCharaAreaCornerLT");
  otherCharaAreaCornerRB = root->FindDeep("OtherCharaAreaCornerRB");
  gabageAreaCornerLT = root->FindDeep("GabageAreaCornerLT");
  gabageAreaCornerRB = root->FindDeep("GabageAreaCornerRB");
  // Handlers are registered by name; the back handler's name is also the one Start hands to
  // KeyboardFocus, so the two must stay the same.
  RegisterHandler("OnBackButtonClicked", [this] { OnBackButtonClicked(); });
  RegisterHandler("OnPrevButtonClicked", [this] { OnPrevButtonClicked(); });
  RegisterHandler("OnNextButtonClicked", [this] { OnNextButtonClicked(); });
  RegisterHandler("OnMovieButtonClicked", [this] { OnMovieButtonClicked(); });
}

void LessonViewController::Start() {
  KeyboardFocus::Attach(node(), "OnBackButtonClicked");
  // The cover starts opaque and takes all input, because the buttons and rooms below have no data
  // yet. Only FadeCover, started by DidGetLessonData, lifts it.
  if (loadingView) {
    loadingView->alpha = 1;
    loadingView->interactable = true;
    loadingView->blocksRaycasts = true;
  }
  UiSprites::LoadInto(this, backButton, "gene_btn_back.png");
  UiSprites::LoadInto(this, movieButtonImage, "icon_movie.png");
  // Hidden until an advertisement is ready; DidGetLessonData and Update both look for that.
  if (movieButtonImage) movieButtonImage->node()->SetActive(false);
  UiSprites::LoadInto(this, lineImage, "line_intimacy.png");
  UiSprites::LoadInto(this, prevButtonImage, "icon_arrow_lesson.png");
  UiSprites::LoadInto(this, nextButtonImage, "icon_arrow_lesson.png");
  if (StatusPanelManager* panel = StatusPanelManager::Instance()) panel->ShowOn(node());
  if (ADManager* ads = ADManager::Instance()) ads->Init();

  if (WebManager* web = WebManager::Instance())
    web->Call(ApiPaths::LessonInit,
              WebManager::Guard(this, [this](const LessonData& data) { DidGetLessonData(data); }));

  if (AppManager::saveData.is_first_lesson) {
    if (LoadingManager* loading = LoadingManager::InstanceIfExists()) loading->Hide();
    // Shown until the player has read it once.
    TutorialHelpPopup::callback = [] {
      // The flag is cleared and saved in the popup's callback, not when the popup opens, so
      // leaving before the callback runs brings the help up again on the next visit.
      AppManager::saveData.is_first_lesson = false;
      AppManager::DataSave();
    };
    if (PopupManager* popups = PopupManager::Instance()) popups->OpenPopupWithData("TutorialHelpLesson", helpImages);
  }
}

void LessonViewController::DidGetLessonData(const LessonData& data) {
  // Stored before anything else: ChangeRoom, RestoreGabages, SpawnOne and Spawner read lessonData
  // without testing it.
  lessonData = data;
  if (data.player) {
    MypageViewController::mypageData.player = *data.player;
    if (StatusPanelManager* panel = StatusPanelManager::InstanceIfExists()) panel->UpdatePlayer();
  }
  if (auto made = Layout::Instantiate("Prefab/View/LessonChara"); made && stage) {
    made->name = "player";
    Node* n = stage->AddChild(std::move(made));
    n->anchoredPosition = {183, 22};
    player = n->GetComponent<LessonChara>();
    if (player)
      player->Init(data.lesson_rooms.animation, PositionOf(charaAreaCornerLT), PositionOf(charaAreaCornerRB), true);
  }
  const auto& details = data.lesson_rooms.details;
  for (size_t i = 0; i < details.size() && charaButtons; ++i) {
    auto made = Layout::Instantiate("Prefab/View/LessonCharaButton");
    if (!made) break;
    // The name is the room's index. ChangeRoom and the click handler read it back with atoi, and
    // CompletePickup finds the button by it, so it must stay a plain number.
    made->name = std::to_string(i);
    Node* n = charaButtons->AddChild(std::move(made));
    // With more rooms than position markers, the extra buttons keep the position their prefab
    // gives them.
    if (charaButtonPositions && static_cast<int>(i) < charaButtonPositions->ChildCount())
      n->anchoredPosition = charaButtonPositions->Child(static_cast<int>(i))->anchoredPosition;
    if (auto* button = n->GetComponent<LessonCharaButton>()) {
      button->Init(details[i], [this](LessonCharaButton* b) { OnChangeCharaButtonClicked(b); });
      // The first room opens through the same path as a tap: activeIndex is still -1, so index 0
      // counts as a change.
      if (i == 0) OnChangeCharaButtonClicked(button);
    }
  }
  RestoreGabages();
  if (feverButton)
    feverButton->Init(data.fever, [this] { OnFeverStart(); }, [this] { OnFeverFinish(); });
  if (ADManager* ads = ADManager::InstanceIfExists(); ads && ads->IsReadyFeverAd() && movieButtonImage)
    movieButtonImage->node()->SetActive(true);
  StartRoutine(FadeCover());
}

// The cover keeps blocking input while it fades: at t = 0.25 of 0.5 seconds alpha is 0.5, and only
// after the loop are the controls released. loadingView is tested again after each frame because
// OnDestroy sets it to null.
Routine LessonViewController::FadeCover() {
  float t = 0;
  while (loadingView && t < kCoverSeconds) {
    t += Engine::Get().DeltaTime();
    loadingView->alpha = 1 - std::min(t / kCoverSeconds, 1.0f);
    co_await NextFrame();
  }
  if (loadingView) {
    loadingView->alpha = 0;
    loadingView->interactable = false;
    loadingView->blocksRaycasts = false;
  }
}

// --- rooms ---

void LessonViewController::OnChangeCharaButtonClicked(LessonCharaButton* lButton) {
  // Taps, arrows and the opening of the first room all pass here. A request during a slide is
  // dropped, not queued, so two ChangeRoom routines never move the same nodes; the room already
  // shown is ignored too.
  if (changing || !lButton) return;
  int index = std::atoi(lButton->node()->name.c_str());
  if (index != activeIndex) StartRoutine(ChangeRoom(lButton));
}

// The range test also covers a screen without buttons, where the arrows arrive with -1 or 0.
void LessonViewController::SelectButton(int index) {
  if (!charaButtons || index < 0 || index >= charaButtons->ChildCount()) return;
  if (auto* b = charaButtons->Child(index)->GetComponent<LessonCharaButton>()) OnChangeCharaButtonClicked(b);
}

void LessonViewController::OnPrevButtonClicked() {
  if (!charaButtons) return;
  int target = activeIndex - 1;
  // Wraps to the last room: with five rooms, 0 - 1 = -1 becomes 4.
  if (target < 0) target = charaButtons->ChildCount() - 1;
  SelectButton(target);
}

void LessonViewController::OnNextButtonClicked() {
  if (!charaButtons) return;
  int target = activeIndex + 1;
  // Wraps to the first room: with five rooms, 4 + 1 = 5 is above 4 and becomes 0.
  if (target > charaButtons->ChildCount() - 1) target = 0;
  SelectButton(target);
}

// Swaps the buttons, builds the new room beside the old one, slides both, and hands the character
// to the stage at the end. The active members are switched before the wait, so a pickup finished
// during the slide already counts for the new room.
Routine LessonViewController::ChangeRoom(LessonCharaButton* lButton) {
  // Held until the routine's last line; every step between relies on no second change starting.
  changing = true;
  if (nameLabel) nameLabel->SetText("");
  if (statusLabel) statusLabel->SetText("");
  int target = std::atoi(lButton->node()->name.c_str());
  Node* active = charaButtonPositions ? charaButtonPositions->Find("active") : nullptr;
  Vec2 activePos = PositionOf(active);
  // The old button returns to its own marker while the new one slides to the "active" marker. On
  // the first change there is no old button, so the new one is placed there at once.
  if (activeCharaButton && charaButtonPositions && activeIndex >= 0 && activeIndex < charaButtonPositions->ChildCount()) {
    Tweens::Move(activeCharaButton->node(), charaButtonPositions->Child(activeIndex)->anchoredPosition, roomChangeSpeed)
        ->SetEase(Ease::Linear);
    Tweens::Move(lButton->node(), activePos, roomChangeSpeed)->SetEase(Ease::Linear);
  } else {
    lButton->node()->anchoredPosition = activePos;
  }
  activeCharaButton = lButton;
  // This reference is used again after the wait, so lessonData must not be replaced while a change
  // is running.
  const LessonRoomData& room = lessonData->lesson_rooms.details[static_cast<size_t>(target)];

  Node* view = nullptr;
  if (auto made = Layout::Instantiate("Prefab/View/LessonRoom"); made && rooms) {
    made->name = std::to_string(target);
    view = rooms->AddChild(std::move(made));
    Image* picture = view->GetComponent<Image>();
    if (!picture) picture = view->GetComponentInChildren<Image>(true);
    // The room's colour stands in until its picture is here (the screen has no backdrop under it,
    // so every frame paints the full screen once).
    if (picture && !room.background_filename.empty()) {
      // Held as a Ref because the picture may arrive after the room has been destroyed; get() then
      // gives null and the sprite is dropped. Inside this block the name hides the integer
      // `target`.
      Ref<Image> target(picture);
      if (AppManager* app = AppManager::Instance())
        app->LoadSprite(this, [target, file = room.background_filename](std::shared_ptr<Sprite> sprite) {
          Image* image = target.get();
          if (!image || !sprite) return;
          image->sprite = std::move(sprite);
          image->spriteName = file;
          image->color = Color::White();
        }, room.background_filename);
    }
  }
  LessonChara* chara = nullptr;
  // The room's own stage lies where the screen's stage does, so the character keeps its place when
  // it moves between them.
  auto roomStage = [](Node* room) -> Node* {
    Node* inner = room ? room->Find("RoomStage") : nullptr;
    return inner ? inner : room;
  };
  if (auto made = Layout::Instantiate("Prefab/View/LessonChara"); made && view) {
    made->name = "chara";
    Node* n = roomStage(view)->AddChild(std::move(made));
    n->anchoredPosition = {-366, 22};
    chara = n->GetComponent<LessonChara>();
    if (chara) chara->Init(room.animation, PositionOf(otherCharaAreaCornerLT), PositionOf(otherCharaAreaCornerRB), false);
  }
  if (activeBackground && view) {
    if (activeChara) {
      // The old character stops and moves from the stage into its own room, so that it slides away
      // with the background and is destroyed with it.
      activeChara->isMove = false;
      activeChara->node()->SetParent(roomStage(activeBackground));
    }
    if (player) player->isMove = false;
    float w = rooms->RectSize().x;
    // Direction follows the indexes alone. From 1 to 3 the old room leaves to -w and the new one
    // enters from w; from 3 to 1 it is the reverse. A wrap from the last room to 0 therefore
    // slides as a step back.
    bool forward = activeIndex < target;
    Tweens::Move(activeBackground, {forward ? -w : w, activeBackground->anchoredPosition.y}, roomChangeSpeed)
        ->SetEase(Ease::Linear);
    // The prefab's own position is where the slide ends, so it is read before the room is pushed
    // off to the side.
    Vec2 home = view->anchoredPosition;
    view->anchoredPosition = {forward ? w : -w, home.y};
    Tweens::Move(view, home, roomChangeSpeed)->SetEase(Ease::Linear);
    // The old room goes half a second after the slide ends, 1.2 seconds in all at the default
    // speed. Another change can start in that time, so the delay keeps its own Ref instead of
    // reading activeBackground.
    Ref<Node> old(activeBackground);
    Tweens::Delay(this, roomChangeSpeed + 0.5f, [old] {
      if (Node* n = old.get()) n->Destroy();
    });
  }
  activeBackground = view;
  activeChara = chara;
  activeIndex = target;
  co_await WaitSeconds(roomChangeSpeed);
  if (nameLabel) nameLabel->SetText(room.room_name);
  // Read from the button, not from `room`: pickups update the button's data, while lessonData
  // keeps the values from entry.
  if (activeCharaButton) UpdateFriendlyInfo(activeCharaButton->roomData.friendly);
  if (player) player->isMove = true;
  // From here the character is a child of the stage, so SortStage can order it among the garbage
  // and the player.
  if (activeChara && stage) activeChara->node()->SetParent(stage);
  changing = false;
}

void LessonViewController::UpdateFriendlyInfo(const LessonFriendlyData& data) {
  if (statusLabel) statusLabel->SetText(LessonRules::FriendlyInfo(AppManager::GetLocalizeText("lesson_intimacy"), data));
}

void LessonViewController::OnBackButtonClicked() {
  if (NavigationManager* nav = NavigationManager::Instance()) nav->LoadScene("MypageScene", false);
}

// --- garbage ---

std::vector<LessonGabage*> LessonViewController::Gabages() const {
  std::vector<LessonGabage*> out;
  if (!stage) return out;
  // Nodes already being destroyed are left out, and so are the characters, which carry no
  // LessonGabage.
  for (const auto& child : stage->Children())
    if (!child->IsDestroying())
      if (auto* g = child->GetComponent<LessonGabage>()) out.push_back(g);
  return out;
}

int LessonViewController::GabageCount() const {
  // The items still stored: one being carried away as its prize no longer counts.
  return static_cast<int>(AppManager::saveData.activeGabages.size());
}

// Measures the item as it stands on the stage, so it has to be a child of the stage already. The
// corners' positions are taken as stage coordinates, and either corner may be the larger one.
Rect LessonViewController::GabageArea(Node* item) const {
  Vec2 lt = PositionOf(gabageAreaCornerLT), rb = PositionOf(gabageAreaCornerRB);
  Rect area{std::min(lt.x, rb.x), std::min(lt.y, rb.y), std::abs(rb.x - lt.x), std::abs(lt.y - rb.y)};
  if (!stage || !item || !stage->Parent()) return area;
  // What the item covers around its position: its picture and its prize label.
  std::vector<Rect> parts;
  RectsIn(item, stage, parts);
  Rect reach{0, 0, 0, 0};
  for (const Rect& r : parts) {
    // Made relative to the item's position, so the result holds wherever the item is put: an item
    // at x 100 with a picture from 80 to 120 reaches from -20 to 20.
    Rect local{r.x - item->anchoredPosition.x, r.y - item->anchoredPosition.y, r.w, r.h};
    // A width of 0 marks that nothing has been gathered yet; RectsIn only delivers rects with
    // area, so the first one always replaces it.
    if (reach.w <= 0) {
      reach = local;
      continue;
    }
    float x0 = std::min(reach.x, local.x), y0 = std::min(reach.y, local.y);
    float x1 = std::max(reach.x + reach.w, local.x + local.w), y1 = std::max(reach.y + reach.h, local.y + local.h);
    reach = {x0, y0, x1 - x0, y1 - y0};
  }
  // The controls drawn over the stage (hidden ones too: they show later), but not the loading cover.
  std::vector<Rect> covers;
  bool above = false;
  // Children are drawn in order, so just the siblings after the stage can hide an item.
  for (const auto& sibling : stage->Parent()->Children()) {
    if (sibling.get() == stage) {
      above = true;
      continue;
    }
    if (!above || sibling->IsDestroying() || (loadingView && sibling.get() == loadingView->node())) continue;
    RectsIn(sibling.get(), stage, covers);
  }
  Rect clear = LessonRules::ClearSpawnArea(area, reach, covers);
  // Only negative sizes mean that no place is left; a width or height of 0 is still a usable line
  // or point.
  if (clear.w < 0 || clear.h < 0) {
    // A layout mistake: said once, and the corners' rect is used as it is.
    static bool told = false;
    if (!told) std::fprintf(stderr, "heartline: the lesson stage has no place for garbage clear of its controls\n");
    told = true;
    return area;
  }
  return clear;
}

LessonGabage* LessonViewController::PlaceGabage(const std::string& id, Vec2 position) {
  if (!stage) return nullptr;
  auto made = Layout::Instantiate("Prefab/View/LessonGabage");
  if (!made) return nullptr;
  // The id as node name ties the item to its stored entry; OnCleanGabage removes the entry by this
  // name.
  made->name = id;
  Node* n = stage->AddChild(std::move(made));
  n->anchoredPosition = position;
  return n->GetComponent<LessonGabage>();
}

void LessonViewController::RestoreGabages() {
  auto& stored = AppManager::saveData.activeGabages;
  int32_t max = lessonData->lesson_rooms.garbage_max;
  // SpawnOne appends, so the oldest items are at the front. With 12 stored and a limit of 10, the
  // first 2 are dropped.
  size_t drop = LessonRules::FirstKept(stored.size(), max);
  if (drop > 0) {
    stored.erase(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(drop));
    AppManager::DataSave();
  }
  bool moved = false;
  for (LessonActiveGabage& item : stored) {
    LessonGabage* g = PlaceGabage(item.id, item.position);
    // An item that could not be built stays in the stored list and still counts towards the limit.
    if (!g) continue;
    // An item stored by an older layout may lie where a control now is.
    Vec2 clear = LessonRules::ClampInto(item.position, GabageArea(g->node()));
    if (!(clear == item.position)) {
      item.position = clear;
      g->node()->anchoredPosition = clear;
      moved = true;
    }
    for (const auto& kind : lessonData->garbage_master)
      if (kind.prize_id == item.prize_id) {
        g->Init(kind, [this](LessonGabage* x) { OnGabageClicked(x); });
        break;
      }
  }
  // One save after the loop covers all moved items.
  if (moved) AppManager::DataSave();
  StartRoutine(Spawner());
}

// Needs a total above 0, which Spawner checks before its loop. The item is stored and saved even
// if its node could not be built.
void LessonViewController::SpawnOne(int64_t totalWeight) {
  auto& stored = AppManager::saveData.activeGabages;
  std::string id;
  // Ids must differ among the stored items, since a pickup erases every entry with its id.
  do {
    id = NewId();
  } while (std::any_of(stored.begin(), stored.end(), [&](const LessonActiveGabage& g) { return g.id == id; }));
  // The distribution includes both ends, hence the minus 1. Weights 5, 3 and 2 give rolls 0 to 9:
  // 0-4 picks the first kind, 5-7 the second, 8-9 the third.
  int64_t roll = std::uniform_int_distribution<int64_t>(0, totalWeight - 1)(Rng());
  int kind = LessonRules::PickKind(lessonData->garbage_master, roll);
  if (kind < 0) return;
  const LessonGabageMasterData& master = lessonData->garbage_master[static_cast<size_t>(kind)];
  // Put at the origin first, because GabageArea can only measure an item that is on the stage; the
  // real position follows once the area is known.
  LessonGabage* g = PlaceGabage(id, {0, 0});
  Rect area = GabageArea(g ? g->node() : nullptr);
  Vec2 at{LessonChara::RandomRange(area.x, area.x + area.w), LessonChara::RandomRange(area.y, area.y + area.h)};
  if (g) {
    g->node()->anchoredPosition = at;
    g->Init(master, [this](LessonGabage* x) { OnGabageClicked(x); });
  }
  // Each spawn restarts the interval. Spawner has counted what is due before its batch, so this
  // does not shorten the batch.
  AppManager::saveData.lessonGabageUpdateSec = LessonClock::Now();
  stored.push_back(LessonActiveGabage{id, master.prize_id, at});
  AppManager::DataSave();
}

Routine LessonViewController::Spawner() {
  int32_t seconds = lessonData->lesson_rooms.garbage_sec;
  int64_t total = LessonRules::TotalWeight(lessonData->garbage_master);
  // Without any weight nothing could be picked and the roll's range would be empty, so spawning
  // ends for this visit.
  if (total <= 0) co_return;
  for (;;) {
    // The count and the time are read anew each round, so time spent away from the screen is made
    // up on entry, up to the free room.
    int32_t max = lessonData->lesson_rooms.garbage_max;
    int lying = GabageCount();
    if (lying < max) {
      double elapsed = LessonClock::NowSeconds() - static_cast<double>(AppManager::saveData.lessonGabageUpdateSec);
      int due = LessonRules::DueGarbage(elapsed, seconds, max, lying, isFever);
      // The batch is spread out by kSpawnPause. Its size is fixed beforehand; room freed by a
      // pickup meanwhile is considered in the next round.
      while (due >= 1) {
        SpawnOne(total);
        --due;
        co_await WaitSeconds(kSpawnPause);
      }
    }
    // Gives the frame back on every round, also when the stage is full; without it the endless
    // loop would never return.
    co_await NextFrame();
  }
}

void LessonViewController::OnGabageClicked(LessonGabage* gabage) {
  // Queued before the player is called. The stored entry stays until OnCleanGabage is called back,
  // so an item tapped but not yet reached is still there on the next visit.
  collectGabages.push_back(gabage);
  if (player) player->MoveAndCleanGabage([this](LessonGabage* g) { OnCleanGabage(g); });
}

void LessonViewController::OnCleanGabage(LessonGabage* gabage) {
  auto& stored = AppManager::saveData.activeGabages;
  // Tested before the entry is erased. On a full stage the last spawn may be long past: with a 60
  // second interval and 600 seconds gone, the freed place would be refilled at once. Restarting
  // the clock makes it wait a whole interval.
  if (lessonData && static_cast<int>(stored.size()) == lessonData->lesson_rooms.garbage_max)
    AppManager::saveData.lessonGabageUpdateSec = LessonClock::Now();
  std::string id = gabage->node()->name;
  stored.erase(std::remove_if(stored.begin(), stored.end(), [&](const LessonActiveGabage& g) { return g.id == id; }),
               stored.end());
  // Saved before the prize and the request, so an item already cleaned does not come back on the
  // next visit.
  AppManager::DataSave();
  gabage->GetGarbageWithReward();
  if (!gabage->garbageData || !lessonData || activeIndex < 0) return;
  if (activeCharaButton) {
    // Shown at once without waiting for the server; CompletePickup later replaces the value with
    // the server's own.
    activeCharaButton->AddFriendly(gabage->garbageData->friendly_value);
    UpdateFriendlyInfo(activeCharaButton->roomData.friendly);
  }
  // The pickup is credited to the room active when the item is cleaned, which may differ from the
  // one shown when it was tapped.
  const LessonRoomData& room = lessonData->lesson_rooms.details[static_cast<size_t>(activeIndex)];
  if (WebManager* web = WebManager::Instance())
    web->Call(ApiPaths::LessonPickup,
              WebManager::Guard(this, [this](const LessonData& data) { CompletePickup(data); }),
              {{"prize_id", std::to_string(gabage->garbageData->prize_id)},
               {"character_id", std::to_string(room.character_id)},
               {"garbage_id", id}});
}

void LessonViewController::CompletePickup(const LessonData& data) {
  // The fever and the player are taken over even when the answer carries no rooms; the early
  // return below concerns only the friendliness values.
  if (feverButton) feverButton->UpdateFever(data.fever);
  if (data.player) {
    MypageViewController::mypageData.player = *data.player;
    if (StatusPanelManager* panel = StatusPanelManager::InstanceIfExists()) panel->UpdatePlayer();
  }
  if (!data.has_lesson_rooms || !charaButtons) return;
  for (size_t i = 0; i < data.lesson_rooms.details.size(); ++i) {
    const LessonRoomData& room = data.lesson_rooms.details[i];
    if (static_cast<int32_t>(i) == activeIndex) UpdateFriendlyInfo(room.friendly);
    if (Node* n = charaButtons->Find(std::to_string(i)))
      if (auto* b = n->GetComponent<LessonCharaButton>()) b->UpdateData(room);
  }
}

// --- fever and the advertisement ---

void LessonViewController::OnFeverStart() {
  // The room buttons' panel and the back button are locked for the length of the fever, and
  // OnFeverFinish must undo both.
  if (buttonsPanel) buttonsPanel->interactable = false;
  if (backButton)
    if (auto* b = backButton->node()->GetComponent<Button>()) b->interactable = false;
  // Spawner reads this each round and then fills all the free room without waiting for the
  // interval.
  isFever = true;
}

void LessonViewController::OnFeverFinish() {
  if (buttonsPanel) buttonsPanel->interactable = true;
  if (backButton)
    if (auto* b = backButton->node()->GetComponent<Button>()) b->interactable = true;
  isFever = false;
  Node* top = loadingView ? loadingView->node()->Parent() : node();
  // The controls are already released at this point, so a missing room or parent costs only the
  // message.
  if (!top || !lessonData || activeIndex < 0) return;
  if (auto made = Layout::Instantiate("Prefab/View/LessonMessage")) {
    Node* n = top->AddChild(std::move(made));
    // Takes the loading cover's place in the order, which puts the message over the controls but
    // under the cover.
    if (loadingView) n->SetSiblingIndex(loadingView->node()->SiblingIndex());
    if (auto* message = n->GetComponent<LessonMessage>())
      message->Init(lessonData->lesson_rooms.details[static_cast<size_t>(activeIndex)].friendly.fever_message,
                    activeChara ? activeChara->node() : nullptr);
  }
}

void LessonViewController::OnMovieButtonClicked() {
  ADManager* ads = ADManager::Instance();
  if (!ads) return;
  // The advertisement may end after the screen is gone; the Ref then gives null and the reward
  // callback does nothing.
  Ref<LessonViewController> self(this);
  ads->ShowFeverAD([self] {
    if (LessonViewController* vc = self.get()) vc->OnEarnedReward();
  });
}

void LessonViewController::OnEarnedReward() { StartRoutine(EarnedReward()); }

Routine LessonViewController::EarnedReward() {
  // Hidden at once so that one viewing is not followed by a second tap; Update shows it again when
  // another advertisement is ready.
  if (movieButtonImage) movieButtonImage->node()->SetActive(false);
  if (Engine::Get().timeScale == 1) co_await NextFrame();
  if (WebManager* web = WebManager::Instance())
    web->Call(ApiPaths::LessonAdsense,
              WebManager::Guard(this, [this](const LessonData& data) { DidGetFeverData(data); }));
}

// Only the fever part of this answer is used; rooms and player stay as they are.
void LessonViewController::DidGetFeverData(const LessonData& data) {
  if (feverButton) feverButton->UpdateFever(data.fever);
}

// --- every frame ---

void LessonViewController::SortStage() {
  // Lower on the screen is nearer: drawn later. A prize being shown is in front of everything.
  if (!stage) return;
  std::vector<Node*> order;
  // Every child is taken, even one being destroyed, because the sibling indexes set below must
  // cover the whole list.
  for (const auto& child : stage->Children()) order.push_back(child.get());
  auto nearer = [](Node* a, Node* b) {
    auto* ga = a->GetComponent<LessonGabage>();
    auto* gb = b->GetComponent<LessonGabage>();
    bool pa = ga && ga->showingPrize, pb = gb && gb->showingPrize;
    // Exactly one of the two shows its prize: the other goes first, whatever their heights.
    if (pa != pb) return pb;
    // Larger y is higher up and drawn earlier: an item at 120 comes before a character at 22 and
    // is covered by it.
    return a->anchoredPosition.y > b->anchoredPosition.y;
  };
  // Runs each frame, so an order that already holds is left alone.
  if (std::is_sorted(order.begin(), order.end(), nearer)) return;
  // Stable, so nodes at equal height keep their order and do not flicker between frames.
  std::stable_sort(order.begin(), order.end(), nearer);
  for (size_t i = 0; i < order.size(); ++i) order[i]->SetSiblingIndex(static_cast<int>(i));
}

void LessonViewController::Update(float) {
  SortStage();
  // The advertisement button comes back once a new advertisement has loaded.
  if (movieButtonImage && lessonData && !movieButtonImage->node()->ActiveSelf())
    if (ADManager* ads = ADManager::InstanceIfExists(); ads && ads->IsReadyFeverAd() && Engine::Get().timeScale == 1)
      movieButtonImage->node()->SetActive(true);
}

// Clears the widget pointers, so that code testing them finds null instead of a destroyed node.
void LessonViewController::OnDestroy() {
  if (AppManager* app = AppManager::InstanceIfExists()) {
    app->DestroySprite(this);
    app->DestroySprite(std::string("LessonChara"));
    app->DestroySprite(std::string("LessonGabage"));
  }
  backButton = movieButtonImage = prevButtonImage = nextButtonImage = lineImage = nullptr;
  buttonsPanel = loadingView = nullptr;
  feverButton = nullptr;
  rooms = stage = charaButtons = charaButtonPositions = nullptr;
  nameLabel = statusLabel = nullptr;
  activeCharaButton = nullptr;
  activeBackground = nullptr;
  player = activeChara = nullptr;
  charaAreaCornerLT = charaAreaCornerRB = otherCharaAreaCornerLT = otherCharaAreaCornerRB = nullptr;
  gabageAreaCornerLT = gabageAreaCornerRB = nullptr;
  // The queue is static and outlives the screen, so it has to be emptied by hand or the next visit
  // would start with this one's entries.
  collectGabages = {};
}

}  // namespace hl
