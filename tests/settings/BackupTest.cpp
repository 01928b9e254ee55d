// The backup menu: backing this account up to the sign-in account, and restoring one from it with
// its player ID. The sign-in account is the in-memory one, so each test decides how it answers.
#include <filesystem>

#include "SettingsFixture.h"
#include "core/SaveFile.h"
#include "engine/ui/Image.h"
#include "scenario/ScenarioViewController.h"
#include "title/settings/BackupPopup.h"
#include "title/settings/DataTransferGoogleLoginPopup.h"
#include "title/settings/DataTransferPopup.h"

namespace hl::test {
namespace {

using State = DataTransferPopup::BACKUP_STATE;

// Adds picture lookups and one full restore to the settings fixture. The tests steer the in-memory
// account through `signInSucceeds` and `saveSucceeds`, and read or seed its `records`, which are
// keyed by player ID.
class BackupMenu : public SettingsTest {
 protected:
  // Gives an empty string for a missing node or one without an Image, so a wrong layout fails the
  // comparison instead of crashing the test.
  static std::string SpriteOf(Node* n) {
    Image* image = n ? n->GetComponent<Image>() : nullptr;
    return image ? image->spriteName : "";
  }
  static std::string SpriteOf(Component* c) { return c ? SpriteOf(c->node()) : ""; }
  // Types the ID, signs in and confirms: the way a player restores.
  // `warned`: this device's account has no way back, so the player is asked first (and says yes).
  void RestoreThroughThePopups(const std::string& id, bool warned = false) {
    // A failed ASSERT leaves only this helper, not the test that called it; the caller's own
    // checks then run on whatever state is left.
    Node* popup = OpenWith(DataTransferPopup::kName, State::input);
    Type(popup->GetComponent<DataTransferPopup>()->inputId, id);
    Tap(Child(popup, "OKButton"));
    ASSERT_TRUE(WaitShown(DataTransferGoogleLoginPopup::kName));
    Node* login = Popups()->FindPopup(DataTransferGoogleLoginPopup::kName);
    // The ID typed in the first popup has to arrive in the second, because the restore is looked
    // up by it.
    EXPECT_EQ(login->GetComponent<DataTransferGoogleLoginPopup>()->userID, id);
    Button* ok = ButtonFor(login, "OnOKButtonCliked");
    EXPECT_FALSE(ok->interactable) << "OK waits for the sign-in";
    Tap(Child(login, "SignInButton"));
    // Checked without a wait: the in-memory account has answered by the time the tap returns.
    ASSERT_TRUE(ok->interactable);
    Tap(ok->node());
    if (warned) {
      // The alert comes after OK and before anything is replaced. It has to name the player ID of
      // the account about to be lost, and button "1" is the yes.
      AlertView* alert = ShownAlert();
      ASSERT_NE(alert, nullptr) << "no warning before the account is replaced";
      EXPECT_EQ(alert->Type(), AlertView::AlertType::cancelable_notice);
      EXPECT_NE(alert->messageText->text.find(AppManager::saveData.player_id), std::string::npos);
      alert->OnButtonClicked("1");
    }
    // The restore is over when the sign-in popup has gone and the transfer popup is back. Its new
    // state tells success from failure, and the caller checks that.
    ASSERT_TRUE(RunUntil([] {
      return !Popups()->IsOpen(DataTransferGoogleLoginPopup::kName) &&
             Popups()->IsShown(DataTransferPopup::kName);
    }));
  }
};

TEST_F(BackupMenu, TheMenuOffersBackupAndRestoreWithTheirIcons) {
  Node* menu = Open("DataSaveAndLoad");
  Node* panel = Child(menu, "menuPanel");
  ASSERT_EQ(panel->ChildCount(), 2);
  struct Item {
    const char* key;
    const char* icon;
  };
  // The order is part of the check: entry 0 must be the backup and entry 1 the transfer, and the
  // taps below rely on the same positions.
  const Item items[] = {{"dataSaveLoad_backupButton", "icon_top_setting_backup.png"},
                        {"dataSaveLoad_transferButton", "icon_top_setting_transfer.png"}};
  for (int i = 0; i < 2; ++i) {
    Node* item = panel->Child(i);
    EXPECT_EQ(TextOf(item, "Text"), L(items[i].key));
    EXPECT_EQ(SpriteOf(item->Find("Image")), items[i].icon);
    EXPECT_EQ(SpriteOf(item), "base_shopitem.png");
  }
  EXPECT_EQ(SpriteOf(Child(menu, "CloseButton")), "gene_btn_check.png");

  Tap(panel->Child(0));
  EXPECT_TRUE(Popups()->IsOpen(BackupPopup::kName));
  // The backup popup has to be gone before the second entry is tapped, or it would still lie over
  // the menu.
  Popups()->ClosePopup(BackupPopup::kName);
  ASSERT_TRUE(WaitClosed(BackupPopup::kName));
  Frames(2);  // the dim mask moves back under the menu
  Tap(panel->Child(1));
  ASSERT_TRUE(WaitShown(DataTransferPopup::kName));
  EXPECT_EQ(Get<DataTransferPopup>(DataTransferPopup::kName)->backupState, State::input);
}

TEST_F(BackupMenu, BackupKeepsTheIdentityWithTheAccountThenReturnsToTheTitle) {
  Node* popup = Open(BackupPopup::kName);
  auto* b = popup->GetComponent<BackupPopup>();
  // The first state: the icon and the completion title exist from the start but stay hidden until
  // the backup has succeeded.
  EXPECT_FALSE(Shown(Child(popup, "Icon")));
  EXPECT_FALSE(Shown(Child(popup, "CompleteTitle")));
  EXPECT_EQ(TextOf(popup, "Info"), L("backup_info"));
  Frames(2);
  EXPECT_EQ(SpriteOf(Child(popup, "OKButton")), "btn_google_login.png");
  EXPECT_EQ(SpriteOf(Child(popup, "CloseButton")), "gene_btn_cancel.png");

  Tap(Child(popup, "OKButton"));
  EXPECT_TRUE(b->isBackuped);
  // The count is asserted before the record is read, because operator[] on a map would create an
  // empty record for a missing ID.
  ASSERT_EQ(backup->records.count("123456789"), 1u);
  EXPECT_EQ(backup->records["123456789"].social_id, "social-of-test");
  EXPECT_TRUE(Shown(Child(popup, "Icon")));
  EXPECT_EQ(TextOf(popup, "CompleteTitle"), L("backup_completeTitle"));
  EXPECT_TRUE(Shown(Child(popup, "CompleteInfo")));
  EXPECT_FALSE(Shown(Child(popup, "Info")));
  // Once the backup is made there is no cancelling, so OK is the button that remains and it leads
  // to the title.
  EXPECT_FALSE(Shown(Child(popup, "CloseButton")));
  Frames(2);
  EXPECT_EQ(SpriteOf(Child(popup, "OKButton")), "gene_btn_check.png");

  // The same button has two jobs: the first press made the backup, this one leaves for the title
  // and closes the popups.
  Tap(Child(popup, "OKButton"));
  ASSERT_TRUE(RunUntil([&] { return ActiveScene() == "TopScene" && Popups()->PopupCount() == 0; }));
}

TEST_F(BackupMenu, AFailedBackupIsReportedAndCanBeTriedAgain) {
  struct Case {
    const char* what;
    bool signIn, save;
    std::string social;
    const char* alertKey;
  };
  // Each case breaks one condition and leaves the others good, so the alert's text shows which
  // check refused. In the last one the sign-in and the storage would both succeed, yet without a
  // social ID nothing may be stored.
  const Case cases[] = {
      {"sign-in refused", false, true, "social-of-test", "googleLogin_signInError"},
      {"storage refused", true, false, "social-of-test", "backup_error"},
      {"no account yet", true, true, "", "backup_noAccount"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The account and the save data live on between the rounds, so every value that a case depends
    // on is set anew.
    backup->records.clear();
    backup->signInSucceeds = c.signIn;
    backup->saveSucceeds = c.save;
    AppManager::saveData.social_id = c.social;
    Node* popup = Open(BackupPopup::kName);
    auto* b = popup->GetComponent<BackupPopup>();
    Press(popup, "OnOKButtonCliked");
    AlertView* alert = ShownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->messageText->text, L(c.alertKey));
    EXPECT_FALSE(b->isBackuped);
    // A popup left busy after a failure would ignore the second press below.
    EXPECT_FALSE(b->IsBusy());
    EXPECT_TRUE(backup->records.empty());
    EXPECT_TRUE(Shown(Child(popup, "CloseButton"))) << "still in its first state";
    alert->OnButtonClicked("0");
    Frames(2);

    // The case without an account is left out of the second try: its social ID is still empty, so
    // it would be refused again.
    if (!c.social.empty()) {
      backup->signInSucceeds = backup->saveSucceeds = true;
      Press(popup, "OnOKButtonCliked");
      EXPECT_TRUE(b->isBackuped) << "the second try goes through";
    }
    Popups()->CloseAllPopup();
    ASSERT_TRUE(WaitClosed(BackupPopup::kName));
  }
}

TEST_F(BackupMenu, OKWaitsForAnIdOfExactlyNineCharacters) {
  struct Case {
    std::string id;
    bool enabled;
  };
  // The length is counted in characters, not bytes: the nine kana take 27 bytes in UTF-8 and are
  // accepted. Neither digits nor trimming are asked for, so eight digits and a space also make
  // nine.
  const Case cases[] = {{"", false},          {"12345678", false}, {"123456789", true},
                        {"1234567890", false}, {"あいうえおかきくけ", true}, {"12345678 ", true}};
  // One popup serves all the cases, so the button is also seen going from enabled back to disabled
  // when a tenth character is typed.
  Node* popup = OpenWith(DataTransferPopup::kName, State::input);
  auto* transfer = popup->GetComponent<DataTransferPopup>();
  Button* ok = ButtonFor(popup, "OnOKButtonCliked");
  EXPECT_FALSE(ok->interactable) << "disabled at first";
  EXPECT_TRUE(Shown(transfer->inputId));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Type(transfer->inputId, c.id);
    EXPECT_EQ(ok->interactable, c.enabled);
    Frames(2);
    EXPECT_EQ(SpriteOf(ok), c.enabled ? "gene_btn_check.png" : "gene_btn_check_ng.png");
  }
  Type(transfer->inputId, "12345678");
  // Clicks the button object directly, so it is the button's own disabled state that has to stop
  // the press.
  ok->Click();
  Frames(1);
  EXPECT_TRUE(Popups()->IsShown(DataTransferPopup::kName)) << "a disabled OK goes nowhere";
}

TEST_F(BackupMenu, TheStatesOfTheRestorePopup) {
  struct Case {
    State state;
    bool info, input, icon, results, ok, close;
    const char* closePicture;
  };
  // One row for each state. Success offers only OK, since the account has already been replaced;
  // the error offers only close, since there is nothing to confirm. The empty picture belongs to
  // the row without a close button and is not compared.
  const Case cases[] = {
      {State::input, true, true, false, false, true, true, "gene_btn_cancel.png"},
      {State::backup_success, false, false, true, true, true, false, ""},
      {State::backup_error, true, false, false, false, false, true, "gene_btn_check.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    Node* popup = OpenWith(DataTransferPopup::kName, c.state);
    EXPECT_EQ(Shown(Child(popup, "Info")), c.info);
    EXPECT_EQ(Shown(Child(popup, "InputId")), c.input);
    EXPECT_EQ(Shown(Child(popup, "Icon")), c.icon);
    EXPECT_EQ(Shown(Child(popup, "CompleteTitle")), c.results);
    EXPECT_EQ(Shown(Child(popup, "CompleteInfo")), c.results);
    EXPECT_EQ(Shown(Child(popup, "OKButton")), c.ok);
    EXPECT_EQ(Shown(Child(popup, "CloseButton")), c.close);
    if (c.close) {
      EXPECT_EQ(SpriteOf(Child(popup, "CloseButton")), c.closePicture);
    }
    // Input and error share the Info node, so its being visible is not enough: the text has to
    // have changed as well.
    if (c.state == State::backup_error) {
      EXPECT_EQ(TextOf(popup, "Info"), L("dataTransfer_errorInfo"));
    }
    if (c.close) {
      Press(popup, "OnCloseButtonCliked");
      EXPECT_TRUE(WaitClosed(DataTransferPopup::kName)) << "the close button closes it in every state";
    } else {
      // The success state shows no close button to press, so the popup is closed from outside
      // before the next round.
      Popups()->CloseAllPopup();
      ASSERT_TRUE(WaitClosed(DataTransferPopup::kName));
    }
  }
}

TEST_F(BackupMenu, RestoringABackedUpIdentityOnAnotherDevice) {
  // The old device backs up.
  Node* popup = Open(BackupPopup::kName);
  Press(popup, "OnOKButtonCliked");
  // Without this record the restore below would end in the error state and its checks would say
  // little.
  ASSERT_TRUE(popup->GetComponent<BackupPopup>()->isBackuped);
  Popups()->CloseAllPopup();
  ASSERT_TRUE(WaitClosed(BackupPopup::kName));

  // The new device has an account of its own, never backed up, with a story in progress, and signs
  // in to the same sign-in account.
  AppManager::saveData = SaveData{};
  // The blank save data has no built-in pictures, so they are set up again as on a first start.
  AppManager::InitLocalResource();
  AppManager::saveData.social_id = "fresh-device";
  AppManager::saveData.player_id = "987654321";
  AppManager::saveData.bgm_volume = 0.25f;
  // A reference into the live save data: the lines below give this account a story that must be
  // gone after the restore.
  CurrentScenarioData& reading = AppManager::saveData.currentScenarioData;
  reading.storyData.chapter_id = 7;
  reading.readLineCnt = 42;
  reading.backlogDatas.resize(3);
  reading.flagDatas.resize(2);
  // The controller keeps its own static list of flags beside the save data, so replacing the save
  // data does not empty it.
  ScenarioViewController::flagDatas.resize(2);
  // These settings belong to the device. They are given values that can be recognised afterwards,
  // to show that the restore leaves them alone.
  AppManager::saveData.is_skip_read_only = true;
  AppManager::saveData.text_speed = 0.7f;
  // It has read a page, and the mark is on disk.
  const std::string readPagesPath = std::filesystem::path(AppManager::SAVEDATA_PATH).parent_path() / ReadPages::kFileName;
  const uint64_t page = ReadPages::PageKey(3, "Mika", "Hello.");
  // The marks are loaded and flushed under the player ID of the account that made them.
  AppManager::readPages.Load(readPagesPath, "987654321");
  AppManager::readPages.MarkRead(page);
  ASSERT_TRUE(AppManager::readPages.Flush("987654321"));
  // This account has neither a backup nor a transfer code, so the warning is expected.
  RestoreThroughThePopups("123456789", true);
  EXPECT_EQ(Get<DataTransferPopup>(DataTransferPopup::kName)->backupState, State::backup_success);
  EXPECT_EQ(AppManager::saveData.social_id, "social-of-test");
  EXPECT_EQ(AppManager::saveData.player_id, "123456789");
  // Read back from the disk: an identity replaced only in memory would be lost at the next start.
  SaveData saved = SavedRecord();
  EXPECT_EQ(saved.social_id, "social-of-test") << "written to the save file";
  EXPECT_EQ(saved.player_id, "123456789");
  // The old account's story went with it; the device's own settings stay.
  for (const SaveData* s : {&AppManager::saveData, &saved}) {
    EXPECT_EQ(s->currentScenarioData.storyData.chapter_id, 0);
    EXPECT_EQ(s->currentScenarioData.readLineCnt, 0);
    EXPECT_TRUE(s->currentScenarioData.backlogDatas.empty());
    EXPECT_TRUE(s->currentScenarioData.flagDatas.empty());
    EXPECT_FLOAT_EQ(s->bgm_volume, 0.25f);
    EXPECT_TRUE(s->is_skip_read_only);
    EXPECT_FLOAT_EQ(s->text_speed, 0.7f);
    EXPECT_TRUE(s->is_account_kept) << "the backup is still there";
  }
  // The old account's read pages went with it, from memory and from the file.
  EXPECT_FALSE(AppManager::readPages.IsRead(page));
  // A fresh object sees just what the file holds. The empty damaged path shows that the page is
  // missing from a readable file, not because the file was rejected.
  ReadPages reloaded;
  reloaded.Load(readPagesPath, "123456789");
  EXPECT_FALSE(reloaded.IsRead(page));
  EXPECT_TRUE(reloaded.LastDamagedPath().empty());
  EXPECT_TRUE(ScenarioViewController::flagDatas.empty()) << "the old flags would be posted to the new account";

  // In the success state OK goes to the title instead of on to the sign-in.
  Tap(Child(Popups()->FindPopup(DataTransferPopup::kName), "OKButton"));
  ASSERT_TRUE(RunUntil([&] { return ActiveScene() == "TopScene" && Popups()->PopupCount() == 0; }));
}

// Replacing an account that has no transfer code and no backup is asked first; "no" changes nothing.
// One that was backed up, or has a code, is replaced without a word.
TEST_F(BackupMenu, ReplacingAnAccountWithoutAWayBackIsAskedFirst) {
  // A valid backup is waiting under this ID, so the player's "no" is what keeps the restore from
  // happening.
  backup->records["123456789"] = {"123456789", "social-of-test", 1};
  AppManager::saveData.social_id = "fresh-device";
  AppManager::saveData.player_id = "987654321";
  // A marker on disk: if the restore ran despite the answer, the line count would no longer be 42.
  AppManager::saveData.currentScenarioData.readLineCnt = 42;
  AppManager::DataSave();
  Node* popup = OpenWith(DataTransferPopup::kName, State::input);
  Type(popup->GetComponent<DataTransferPopup>()->inputId, "123456789");
  Tap(Child(popup, "OKButton"));
  ASSERT_TRUE(WaitShown(DataTransferGoogleLoginPopup::kName));
  Node* login = Popups()->FindPopup(DataTransferGoogleLoginPopup::kName);
  Tap(Child(login, "SignInButton"));
  Tap(ButtonFor(login, "OnOKButtonCliked")->node());
  AlertView* alert = ShownAlert();
  ASSERT_NE(alert, nullptr) << "no warning";
  alert->OnButtonClicked("0");
  // Leaves time for a restore that was wrongly started to show itself before the state is checked.
  Frames(10);
  EXPECT_TRUE(Popups()->IsShown(DataTransferGoogleLoginPopup::kName)) << "the player may still go on or leave";
  EXPECT_EQ(AppManager::saveData.social_id, "fresh-device");
  EXPECT_EQ(SavedRecord().currentScenarioData.readLineCnt, 42);
  Popups()->CloseAllPopup();
  ASSERT_TRUE(WaitClosed(DataTransferGoogleLoginPopup::kName));

  // A backed-up account has a way back: no question.
  AppManager::saveData.is_account_kept = true;
  // Called without `warned`, so the helper answers no alert. A question here would hold the
  // restore back and fail the helper's last wait.
  RestoreThroughThePopups("123456789");
  EXPECT_EQ(AppManager::saveData.social_id, "social-of-test");
}

TEST_F(BackupMenu, AnIdWithoutABackupChangesNothing) {
  // The account does hold a backup, only under another ID, so the failure comes from the lookup
  // and not from an empty store.
  backup->records["123456789"] = {"123456789", "social-of-test", 1};
  AppManager::saveData.social_id = "fresh-device";
  AppManager::saveData.player_id = "987654321";
  AppManager::DataSave();
  // The warning is asked before the backup is looked up, so it appears even for an ID that leads
  // nowhere.
  RestoreThroughThePopups("111111111", true);
  EXPECT_EQ(Get<DataTransferPopup>(DataTransferPopup::kName)->backupState, State::backup_error);
  EXPECT_EQ(AppManager::saveData.social_id, "fresh-device");
  EXPECT_EQ(SavedRecord().social_id, "fresh-device");
  // A failed restore must not go back to the title: the player keeps the account and the screen.
  EXPECT_EQ(ActiveScene(), "HomeScreen");
}

TEST_F(BackupMenu, ARefusedSignInKeepsOKDisabled) {
  backup->signInSucceeds = false;
  // Opened directly with the ID that the transfer popup would otherwise pass on.
  Node* login = OpenWith(DataTransferGoogleLoginPopup::kName, std::string("123456789"));
  EXPECT_EQ(TextOf(login, "Info1"), L("googleLogin_info1"));
  EXPECT_EQ(TextOf(login, "Info2"), L("googleLogin_info2"));
  Tap(Child(login, "SignInButton"));
  ASSERT_NE(ShownAlert(), nullptr);
  EXPECT_EQ(ShownAlert()->messageText->text, L("googleLogin_signInError"));
  EXPECT_FALSE(ButtonFor(login, "OnOKButtonCliked")->interactable);
  // The alert has to be answered before the button under it can be tapped again.
  ShownAlert()->OnButtonClicked("0");
  Frames(2);
  backup->signInSucceeds = true;
  Tap(Child(login, "SignInButton"));
  EXPECT_TRUE(ButtonFor(login, "OnOKButtonCliked")->interactable);
  // The refused attempt counts as well, so two means that the second tap really asked again.
  EXPECT_EQ(backup->signIns, 2);
}

// --- the desktop's account folder ---

class AccountFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "hl-account-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so it needs a writable buffer, and
    // `pattern` holds the real path afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    std::filesystem::remove_all(dir, ec);
  }
  // Turns the callback into a return value, which works because Load answers before it returns. No
  // answer and no record both come out as an empty optional.
  static std::optional<AccountBackup::Record> LoadFrom(FolderAccountBackup& f, const std::string& id) {
    std::optional<AccountBackup::Record> out;
    f.Load(id, [&](std::optional<AccountBackup::Record> r) { out = r; });
    return out;
  }
  // Starts from false, so a Save that does not call back counts as refused.
  static bool SaveTo(FolderAccountBackup& f, const AccountBackup::Record& r) {
    bool ok = false;
    f.Save(r, [&](bool saved) { ok = saved; });
    return ok;
  }
  std::string dir;
};

TEST_F(AccountFolder, ARecordComesBackEncipheredOnlyAfterSigningIn) {
  FolderAccountBackup folder(dir + "/account");
  AccountBackup::Record r{"123456789", "secret-social-id", 1700000000};
  // Signing in is required before anything is written, even though the folder is local.
  EXPECT_FALSE(SaveTo(folder, r)) << "not signed in";
  folder.SignIn(nullptr);
  ASSERT_TRUE(SaveTo(folder, r));
  std::string bytes;
  // The file's name carries the player ID, while the social ID, which is the credential, must not
  // be found in its bytes.
  ASSERT_TRUE(SaveFile::ReadAll(dir + "/account/backup-123456789.bytes", bytes));
  EXPECT_EQ(bytes.find("secret-social-id"), std::string::npos) << "the credential is not in plain text";

  // The sign-in belongs to the object, not to the folder, so this second one has to sign in for
  // itself. It can then decipher what the first one wrote.
  FolderAccountBackup other(dir + "/account");  // another device, same sign-in account
  EXPECT_FALSE(LoadFrom(other, "123456789")) << "not signed in";
  other.SignIn(nullptr);
  auto back = LoadFrom(other, "123456789");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->social_id, "secret-social-id");
  EXPECT_EQ(back->saved_at, 1700000000);
  // An unknown ID gives no record rather than a blank one.
  EXPECT_FALSE(LoadFrom(other, "999999999"));
}

TEST_F(AccountFolder, HostileIdsAndSwappedFilesHandOverNothing) {
  FolderAccountBackup folder(dir + "/account");
  folder.SignIn(nullptr);
  // The ID becomes part of a file name, so an empty one, one with a slash or parent step, and an
  // overlong one are refused before writing.
  for (const char* id : {"", "../123456789", "12345/789", "1234567890123456789012345678901234567890123456789012345678901234567"})
    EXPECT_FALSE(SaveTo(folder, {id, "s", 1})) << id;
  ASSERT_TRUE(SaveTo(folder, {"111111111", "social-one", 1}));
  // A file copied under another player's name does not restore that player.
  std::filesystem::copy_file(dir + "/account/backup-111111111.bytes", dir + "/account/backup-222222222.bytes");
  // The record inside still belongs to 111111111, which does not match the ID asked for, so
  // renaming a file does not change whose backup it is.
  EXPECT_FALSE(LoadFrom(folder, "222222222"));
  SaveFile::WriteAtomically(dir + "/account/backup-333333333.bytes", "not a backup");
  // Bytes that do not decipher to a record are answered like a missing file, without a crash.
  EXPECT_FALSE(LoadFrom(folder, "333333333"));
  // Loading checks the ID as saving does: this one spells a path towards a file that exists.
  EXPECT_FALSE(LoadFrom(folder, "../account/backup-111111111"));
}

}  // namespace
}  // namespace hl::test
