/*
 * Checks the loading indicator and the title bar of popups on a running scene. The indicator tests
 * switch it on and off and look at what a raycast hits and which heart picture is up. The title
 * tests place bars on popups opened through PopupManager, then close the popups to see when the
 * shared title picture is let go. Opening, closing and loading take time, so the tests run frames
 * between an action and the checks that depend on it.
 */
#include "UiFixture.h"
#include "engine/ui/Image.h"
#include "ui/LoadingManager.h"
#include "ui/PopTitle.h"
#include "ui/PopupManager.h"

namespace hl::test {
namespace {

using LoadingTest = UiTest;

TEST_F(LoadingTest, TheIndicatorIsASwitchNotACounter) {
  StartScene("ScreenA");
  LoadingManager* loading = LoadingManager::Instance();
  EXPECT_FALSE(loading->IsShown()) << "hidden when created";
  loading->Show();
  loading->Show();
  loading->Show();
  EXPECT_TRUE(loading->IsShown());
  // One Hide undoes all three calls of Show; a counter would still stand at 2 here and keep the
  // indicator up.
  loading->Hide();
  EXPECT_FALSE(loading->IsShown());
}

TEST_F(LoadingTest, WhileShownTheScreenCannotBeTouchedAndTheHeartBeats) {
  StartScene("ScreenA");
  Node* screen = SceneManager::GetActiveScene()->Roots()[0].get();
  Node* button = screen->CreateChild("Button");
  button->sizeDelta = {200, 100};
  button->AddComponent<Image>();
  LoadingManager* loading = LoadingManager::Instance();
  loading->Show();
  Frames(2);
  // The raycast is made at the button's own centre, so only something lying over it can change the
  // answer. The same raycast after Hide proves that the button could be hit at all.
  EXPECT_NE(EventSystem::RaycastTop(CentreOf(button)), button);
  auto first = loading->icon->sprite;
  // The wait must reach another picture without coming round to the first one again, or the two
  // pointers would be equal.
  Seconds(0.25f);
  EXPECT_NE(loading->icon->sprite, first) << "the next frame of the heart";
  loading->Hide();
  EXPECT_EQ(EventSystem::RaycastTop(CentreOf(button)), button);
}

class TitleBarTest : public UiTest {};

TEST_F(TitleBarTest, EachSizePlacesTheBarAndLoadsItsPictureBehindThePopupsContents) {
  struct Case {
    PopTitle::PopupSize size;
    Vec2 position, barSize;
    const char* picture;
  };
  const Case cases[] = {
      {PopTitle::PopupSize::s, {2.5f, -24}, {637.3f, 39}, "gene_popup_title_s.png"},
      {PopTitle::PopupSize::m, {2.5f, -32.2f}, {1000, 47}, "gene_popup_title_m.png"},
      {PopTitle::PopupSize::b, {2.5f, -32.2f}, {1210, 60}, "gene_popup_title_b.png"},
      {PopTitle::PopupSize::b_sp, {2.5f, -32.2f}, {1210, 60}, "gene_popup_title_b_sp.png"},
  };
  StartScene("ScreenA");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    Node* popup = PopupManager::Instance()->OpenPopup("TestUpper");
    ASSERT_NE(popup, nullptr);
    PopTitle* bar = PopTitle::Place(popup, c.size, "Title here");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(popup->Child(0), bar->GetNode());
    EXPECT_EQ(bar->GetNode()->anchoredPosition, c.position);
    EXPECT_NEAR(bar->GetNode()->RectSize().x, c.barSize.x, 1e-3);
    EXPECT_NEAR(bar->GetNode()->RectSize().y, c.barSize.y, 1e-3);
    EXPECT_EQ(bar->label->text, "Title here");
    bar->UpdateTitle("Another");
    EXPECT_EQ(bar->label->text, "Another");
    // Place and UpdateTitle take effect at once and are checked at once; the picture gets two
    // frames before it is looked at.
    Frames(2);
    ASSERT_NE(bar->image->sprite, nullptr);
    EXPECT_EQ(bar->image->spriteName, c.picture);
    // Every case opens the same popup, so this one is closed and given time to go before the next
    // case opens it again.
    PopupManager::Instance()->ClosePopup("TestUpper");
    Seconds(0.3f);
  }
}

TEST_F(TitleBarTest, ClosingOnePopupKeepsTheTitlePictureOfAnotherOpenOne) {
  StartScene("ScreenA");
  PopupManager* pm = PopupManager::Instance();
  // Both bars use size s and therefore the same picture. With two sizes, closing one popup could
  // not show whether the other's picture is kept.
  PopTitle* lower = PopTitle::Place(pm->OpenPopup("TestLower"), PopTitle::PopupSize::s, "Lower");
  PopTitle::Place(pm->OpenPopup("TestUpper"), PopTitle::PopupSize::s, "Upper");
  Seconds(0.3f);
  pm->ClosePopup("TestUpper");
  Seconds(0.3f);
  ASSERT_NE(lower->image->sprite, nullptr);
  // The bar's pointer could be set even after the picture was released, so the sprite itself is
  // asked too.
  EXPECT_TRUE(lower->image->sprite->Alive());
  pm->ClosePopup("TestLower");
  Seconds(0.3f);
  EXPECT_EQ(AppManager::Instance()->cachedDatas.Find("gene_popup_title_s.png"), nullptr) << "released with the last bar";
}

}  // namespace
}  // namespace hl::test
