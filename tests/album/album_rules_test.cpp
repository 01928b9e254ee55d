// The album's rules: rows per kind, the collection rate and its text.
#include <gtest/gtest.h>

#include "album/AlbumViewController.h"

namespace hl {
namespace {

// Builds albums from plain lists of lock flags, one inner list per tab, and checks the rate, its
// percent text and the row sizes against hand-worked values.
AlbumData AlbumOf(std::vector<std::vector<bool>> locks) {
  AlbumData album;
  for (auto& tab : locks) {
    AlbumTabData t;
    for (bool locked : tab) {
      AlbumItemData item;
      item.is_lock = locked;
      t.items.push_back(item);
    }
    album.tabs.push_back(t);
  }
  return album;
}

TEST(AlbumRules, CollectionRate) {
  EXPECT_FLOAT_EQ(CollectionRate(AlbumOf({{false, false}, {false}})), 1.0f);
  // Three of four items are open, 3 / 4 = 0.75. Both tabs hold two items, so the mean of the tab
  // rates, (0.5 + 1) / 2, gives the same number.
  EXPECT_FLOAT_EQ(CollectionRate(AlbumOf({{true, false}, {false, false}})), 0.75f);
  EXPECT_FLOAT_EQ(CollectionRate(AlbumOf({{true}, {true}})), 0.0f);
  EXPECT_FLOAT_EQ(CollectionRate(AlbumOf({})), 1.0f) << "nothing to collect, nothing missing";
  EXPECT_FLOAT_EQ(CollectionRate(AlbumOf({{}, {}})), 1.0f);
}

TEST(AlbumRules, RowsAndRateText) {
  EXPECT_EQ(AlbumViewController::RowSize(2), 2);
  EXPECT_EQ(AlbumViewController::RowSize(0), 4);
  EXPECT_EQ(AlbumViewController::RowSize(1), 4);
  EXPECT_EQ(AlbumViewController::RateText(1.0f), "100%");
  EXPECT_EQ(AlbumViewController::RateText(0.0f), "0%");
  EXPECT_EQ(AlbumViewController::RateText(0.754f), "75%");
  // A rate above 1 is held at 100%.
  EXPECT_EQ(AlbumViewController::RateText(1.5f), "100%");
}

}  // namespace
}  // namespace hl
