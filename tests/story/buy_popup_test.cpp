// The common ruby purchase: the balance before and after, a purchase the cached balance cannot pay,
// the placeholders of its texts, the completion notice and the caller's action.
#include "shop/CommonBuyPopup.h"
#include "story/StoryScreens.h"
#include "story/StoryTestSupport.h"

namespace hl::test {
namespace {

using BuyPopupTest = StoryTest;

// The sign takes no part in the grouping: -200 has three digits and gets no comma, while -1200 is
// split after its first digit.
TEST(CountFormat, ThousandsAreSeparated) {
  struct Case {
    int64_t value;
    const char* text;
  };
  for (const Case& c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{-200, "-200"},
                        Case{1234567, "1,234,567"}, Case{-1200, "-1,200"}})
    EXPECT_EQ(FormatCount(c.value), c.text);
}

// The price shown and the fields posted are set separately; the popup posts `postDic` as given.
// The text before the purchase has a placeholder and the one after has none, so both paths of the
// replacement run. A test that needs the action sets `callback` itself.
BuyPopupData Purchase(int price) {
  BuyPopupData data;
  data.shopProduct.id = "ticket";
  data.shopProduct.currency_price = price;
  data.postDic = {{"product_id", "ticket"}, {"amount", "1"}};
  data.titleBefore = "shortageRubyPopup_title";
  data.infoBefore = "storyFinishPopup_info";  // "... {data1} ..."
  data.infoBeforeReplace = {{"{data1}", "A"}};
  data.titleAfter = "storyEndingFinishPopup_title";
  data.infoAfter = "flowchart_title";  // no placeholder
  data.infoAfterReplace = {{"{data1}", "unused"}};
  return data;
}

// Waits until the popup is shown, since opening takes frames. The wait's result is not checked
// here, so a caller should test the pointer before using it.
CommonBuyPopup* Open(const BuyPopupData& data) {
  PopupManager::Instance()->OpenPopupWithData(CommonBuyPopup::kName, data);
  StoryTest::RunUntil([] { return StoryTest::PopupShown(CommonBuyPopup::kName); });
  return PopupManager::Instance()->GetPopup<CommonBuyPopup>(CommonBuyPopup::kName);
}

// Free and paid rubies are added up: 400 + 600 - 1200 gives "-200" and blocks OK, while 200 + 1000
// - 1200 gives exactly 0, which can still be paid.
TEST_F(BuyPopupTest, TheAfterBalanceBlocksWhatTheRubiesCannotPay) {
  struct Case {
    int freeCurrency, paidCurrency, price;
    const char* before;
    const char* after;
    bool canBuy;
  };
  for (const Case& c : {Case{400, 600, 1200, "1,000", "-200", false}, Case{200, 1000, 1200, "1,200", "0", true},
                        Case{5000, 0, 100, "5,000", "4,900", true}}) {
    // The balance comes from the cached player, so it has to be set before the popup opens.
    MypageViewController::mypageData.player.free_currency = c.freeCurrency;
    MypageViewController::mypageData.player.paid_currency = c.paidCurrency;
    CommonBuyPopup* popup = Open(Purchase(c.price));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->beforeLabel->text, c.before);
    EXPECT_EQ(popup->afterLabel->text, c.after);
    EXPECT_EQ(popup->okBtn->IsInteractable(), c.canBuy) << c.price;
    EXPECT_EQ(popup->afterLabel->style.color == popup->warningMat, !c.canBuy);
    popup->cancelBtn->Click();
    // The next round opens the same popup by name; without this wait it could find the old one
    // still up, with the old labels.
    ASSERT_TRUE(RunUntil([] { return !PopupOpen(CommonBuyPopup::kName); }));
  }
}

// The order of the pairs matters: with {data2} first, that pass would find nothing, and the
// {data2} brought in later by {data1} would stay in the text.
TEST_F(BuyPopupTest, PlaceholdersAreReplacedInOrderAtEveryPlaceAndATextWithoutOneStaysAsItIs) {
  // "You finished \"{data1}\". ..." : the first replacement puts two more placeholders in, and the
  // second, applied after it, replaces both.
  std::string text = CommonBuyPopup::ReplacedText("storyFinishPopup_info", {{"{data1}", "{data2}+{data2}"}, {"{data2}", "Z"}});
  EXPECT_NE(text.find("\"Z+Z\""), std::string::npos) << text;
  EXPECT_EQ(text.find("{data"), std::string::npos);
  EXPECT_EQ(CommonBuyPopup::ReplacedText("flowchart_title", {{"{data1}", "x"}}), "Flowchart");
}

TEST_F(BuyPopupTest, OkPostsTheCallersFieldsThenTheNoticeRunsTheActionOnceAndCancelRunsNothing) {
  MypageViewController::mypageData.player.free_currency = 500;
  server.Answer("api/shop/buy.json", Player(0, 1, 400, 0));
  int done = 0;
  BuyPopupData data = Purchase(100);
  data.callback = [&] { ++done; };

  // First opening: cancelled, so neither a request nor the action may follow.
  CommonBuyPopup* popup = Open(data);
  EXPECT_NE(popup->messageLabel->text.find("\"A\""), std::string::npos);
  popup->cancelBtn->Click();
  ASSERT_TRUE(RunUntil([] { return !PopupOpen(CommonBuyPopup::kName); }));
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(server.RequestsTo("api/shop/buy.json").empty());

  popup = Open(data);
  popup->okBtn->Click();
  popup->okBtn->Click();  // a second press while the purchase is out posts nothing more
  // The completion notice appears in this same popup, so the pointer stays good for the checks
  // below.
  ASSERT_TRUE(RunUntil([&] { return popup->isComplete; }));
  auto posts = server.RequestsTo("api/shop/buy.json");
  ASSERT_EQ(posts.size(), 1u);
  // Compares names, values and their order with the caller's fields, so an extra field would fail
  // too.
  EXPECT_EQ(posts[0].form, data.postDic);
  EXPECT_EQ(popup->messageLabel->text, "Flowchart");
  // With the purchase made there is nothing left to cancel; OK is the way out.
  EXPECT_FALSE(popup->cancelBtn->node()->ActiveSelf());
  EXPECT_EQ(popup->beforeLabel->text, "500") << "the labels keep their values";
  EXPECT_EQ(MypageViewController::mypageData.player.add_ticket, 1) << "the cached player is the answer's";
  // The action waits for the notice to be closed, not for the server's answer.
  EXPECT_EQ(done, 0);
  // OK has changed its role: it now closes the popup and runs the action instead of posting.
  popup->okBtn->Click();
  ASSERT_TRUE(RunUntil([] { return !PopupOpen(CommonBuyPopup::kName); }));
  EXPECT_EQ(done, 1);
}

TEST_F(BuyPopupTest, ARefusedPurchaseFreesOK) {
  MypageViewController::mypageData.player.free_currency = 500;
  server.Refuse("api/shop/buy.json", "Sold out.");
  CommonBuyPopup* popup = Open(Purchase(100));
  popup->okBtn->Click();
  ASSERT_TRUE(RunUntil([] { return !AlertView::ShownAlerts().empty(); }));
  // The refusal is shown as an alert, which has to be answered before the popup is tried again.
  AlertView::ShownAlerts()[0]->OnButtonClicked("0");
  RunFrames(3);
  EXPECT_FALSE(popup->isComplete);

  // Replaces the refusal canned for this path, so the same popup can now succeed.
  server.Answer("api/shop/buy.json", Player(0, 1, 400, 0));
  popup->okBtn->Click();
  ASSERT_TRUE(RunUntil([&] { return popup->isComplete; })) << "OK stayed dead";
  // The refused request and the accepted one; the server's record was not cleared in between.
  EXPECT_EQ(server.RequestsTo("api/shop/buy.json").size(), 2u);
}

}  // namespace
}  // namespace hl::test
