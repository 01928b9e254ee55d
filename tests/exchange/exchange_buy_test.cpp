// The exchange popup against the development server: a refused exchange shows why and leaves OK
// working, as often as it is refused.
#include "exchange/ExchangeBuyPopup.h"
#include "home/MypageViewController.h"
#include "net/ApiPaths.h"
#include "title/ScreenFixture.h"
#include "ui/AlertView.h"

namespace hl::test {
namespace {

class ExchangeBuyTest : public ScreenTest {};

TEST_F(ExchangeBuyTest, ARefusedExchangeShowsWhyAndFreesOK) {
  PlayerCreateData account = NewAccount();
  AppManager::saveData.social_id = account.social_id;
  AppManager::saveData.player_id = account.player.player_id;
  MypageViewController::mypageData.player = account.player;
  Server().AddFault({{"kind", "envelope"}, {"path", ApiPaths::ExchangeBuy.path}, {"msg", "Not now."}, {"count", 2}});

  ExchangeBonusData bonus;
  bonus.exchange_bonus_id = 1;
  bonus.title = "Hairpin";
  bonus.required_quantity = 0;  // affordable: OK can be pressed
  Popups().OpenPopupWithData(ExchangeBuyPopup::kName, bonus);
  ASSERT_TRUE(PopupShown(ExchangeBuyPopup::kName));
  for (int attempt = 0; attempt < 2; ++attempt) {
    TapHandler(Popup(ExchangeBuyPopup::kName), "OnOKButtonCliked");
    AlertView* alert = WaitAlert();
    ASSERT_NE(alert, nullptr) << "attempt " << attempt << ": OK did nothing";
    Press(alert, 0);
    ASSERT_TRUE(RunUntil([] { return AlertView::ShownAlerts().empty(); }));
    Frames(2);
    ASSERT_NE(Popup(ExchangeBuyPopup::kName), nullptr) << "the popup stays for another try";
    EXPECT_FALSE(Popups().GetPopup<ExchangeBuyPopup>(ExchangeBuyPopup::kName)->isComplete);
  }
  Popups().CloseAllPopup();
  Frames(30);
}

}  // namespace
}  // namespace hl::test
