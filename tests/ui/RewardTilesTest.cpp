/*
 * Builds reward, info and tab tiles out of bare nodes, fills them from small records and checks
 * the texts, pictures and marks they show. Tile creates the named children first and the tile
 * component last; the tests never assign the component's parts, so it has to find them among those
 * children by itself.
 */
#include "UiFixture.h"
#include "engine/ui/Image.h"
#include "ui/ContentTab.h"
#include "ui/RewardItem.h"
#include "ui/RewardItemInfo.h"

namespace hl::test {
namespace {

// The shapes of the early clear records the tiles are filled from.
struct Reward {
  std::string thumbnail;
  int32_t quantity = 0;
};
// Init accepts these types although they exist only in this test, so it is generic over the record
// and relies on nothing but its fields.
struct Bonus {
  std::string route_name, chapter_name;
  int32_t status = 0;
};

class RewardTilesTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    StartScene("ScreenA");
    root = SceneManager::GetActiveScene()->Roots()[0].get();
  }
  // The flag beside each name picks the part's component: true gives a Text, false an Image. A
  // name that differs from what the tile looks for leaves that part unset.
  template <class T>
  T* Tile(std::initializer_list<std::pair<const char*, bool>> children) {
    Node* n = root->CreateChild("Tile");
    for (auto& [name, text] : children) {
      Node* c = n->CreateChild(name);
      if (text)
        c->AddComponent<Text>();
      else
        c->AddComponent<Image>();
    }
    return n->AddComponent<T>();
  }
  Node* root = nullptr;
};

TEST_F(RewardTilesTest, ARewardTileShowsItsPicturesAndThePlainCount) {
  auto* item = Tile<RewardItem>({{"frame", false}, {"itemImage", false}, {"countBack", false}, {"countLabel", true}});
  item->Init(Reward{"item_ruby_s.png", 12500});
  Frames(2);
  // The count is written without a thousands separator: 12500, not 12,500.
  EXPECT_EQ(item->countLabel->text, "12500");
  EXPECT_EQ(item->frame->spriteName, "gene_icon_item_frame.png");
  EXPECT_EQ(item->itemImage->spriteName, "item_ruby_s.png");
  EXPECT_EQ(item->countBack->spriteName, "gene_base_quantity.png");
  EXPECT_EQ(item->countBack->type, Image::Type::Sliced);
}

TEST_F(RewardTilesTest, TheInfoTileShowsTheClearMarkOnlyForAClearedBonus) {
  auto* info = Tile<RewardItemInfo>({{"routeCaption", true}, {"currentCaption", true}, {"routeLabel", true},
                                     {"currentLabel", true}, {"clearMark", false}});
  info->Init(Bonus{"Route A", "Chapter 3", 1});
  Frames(2);
  EXPECT_EQ(info->routeCaption->textKey, "earlyClear_routeLabel");
  EXPECT_EQ(info->currentCaption->textKey, "earlyClear_currentLabel");
  EXPECT_EQ(info->routeLabel->text, "Route A");
  EXPECT_EQ(info->currentLabel->text, "Chapter 3");
  EXPECT_TRUE(info->clearMark->GetNode()->ActiveSelf());
  EXPECT_EQ(info->clearMark->spriteName, "gene_icon_check.png");
  // The same tile is filled a second time, so Init has to switch the mark off again and not only
  // on. No frame runs in between: the switch takes effect at once.
  info->Init(Bonus{"Route A", "Chapter 3", 0});
  EXPECT_FALSE(info->clearMark->GetNode()->ActiveSelf());
}

TEST_F(RewardTilesTest, ATabShowsItsTextAsGivenAndOnePictureAtATime) {
  auto* tab = Tile<ContentTab>({{"bgImage", false}, {"activeBgImage", false}, {"label", true}});
  tab->InitTab("gene_tab_off.png", "gene_tab_on.png");
  // This is a text key elsewhere in the game, so a tab that looked its text up would show
  // something else.
  tab->SetText("common_yes");
  Frames(2);
  EXPECT_EQ(tab->label->text, "common_yes") << "no text lookup";
  EXPECT_EQ(tab->bgImage->spriteName, "gene_tab_off.png");
  EXPECT_EQ(tab->activeBgImage->spriteName, "gene_tab_on.png");
  // Both pictures are switched together; only the active one may remain, or they would be drawn
  // over each other.
  tab->SetOn(true);
  EXPECT_TRUE(tab->activeBgImage->GetNode()->ActiveSelf());
  EXPECT_FALSE(tab->bgImage->GetNode()->ActiveSelf());
}

}  // namespace
}  // namespace hl::test
