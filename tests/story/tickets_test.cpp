// The chain before a story: the skill mission, the ticket check with its ruby arithmetic and purchase,
// the ruby-shortage popup, and the story start they end in.
#include "story/StoryTestSupport.h"

namespace hl::test {
namespace {

using TicketsTest = StoryTest;

// The cost comes off the free balance first, down to zero, and only the rest off the paid one: 100
// free and 500 paid less 150 leaves 0 free and 450 paid.
TEST(TicketBalance, FreeRubiesAreSpentFirst) {
  struct Case {
    int64_t freeCurrency, paidCurrency, cost, freeAfter, paidAfter;
  };
  // The cases cover a cost that spills into the paid balance, one that ends exactly on the free
  // balance, one that leaves free rubies over, one beyond both balances, and zero. A shortfall is
  // not clamped: 0 free and 100 paid less 150 gives -50 paid.
  for (const Case& c : {Case{100, 500, 150, 0, 450}, Case{100, 500, 100, 0, 500}, Case{300, 0, 150, 150, 0},
                        Case{0, 100, 150, 0, -50}, Case{100, 500, 0, 100, 500}}) {
    TicketCheckPopup::Balance b = TicketCheckPopup::BalanceAfter(c.freeCurrency, c.paidCurrency, c.cost);
    EXPECT_EQ(b.freeAfter, c.freeAfter) << c.freeCurrency << "/" << c.paidCurrency << " - " << c.cost;
    EXPECT_EQ(b.paidAfter, c.paidAfter) << c.freeCurrency << "/" << c.paidCurrency << " - " << c.cost;
  }
}

// The chain is entered at its first popup although the story needs neither step, so each popup has
// to hand over to the next by itself, with no button pressed here.
TEST_F(TicketsTest, AStoryWithoutMissionOrTicketGoesStraightIntoTheScenarioUnseen) {
  MypageViewController::mypageData.current_story = StoryRecord(1, 1, "One");
  server.Answer("api/story/start.json", ScriptAnswer("Straight in.[p]\n"));
  GoTo(kHome);
  PopupManager::Instance()->OpenPopup(SkillMissionPopup::kName);
  bool drawnPopup = false;
  // The popups are sampled on each check while the chain runs, and one sighting sticks in
  // drawnPopup. Looking only at the end would miss a popup that appeared and closed again. The
  // children are tested because a popup may exist in the manager without showing anything.
  ASSERT_TRUE(RunUntil([&] {
    for (const char* name : {SkillMissionPopup::kName, TicketCheckPopup::kName})
      if (Node* n = PopupManager::Instance()->FindPopup(name))
        for (auto& child : n->Children()) drawnPopup = drawnPopup || child->ActiveSelf();
    return Screen() && PageText() == "Straight in.";
  }));
  EXPECT_FALSE(drawnPopup) << "neither popup shows anything";
  // No ticket is needed, so the price is not even asked for.
  EXPECT_EQ(server.RequestsTo("api/shop/ticket.json").size(), 0u);
  EXPECT_EQ(MypageViewController::mypageData.player.firstname, "Hana") << "the answer's player is cached";
}

TEST_F(TicketsTest, SkillBelowTheTargetCannotStartTheStory) {
  StoryData story = StoryRecord(2, 3, "Three", true);
  // The mission and its target go into the local record before it is assigned to current_story,
  // which the popup reads.
  story.mission_id = 1;
  story.skill.target_value = 150;
  MypageViewController::mypageData.current_story = story;
  MypageViewController::mypageData.player.skill = 120;
  // One ticket in hand lets the second half pass the ticket check without a purchase, so this test
  // sets no answer for the ticket shop.
  MypageViewController::mypageData.player.free_ticket = 1;
  GoTo(kHome);
  PopupManager::Instance()->OpenPopup(SkillMissionPopup::kName);
  ASSERT_TRUE(RunUntil([] { return PopupShown(SkillMissionPopup::kName); }));
  auto* popup = PopupManager::Instance()->GetPopup<SkillMissionPopup>(SkillMissionPopup::kName);
  EXPECT_EQ(popup->currentCntLabel->text, "120");
  EXPECT_EQ(popup->requiredCntLabel->text, "150");
  EXPECT_NE(popup->messageLabel->text.find("150"), std::string::npos);
  EXPECT_FALSE(popup->okBtn->IsInteractable());
  EXPECT_EQ(popup->currentCntLabel->style.color, popup->enoughMat);
  popup->cancelBtn->Click();
  // Closing may take some frames, so the popup count is waited for, not read right after the
  // click.
  EXPECT_TRUE(RunUntil([] { return PopupManager::Instance()->PopupCount() == 0; }));
  EXPECT_TRUE(SceneReady(kHome)) << "opened from home, cancel only closes it";

  // Enough skill: OK goes on to the ticket check, which has nothing to sell with a ticket left.
  MypageViewController::mypageData.player.skill = 1500;
  server.Answer("api/story/start.json", ScriptAnswer("Read.[p]\n"));
  PopupManager::Instance()->OpenPopup(SkillMissionPopup::kName);
  ASSERT_TRUE(RunUntil([] { return PopupShown(SkillMissionPopup::kName); }));
  // Fetched again because the first popup was closed: the old pointer belongs to an instance that
  // may be gone.
  popup = PopupManager::Instance()->GetPopup<SkillMissionPopup>(SkillMissionPopup::kName);
  EXPECT_EQ(popup->currentCntLabel->text, "1,500");
  // The message says the target is met, not "reach 150" to a player who has 1,500.
  EXPECT_EQ(popup->messageLabel->text.find("Reach"), std::string::npos) << popup->messageLabel->text;
  EXPECT_NE(popup->messageLabel->text.find("met"), std::string::npos) << popup->messageLabel->text;
  // The target and the player's skill are told apart by the comma: "1,500" does not contain "150",
  // so this search can only be met by the target itself.
  EXPECT_NE(popup->messageLabel->text.find("150"), std::string::npos) << popup->messageLabel->text;
  EXPECT_NE(popup->messageLabel->text.find("1,500"), std::string::npos) << popup->messageLabel->text;
  popup->okBtn->Click();
  EXPECT_TRUE(RunUntil([] { return Screen() && PageText() == "Read."; }));
}

// Builds the smallest shop answer the ticket check can use: one shop holding one product, with the
// price at shops[0].products[0].currency_price. The product's id, "ticket", is what a purchase
// later sends as product_id.
json TicketShop(int price) {
  return json{{"shops", json::array({{{"id", "ticket"}, {"products", json::array({{{"id", "ticket"}, {"currency_price", price}}})}}})}};
}

TEST_F(TicketsTest, WithoutTicketsTheCountStaysWithinTheRubiesAndFiveAndThePurchaseOpensTheStory) {
  MypageViewController::mypageData.current_story = StoryRecord(2, 3, "Three", true);
  // The last two arguments are the free and the paid rubies, here 100 and 500; the zeros before
  // them leave the player without tickets, so the check has to sell.
  FromJson(Player(0, 0, 100, 500), MypageViewController::mypageData.player);
  server.Answer("api/shop/ticket.json", TicketShop(150));
  server.Answer("api/shop/buy.json", Player(0, 2, 0, 200));
  server.Answer("api/story/start.json", ScriptAnswer("Bought and read.[p]\n"));
  GoTo(kHome);
  PopupManager::Instance()->OpenPopup(TicketCheckPopup::kName);
  ASSERT_TRUE(RunUntil([] { return PopupShown(TicketCheckPopup::kName); }));
  auto* popup = PopupManager::Instance()->GetPopup<TicketCheckPopup>(TicketCheckPopup::kName);
  // The popup is on screen before the shop has answered. Price, count limit and ruby preview mean
  // nothing until productData is filled, so the checks wait for it.
  ASSERT_TRUE(RunUntil([&] { return popup->productData.has_value(); }));
  EXPECT_EQ(popup->price, 150);
  EXPECT_TRUE(popup->okBtn->IsInteractable());
  // The count starts at 1, so the preview already takes off 150: all 100 free rubies and 50 paid
  // ones.
  EXPECT_EQ(popup->rubyText->text, "Paid rubies  500 -> 450\nFree rubies  100 -> 0");

  // More presses than can take effect: from 1 the count rises to 4, costing exactly 600, and the
  // later presses change nothing. Spending the very last ruby is allowed, as the preview of 0 and
  // 0 shows.
  for (int i = 0; i < 6; ++i) popup->OnAddButtonClicked();
  EXPECT_EQ(popup->buyCnt, 4) << "600 rubies pay for 4 tickets of 150, not 5";
  EXPECT_EQ(popup->ticketText->text, "4");
  EXPECT_EQ(popup->rubyText->text, "Paid rubies  500 -> 0\nFree rubies  100 -> 0");
  // Going down stops at 1, so an order for zero tickets cannot be made. The single add after this
  // brings the count to 2, the amount the purchase must send.
  for (int i = 0; i < 6; ++i) popup->OnMinusButtonClicked();
  EXPECT_EQ(popup->buyCnt, 1);
  popup->OnAddButtonClicked();
  popup->okBtn->Click();
  ASSERT_TRUE(RunUntil([] { return Screen() && PageText() == "Bought and read."; }));
  auto buys = server.RequestsTo("api/shop/buy.json");
  ASSERT_EQ(buys.size(), 1u);
  // Compares the whole form, so an extra field, a missing one or another order fails as well as a
  // wrong amount.
  EXPECT_EQ(buys[0].form, (std::vector<std::pair<std::string, std::string>>{{"product_id", "ticket"}, {"amount", "2"}}));
  EXPECT_EQ(server.RequestsTo("api/story/start.json").size(), 1u);
  EXPECT_EQ(MypageViewController::mypageData.player.firstname, "Hana") << "then the story's player record";
}

// A refused purchase frees OK: nothing was bought, and the next press buys.
TEST_F(TicketsTest, ARefusedPurchaseFreesOK) {
  MypageViewController::mypageData.current_story = StoryRecord(2, 3, "Three", true);
  FromJson(Player(0, 0, 100, 500), MypageViewController::mypageData.player);
  server.Answer("api/shop/ticket.json", TicketShop(150));
  // Only the purchase is refused; the price still arrives, so the popup reaches the state in which
  // OK can be pressed.
  server.Refuse("api/shop/buy.json", "The shop is closed.");
  server.Answer("api/story/start.json", ScriptAnswer("Bought at last.[p]\n"));
  GoTo(kHome);
  PopupManager::Instance()->OpenPopup(TicketCheckPopup::kName);
  ASSERT_TRUE(RunUntil([] { return PopupShown(TicketCheckPopup::kName); }));
  auto* popup = PopupManager::Instance()->GetPopup<TicketCheckPopup>(TicketCheckPopup::kName);
  ASSERT_TRUE(RunUntil([&] { return popup->productData.has_value(); }));
  popup->okBtn->Click();
  ASSERT_TRUE(RunUntil([] { return !AlertView::ShownAlerts().empty(); }));
  // Dismisses the alert through its button handler, then gives it a few frames to finish before
  // the ticket check underneath is looked at.
  AlertView::ShownAlerts()[0]->OnButtonClicked("0");
  RunFrames(3);
  ASSERT_TRUE(PopupShown(TicketCheckPopup::kName));

  // Replaces the refusal for the same path. The popup was never closed, so the same pointer is
  // pressed again, and the shop must end up with two requests: the refused one and the accepted
  // one.
  server.Answer("api/shop/buy.json", Player(0, 1, 0, 350));
  popup->okBtn->Click();
  ASSERT_TRUE(RunUntil([] { return Screen() && PageText() == "Bought at last."; })) << "OK stayed dead";
  EXPECT_EQ(server.RequestsTo("api/shop/buy.json").size(), 2u);
}

// 10000 rubies would pay for 100 tickets at 100 each, and nine presses from 1 would reach 10, so
// only kMaxBuyCount can hold the count back.
TEST_F(TicketsTest, CountCapsAtFiveWithPlentyOfRubies) {
  MypageViewController::mypageData.current_story = StoryRecord(2, 3, "Three", true);
  FromJson(Player(0, 0, 10000, 0), MypageViewController::mypageData.player);
  server.Answer("api/shop/ticket.json", TicketShop(100));
  GoTo(kHome);
  PopupManager::Instance()->OpenPopup(TicketCheckPopup::kName);
  ASSERT_TRUE(RunUntil([] { return PopupShown(TicketCheckPopup::kName); }));
  auto* popup = PopupManager::Instance()->GetPopup<TicketCheckPopup>(TicketCheckPopup::kName);
  ASSERT_TRUE(RunUntil([&] { return popup->productData.has_value(); }));
  for (int i = 0; i < 9; ++i) popup->OnAddButtonClicked();
  EXPECT_EQ(popup->buyCnt, TicketCheckPopup::kMaxBuyCount);
}

// The cancel action is a static callback that travels from popup to popup: set on the ticket
// check, moved to the shortage popup when OK finds too few rubies, and run once when that one is
// closed.
TEST_F(TicketsTest, TooFewRubiesOpenShortageRubyWhoseCloseRunsTheChainsCancel) {
  MypageViewController::mypageData.current_story = StoryRecord(2, 3, "Three", true);
  FromJson(Player(0, 0, 20, 30), MypageViewController::mypageData.player);
  server.Answer("api/shop/ticket.json", TicketShop(100));
  // Starts away from home, so reaching home at the end proves that the cancel action ran and did
  // not merely close a popup.
  GoTo("BlankScene");
  int cancelled = 0;
  TicketCheckPopup::OnCancelCallback = [&] {
    ++cancelled;
    ScenarioLifecycle::OnFinishPopupCancel();
  };
  PopupManager::Instance()->OpenPopup(TicketCheckPopup::kName);
  ASSERT_TRUE(RunUntil([] { return PopupShown(TicketCheckPopup::kName); }));
  auto* popup = PopupManager::Instance()->GetPopup<TicketCheckPopup>(TicketCheckPopup::kName);
  ASSERT_TRUE(RunUntil([&] { return popup->productData.has_value(); }));
  EXPECT_FALSE(popup->isCurrencyEnough);
  // One ticket costs 100: the 20 free rubies go first and the other 80 come off 30 paid ones,
  // which shows as -50.
  EXPECT_EQ(popup->rubyText->text, "Paid rubies  30 -> -50\nFree rubies  20 -> 0");
  popup->okBtn->Click();
  ASSERT_TRUE(RunUntil([] { return PopupShown(ShortageRubyPopup::kName); }));
  EXPECT_TRUE(server.RequestsTo("api/shop/buy.json").empty());
  EXPECT_FALSE(static_cast<bool>(TicketCheckPopup::OnCancelCallback)) << "moved on to the shortage popup";

  // The shop button keeps the action for a later close (the shop itself comes with its own screen).
  PopupButton(ShortageRubyPopup::kName, "OnOKButtonCliked")->Click();
  // Nothing is expected to happen here, so there is no condition to wait for; a fixed run of
  // frames gives a wrong cancel time to show itself.
  RunFrames(30);
  EXPECT_EQ(cancelled, 0);
  EXPECT_TRUE(static_cast<bool>(ShortageRubyPopup::OnCancelCallback));
  // Opened again without setting a callback, so the close below can only run the one kept from
  // before.
  PopupManager::Instance()->OpenPopup(ShortageRubyPopup::kName);
  ASSERT_TRUE(RunUntil([] { return PopupShown(ShortageRubyPopup::kName); }));
  PopupButton(ShortageRubyPopup::kName, "OnCloseButtonCliked")->Click();
  EXPECT_TRUE(RunUntil([] { return SceneReady(kHome) && PopupManager::Instance()->PopupCount() == 0; }));
  EXPECT_EQ(cancelled, 1);
  EXPECT_FALSE(static_cast<bool>(ShortageRubyPopup::OnCancelCallback));
}

// The round without a callback comes first, so nothing set by the other round can leak into it.
TEST_F(TicketsTest, CancellingTheTicketCheckRunsTheCancelOnceAndWithoutOneOnlyCloses) {
  MypageViewController::mypageData.current_story = StoryRecord(2, 3, "Three", true);
  server.Answer("api/shop/ticket.json", TicketShop(100));
  for (bool withCancel : {false, true}) {
    GoTo("BlankScene");
    int cancelled = 0;
    if (withCancel) TicketCheckPopup::OnCancelCallback = [&] { ++cancelled; };
    PopupManager::Instance()->OpenPopup(TicketCheckPopup::kName);
    ASSERT_TRUE(RunUntil([] { return PopupShown(TicketCheckPopup::kName); }));
    auto* popup = PopupManager::Instance()->GetPopup<TicketCheckPopup>(TicketCheckPopup::kName);
    popup->cancelBtn->Click();
    // Calls the handler a second time before another frame has run, as a double tap would. The
    // count below must still be 1, so the first call has to use the callback up.
    popup->OnCancelButtonCliked();
    ASSERT_TRUE(RunUntil([] { return PopupManager::Instance()->PopupCount() == 0; }));
    EXPECT_EQ(cancelled, withCancel ? 1 : 0);
    // This callback only counts and does not change the scene, so the popup closes over the scene
    // it was opened from.
    EXPECT_TRUE(SceneReady("BlankScene"));
  }
}

}  // namespace
}  // namespace hl::test
