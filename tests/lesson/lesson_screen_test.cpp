// The lesson screen in this process against the development server: the slide between rooms in both
// directions, repeats ignored while a change runs, the arrows wrapping round, a tapped item picked up
// with its closeness, and a stored stage cut to the server's limit on entry.
#include <ctime>

#include <algorithm>

#include "engine/Input.h"
#include "engine/ui/Canvas.h"
#include "home/MypageViewController.h"
#include "net/ApiPaths.h"
#include "lesson/LessonChara.h"
#include "lesson/LessonCharaButton.h"
#include "lesson/LessonFeverButton.h"
#include "lesson/LessonGabage.h"
#include "lesson/LessonViewController.h"
#include "title/ScreenFixture.h"

namespace hl::test {
namespace {

class LessonScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    PlayerCreateData account = NewAccount();
    ASSERT_FALSE(account.social_id.empty());
    AppManager::saveData.social_id = account.social_id;
    AppManager::saveData.player_id = account.player.player_id;
    AppManager::saveData.downloadedTypes = {"home", "lesson"};
    AppManager::saveData.is_first_lesson = false;
  }
  void TearDown() override {
    LessonViewController::collectGabages.clear();
    ScreenTest::TearDown();
  }
  LessonViewController* Open() {
    NavigationManager::Instance()->LoadScene("LessonScene", true);
    LessonViewController* vc = nullptr;
    EXPECT_TRUE(RunUntil([&] {
      Node* root = NetGameTest::SceneReady("LessonScene") ? SceneRoot() : nullptr;
      vc = root ? root->GetComponent<LessonViewController>() : nullptr;
      return vc && vc->lessonData && !vc->changing && vc->loadingView && vc->loadingView->alpha == 0;
    }));
    return vc;
  }
  static Node* RoomView(LessonViewController* vc, const std::string& name) { return vc->rooms->Find(name); }
  // The first item that a tap at its own centre reaches.
  static LessonGabage* TopItem(LessonViewController* vc) {
    for (LessonGabage* g : vc->Gabages()) {
      LessonGabage* hit = nullptr;
      for (Node* n = EventSystem::RaycastTop(g->node()->WorldRect().Center()); n && !hit; n = n->Parent())
        hit = n->GetComponent<LessonGabage>();
      if (hit == g) return g;
    }
    return nullptr;
  }
  // Every rect of `n` and its descendants, in screen space.
  static void Rects(Node* n, std::vector<Rect>& out) {
    Rect r = n->WorldRect();
    if (r.w > 0 && r.h > 0) out.push_back(r);
    for (const auto& child : n->Children()) Rects(child.get(), out);
  }
  static LessonCharaButton* CharaButton(LessonViewController* vc, int i) {
    Node* n = vc->charaButtons->Find(std::to_string(i));
    return n ? n->GetComponent<LessonCharaButton>() : nullptr;
  }
};

TEST_F(LessonScreenTest, RoomsSlideBothWaysAndIgnoreRepeats) {
  LessonViewController* vc = Open();
  ASSERT_NE(vc, nullptr);
  ASSERT_EQ(vc->activeIndex, 0);
  ASSERT_EQ(vc->lessonData->lesson_rooms.details.size(), 3u);

  // 0 -> 1: the old room leaves to the left, the new one comes from the right.
  vc->OnNextButtonClicked();
  Frames(1);
  vc->OnNextButtonClicked();  // within 0.7 s: ignored
  CharaButton(vc, 2)->OnClick();
  Seconds(0.3f);
  ASSERT_NE(RoomView(vc, "1"), nullptr);
  EXPECT_GT(RoomView(vc, "1")->anchoredPosition.x, 0);
  EXPECT_LT(RoomView(vc, "0")->anchoredPosition.x, 0);
  Seconds(1.3f);
  EXPECT_EQ(vc->activeIndex, 1) << "the repeats changed nothing";
  EXPECT_EQ(RoomView(vc, "0"), nullptr) << "the old room is gone after 1.2 s";
  EXPECT_EQ(RoomView(vc, "1")->anchoredPosition.x, 0);
  EXPECT_EQ(vc->nameLabel->text, "Yuzuki's Observatory");

  // 1 -> 0 by its button: the old room leaves to the right, the new one comes from the left.
  CharaButton(vc, 0)->OnClick();
  Seconds(0.3f);
  EXPECT_LT(RoomView(vc, "0")->anchoredPosition.x, 0);
  EXPECT_GT(RoomView(vc, "1")->anchoredPosition.x, 0);
  Seconds(1.3f);
  EXPECT_EQ(vc->activeIndex, 0);

  // The button of the room on screen changes nothing; the arrows wrap round.
  CharaButton(vc, 0)->OnClick();
  Frames(1);
  EXPECT_FALSE(vc->changing);
  vc->OnPrevButtonClicked();
  Seconds(1.3f);
  EXPECT_EQ(vc->activeIndex, 2) << "before the first comes the last";
  vc->OnNextButtonClicked();
  Seconds(1.3f);
  EXPECT_EQ(vc->activeIndex, 0) << "after the last comes the first";
  // The character of the room on screen stands on the stage, the player's too.
  EXPECT_EQ(vc->activeChara->node()->Parent(), vc->stage);
  EXPECT_EQ(vc->player->node()->Parent(), vc->stage);
}

// A refused fever frees its button when the alert is answered, even while the room's other requests
// are still out.
TEST_F(LessonScreenTest, ARefusedFeverFreesItsButtonWhileOtherRequestsAreOut) {
  LessonViewController* vc = Open();
  ASSERT_NE(vc, nullptr);
  LessonFeverButton* fever = vc->feverButton;
  ASSERT_NE(fever, nullptr);
  fever->feverData.status = 0;
  fever->feverData.fever_max = std::max(fever->feverData.fever_max, 1);
  fever->feverData.fever = fever->feverData.fever_max;
  Server().AddFault({{"kind", "envelope"}, {"path", ApiPaths::LessonFever.path}, {"msg", "Not now."}, {"count", 2}});
  WebManager* web = WebManager::Instance();

  fever->OnClick();
  AlertView* alert = WaitAlert();
  ASSERT_NE(alert, nullptr);
  // Another request of the room, held by the server for as long as the test runs.
  Server().AddFault({{"kind", "stall"}, {"path", ApiPaths::ErrandList.path}, {"count", 1}});
  web->Call(ApiPaths::ErrandList, nullptr);
  Frames(2);
  ASSERT_EQ(web->RequestsInFlight(), 1);
  Press(alert, 0);
  ASSERT_TRUE(RunUntil([] { return AlertView::ShownAlerts().empty(); }));
  Frames(2);

  fever->OnClick();
  EXPECT_EQ(web->RequestsInFlight(), 2) << "the refused fever still holds the button";
  alert = WaitAlert();
  ASSERT_NE(alert, nullptr);
  ASSERT_NE(alert->messageText, nullptr);
  EXPECT_NE(alert->messageText->text.find("Not now."), std::string::npos);
  Press(alert, 0);
  Frames(2);
}

TEST_F(LessonScreenTest, ATappedItemIsPickedUpWithItsCloseness) {
  LessonViewController* vc = Open();
  ASSERT_NE(vc, nullptr);
  ASSERT_TRUE(RunUntil([&] { return vc->GabageCount() == vc->lessonData->lesson_rooms.garbage_max; }))
      << "a first visit fills the stage";
  // Items may lie over one another: take one that a tap at its own centre reaches (the last one
  // drawn always is), since the tap below lands there.
  LessonGabage* item = TopItem(vc);
  ASSERT_NE(item, nullptr);
  std::string id = item->node()->name;
  int points = item->garbageData->friendly_value;
  Tap(item->node());
  EXPECT_FALSE(item->hitEnabled) << "tapped once";
  LessonCharaButton* button = CharaButton(vc, 0);
  int32_t gold = MypageViewController::mypageData.player.gold;
  ASSERT_TRUE(RunUntil([&] { return vc->GabageCount() == vc->lessonData->lesson_rooms.garbage_max - 1; }));
  for (const auto& g : AppManager::saveData.activeGabages) EXPECT_NE(g.id, id);
  EXPECT_EQ(button->roomData.friendly.value, points) << "added at once, before the server answers";
  EXPECT_NE(vc->statusLabel->text.find("\n" + std::to_string(points) + "/20"), std::string::npos) << vc->statusLabel->text;
  Seconds(2);
  EXPECT_EQ(button->roomData.friendly.value, points) << "the server agrees";
  int32_t paid = MypageViewController::mypageData.player.gold - gold + MypageViewController::mypageData.player.fragment +
                 (MypageViewController::mypageData.player.free_currency - 300);
  EXPECT_GT(paid, 0) << "the prize reached the status panel's record";
}

// No garbage, nor its prize label, lies under the controls drawn over the stage (the button panel,
// the fever gauge, the advertisement button, the back button, the name panel), in any room; nor
// does a stored item from an older layout once the screen opens.
TEST_F(LessonScreenTest, GarbageLiesClearOfTheControlsInEveryRoom) {
  LessonActiveGabage old;
  old.id = "00000000-0000-4000-8000-000000000001";
  old.prize_id = 1;
  old.position = {0, -90};  // under the button panel
  AppManager::saveData.activeGabages.push_back(old);
  LessonViewController* vc = Open();
  ASSERT_NE(vc, nullptr);
  std::vector<Rect> controls;
  for (const char* name : {"ButtonsPanel", "FeverButton", "MovieButton", "BackButton", "InfoPanel"}) {
    Node* n = vc->node()->FindDeep(name);
    ASSERT_NE(n, nullptr) << name;
    Rects(n, controls);
  }
  auto expectClear = [&](const std::string& when) {
    for (LessonGabage* g : vc->Gabages()) {
      std::vector<Rect> parts;
      Rects(g->node(), parts);
      for (const Rect& part : parts)
        for (const Rect& control : controls) {
          Rect overlap = part.Intersect(control);
          EXPECT_FALSE(overlap.w > 0.5f && overlap.h > 0.5f)
              << when << ": item at " << g->node()->anchoredPosition.x << "," << g->node()->anchoredPosition.y;
        }
    }
  };
  expectClear("a stored item");
  EXPECT_GT(AppManager::saveData.activeGabages.front().position.y, -90) << "moved, and stored so";
  const int32_t max = vc->lessonData->lesson_rooms.garbage_max;
  for (size_t room = 0; room < vc->lessonData->lesson_rooms.details.size(); ++room) {
    if (room > 0) {
      vc->OnNextButtonClicked();
      ASSERT_TRUE(RunUntil([&] { return !vc->changing && vc->activeIndex == static_cast<int32_t>(room); }));
    }
    // A few fresh stages in each room: a first visit fills the stage at once.
    for (int round = 0; round < 4; ++round) {
      for (LessonGabage* g : vc->Gabages()) g->node()->Destroy();
      AppManager::saveData.activeGabages.clear();
      AppManager::saveData.lessonGabageUpdateSec = 0;
      ASSERT_TRUE(RunUntil([&] { return vc->GabageCount() == max; }));
      expectClear("room " + std::to_string(room));
    }
  }
}

TEST_F(LessonScreenTest, AStoredStageLongerThanTheLimitKeepsItsNewestItems) {
  for (int i = 0; i < 10; ++i) {
    LessonActiveGabage g;
    g.id = "00000000-0000-4000-8000-00000000000" + std::to_string(i);
    g.prize_id = 1;
    g.position = {static_cast<float>(-500 + 100 * i), -40};
    AppManager::saveData.activeGabages.push_back(g);
  }
  AppManager::saveData.lessonGabageUpdateSec = static_cast<int64_t>(std::time(nullptr));
  LessonViewController* vc = Open();
  ASSERT_NE(vc, nullptr);
  Frames(10);
  std::vector<std::string> names;
  for (LessonGabage* g : vc->Gabages()) names.push_back(g->node()->name.substr(35));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"2", "3", "4", "5", "6", "7", "8", "9"}));
  EXPECT_EQ(AppManager::saveData.activeGabages.size(), 8u);
}

}  // namespace
}  // namespace hl::test
