// The download screen and the downloader against the development server's content: groups, stale
// files, outdated built-in files, progress, failures midway, hostile names, the re-download popup.
#include <algorithm>
#include <optional>

#include "NetTestSupport.h"
#include "core/TinyPng.h"
#include "engine/Layout.h"
#include "engine/ui/Selectable.h"
#include "net/DownloadCompletePopup.h"
#include "net/DownloadRules.h"
#include "net/DownloadViewController.h"
#include "net/ReDownloadPopup.h"

namespace hl::test {
namespace {

// Drives the download screen, the downloader and their popups against one server shared by the
// suite, then checks the files on disk, the saved records and what is on screen. The suite starts
// the server and creates one account; each SetUp then clears served files, local files, save data
// and the screen's static settings. A test serves its files first, then loads DownloadScene or
// calls DownloadFiles, answers the alerts with Press and waits for the done or error scene. The
// hostile entries in resources.json stay listed throughout, because SetUp removes only the
// resources folder beside it.
class Download : public NetGameTest {
 protected:
  static void SetUpTestSuite() {
    SetUpGameOnce();
    contentDir() = MakeTempDir("content");
    serverDir() = MakeTempDir("server");
    // Entries the server lists without files: names and groups that must never become paths.
    WriteFile(fs::path(contentDir()) / "resources.json", json{{"list", json::array({
        {{"name", "../escape.png"}, {"type", "dlA"}, {"size", 10}, {"version", 5}},
        {{"name", "..\\escape2.png"}, {"type", "dlA"}, {"size", 10}, {"version", 5}},
        {{"name", "x.png"}, {"type", "../dlA"}, {"size", 10}, {"version", 5}},
        {{"name", ""}, {"type", "dlA"}, {"size", 10}, {"version", 5}},
    })}}.dump());
    std::string url = server().Start(serverDir(), {"--content", contentDir()});
    ASSERT_FALSE(url.empty()) << "heartline-server did not start";
    // The address and an empty save have to be in place before PlayerInit is called, since that
    // request goes to this server.
    AppManager::SetServerURL(url);
    AppManager::saveData = SaveData{};
    std::optional<PlayerCreateData> made;
    WebManager::Instance()->Call(ApiPaths::PlayerInit, [&](const PlayerCreateData& d) { made = d; });
    ASSERT_TRUE(RunUntil([&] { return made.has_value(); }));
    socialId() = made->social_id;
  }
  // The server stops before its folders are removed. The error_code overloads keep a failed
  // removal from throwing out of the teardown.
  static void TearDownTestSuite() {
    server().Stop();
    std::error_code ec;
    fs::remove_all(contentDir(), ec);
    fs::remove_all(serverDir(), ec);
  }

  void SetUp() override {
    AppManager::SetServerURL(server().Url());
    server().ClearFaults();
    Settle();
    std::error_code ec;
    fs::remove_all(fs::path(contentDir()) / "resources", ec);
    fs::remove_all(AppManager::SAVE_FILE_PATH, ec);
    fs::remove_all(WebManager::TempFolder(), ec);
    // The save starts empty for each test but keeps the suite's account, so no test has to create
    // its own.
    AppManager::saveData = SaveData{};
    AppManager::saveData.social_id = socialId();
    AppManager::InitLocalResource();
    // The list is static and outlives the scene. Left in place, it would hide the files the next
    // test serves, as the screen would compare against the earlier list.
    DownloadViewController::serverList.reset();
    DownloadViewController::downloadType = "";
    DownloadViewController::completeSceneName = "NetDoneScene";
    DownloadViewController::errorSceneName = "NetErrorScene";
    DownloadViewController::declineSceneName.clear();
    GoTo(kHome);
  }
  // Faults a test added but did not use up are withdrawn here, so they cannot hit the next test's
  // requests.
  void TearDown() override {
    server().ClearFaults();
    Settle();
  }

  // A static inside the function is built on first use and shared by the whole suite. This and the
  // three accessors below return references, so SetUpTestSuite can assign through them.
  static SuiteServer& server() {
    static SuiteServer s;
    return s;
  }
  static std::string& contentDir() {
    static std::string d;
    return d;
  }
  static std::string& serverDir() {
    static std::string d;
    return d;
  }
  static std::string& socialId() {
    static std::string s;
    return s;
  }

  // A content file the server serves; answers its bytes.
  static std::string Serve(const std::string& type, const std::string& name, std::string bytes) {
    // The folder name becomes the group: dlA/a1.png is listed with type dlA and fetched as
    // content/dlA/a1.png.
    WriteFile(fs::path(contentDir()) / "resources" / type / name, bytes);
    return bytes;
  }
  // Local files lie flat, without a folder for their group, so names have to differ between the
  // groups of one test.
  static fs::path Local(const std::string& name) { return fs::path(AppManager::SAVE_FILE_PATH) / name; }
  // Returns null when there is no such record. The pointer goes into saveData.downloadDatas and is
  // invalid once that vector grows or is replaced, so look it up afresh after each change.
  static const ResourceData* Record(const std::string& name) {
    for (const auto& r : AppManager::saveData.downloadDatas)
      if (r.name == name) return &r;
    return nullptr;
  }
  // A folder that does not exist counts as empty, because SetUp removes it and a test may never
  // need it.
  static bool TempFolderEmpty() {
    std::error_code ec;
    return !fs::exists(WebManager::TempFolder(), ec) || fs::is_empty(WebManager::TempFolder(), ec);
  }
  // Returns null while the scene is not loaded, so it can be polled as the screen comes and goes.
  static DownloadViewController* Screen() {
    Scene* s = SceneManager::GetSceneByName("DownloadScene");
    if (!s) return nullptr;
    for (auto& root : s->Roots())
      if (auto* c = root->GetComponentInChildren<DownloadViewController>()) return c;
    return nullptr;
  }

  // What the player saw on the progress bar, frame by frame, until `scene` is up.
  struct Progress {
    // The two lists grow together: the same index in both belongs to the same frame.
    std::vector<float> values;
    std::vector<std::string> texts;
  };
  // Stops at the wanted scene or at any alert, so a failed download ends the wait early. The
  // caller must check which of the two happened, and the lists are empty if the bar was never
  // seen.
  static Progress WatchUntil(const std::string& scene) {
    Progress p;
    RunUntil([&] {
      if (DownloadViewController* c = Screen(); c && c->progressSlider && c->percentText) {
        // Adds an entry only when the value or the text has changed. Checking values for emptiness
        // covers texts.back() too, as both are always pushed together.
        if (p.values.empty() || p.values.back() != c->progressSlider->value ||
            p.texts.back() != c->percentText->text) {
          p.values.push_back(c->progressSlider->value);
          p.texts.push_back(c->percentText->text);
        }
      }
      return SceneReady(scene) || ShownAlert() != nullptr;
    }, 3000);
    return p;
  }
};

// With no downloadType set, the wanted groups come from downloadedTypes, here dlA and dlB. Three
// files are missing on the device and builtin.png is outdated, so four are fetched and dlC is left
// alone.
TEST_F(Download, DownloadsTheWantedGroupsAfterDeletingStaleFiles) {
  const std::string a1 = Serve("dlA", "a1.png", Pattern(300000, 1));
  const std::string a2 = Serve("dlA", "a2.bin", Pattern(700001, 2));
  const std::string builtin = Serve("dlA", "builtin.png", MakePng(7, 3));
  const std::string b1 = Serve("dlB", "b1.png", Pattern(1000000, 3));
  Serve("dlC", "c1.png", Pattern(1000, 4));
  // On the device: a downloaded file the server dropped, and a built-in file it has a newer version of.
  WriteFile(Local("gone.png"), "stale");
  // The last field decides the fate of each record: gone.png is marked as downloaded and may be
  // deleted as stale, while builtin.png is not and only counts as outdated.
  AppManager::saveData.downloadDatas.push_back({"gone.png", "dlA", 5, 1, true});
  AppManager::saveData.downloadDatas.push_back({"builtin.png", "dlA", 10, 1, false});
  AppManager::saveData.downloadedTypes = {"dlA", "dlB"};
  AppManager::DataSave();

  GoTo("DownloadScene");
  AlertView* alert = WaitAlert();
  ASSERT_NE(alert, nullptr) << "no size alert";
  EXPECT_EQ(alert->Type(), AlertView::AlertType::download_confirm);
  EXPECT_FALSE(fs::exists(Local("gone.png"))) << "stale files go before anything is fetched";
  EXPECT_EQ(Record("gone.png"), nullptr);
  // The alert has to name the sum of the four files to fetch; c1.png and gone.png are not part of
  // it.
  double bytes = static_cast<double>(a1.size() + a2.size() + builtin.size() + b1.size());
  EXPECT_NE(alert->messageText->text.find(DownloadRules::FormatMegabytes(bytes) + " MB"), std::string::npos)
      << alert->messageText->text;
  // The loading display has to be gone by now, since the screen is waiting for the player's
  // answer.
  EXPECT_FALSE(LoadingManager::Instance()->IsShown());

  // Button 1 accepts the download and button 0 declines it.
  Press(alert, 1);
  Progress progress = WatchUntil("NetDoneScene");
  ASSERT_TRUE(SceneReady("NetDoneScene")) << (ShownAlert() ? ShownAlert()->messageText->text : "no scene");
  ASSERT_FALSE(progress.values.empty());
  // is_sorted allows equal neighbours, which occur when only the text changed between two frames.
  EXPECT_TRUE(std::is_sorted(progress.values.begin(), progress.values.end())) << "progress never goes back";
  EXPECT_GE(progress.values.size(), 3u) << "progress moves through the files";
  EXPECT_FLOAT_EQ(progress.values.back(), 1.f);
  EXPECT_EQ(progress.texts.back(), "100.00%");

  // The first element spells out std::pair to fix the element type; the braces after it convert to
  // that type.
  for (auto [name, want] : {std::pair{"a1.png", &a1}, {"a2.bin", &a2}, {"builtin.png", &builtin}, {"b1.png", &b1}}) {
    EXPECT_EQ(ReadFile(Local(name)), *want) << name;
    const ResourceData* r = Record(name);
    ASSERT_NE(r, nullptr) << name;
    EXPECT_TRUE(r->is_download) << name;
    // The record of builtin.png started at version 1, so this also shows that an existing record
    // is brought up to date.
    EXPECT_GT(r->version, 1) << name << " carries the server's version";
  }
  EXPECT_FALSE(fs::exists(Local("c1.png"))) << "a group not downloaded before is not fetched";
  EXPECT_EQ(Record("c1.png"), nullptr);
  // The hostile entries were refused, and the others went on.
  EXPECT_FALSE(fs::exists(fs::path(AppManager::SAVE_FILE_PATH).parent_path() / "escape.png"));
  // On POSIX a backslash is an ordinary character, so an accepted name would lie in this very
  // folder under its literal spelling.
  EXPECT_FALSE(fs::exists(fs::path(AppManager::SAVE_FILE_PATH) / "..\\escape2.png"));
  EXPECT_EQ(Record("../escape.png"), nullptr);
  EXPECT_EQ(Record("x.png"), nullptr);
  EXPECT_TRUE(TempFolderEmpty());
  // The records are saved as they go.
  SaveData onDisk = AppManager::DataLoad();
  // DataLoad reads the save from disk, so these checks do not depend on the copy in memory.
  EXPECT_EQ(onDisk.downloadBaseUrl, server().Url() + "content");
  EXPECT_TRUE(std::any_of(onDisk.downloadDatas.begin(), onDisk.downloadDatas.end(),
                          [](const ResourceData& r) { return r.name == "builtin.png" && r.is_download; }));

  // The built-in name now reads the downloaded picture.
  std::shared_ptr<Sprite> sprite;
  // A separate flag lets a callback with a null sprite end the wait, so the failure shows at the
  // null check and not as a timeout.
  bool called = false;
  AppManager::Instance()->LoadSprite("DownloadTest", [&](std::shared_ptr<Sprite> s) {
    sprite = std::move(s);
    called = true;
  }, "builtin.png");
  ASSERT_TRUE(RunUntil([&] { return called; }, 10));
  ASSERT_NE(sprite, nullptr);
  AppManager::Instance()->DestroySprite("DownloadTest");
}

// Files are fetched one after another in list order: f1.png arrives, f2.png fails, and f3.png is
// never started.
TEST_F(Download, AFailureMidwayKeepsTheFinishedFilesAndTheSecondVisitFetchesTheRest) {
  const std::string f1 = Serve("dlF", "f1.png", Pattern(200000, 11));
  const std::string f2 = Serve("dlF", "f2.png", Pattern(200000, 12));
  const std::string f3 = Serve("dlF", "f3.png", Pattern(200000, 13));
  WriteFile(Local("f2.png"), "the earlier version");
  AppManager::saveData.downloadDatas.push_back({"f2.png", "dlF", 19, 1, true});
  DownloadViewController::downloadType = "dlF";
  // The test never clears this fault, yet the second visit gets f2.png whole, so it has to be
  // spent on the first request.
  server().AddFault({{"kind", "http500"}, {"path", "content/dlF/f2.png"}});

  GoTo("DownloadScene");
  AlertView* confirm = WaitAlert();
  ASSERT_NE(confirm, nullptr);
  Press(confirm, 1);
  // The wait ends at the error alert. NetErrorScene comes only after that alert is pressed below.
  Progress progress = WatchUntil("NetErrorScene");
  AlertView* error = ShownAlert();
  ASSERT_NE(error, nullptr) << "no error alert";
  EXPECT_EQ(error->Type(), AlertView::AlertType::error);
  EXPECT_EQ(error->messageText->text, AppManager::GetLocalizeText("alertMessage_download_error"));
  EXPECT_NE(progress.texts.back(), "100.00%");
  EXPECT_EQ(ReadFile(Local("f1.png")), f1) << "the file finished before stays";
  ASSERT_NE(Record("f1.png"), nullptr);
  EXPECT_EQ(ReadFile(Local("f2.png")), "the earlier version") << "a failed download leaves the old file whole";
  ASSERT_NE(Record("f2.png"), nullptr);
  // The old version number is what makes f2.png count as outdated again on the second visit.
  EXPECT_EQ(Record("f2.png")->version, 1);
  EXPECT_FALSE(fs::exists(Local("f3.png")));
  EXPECT_TRUE(TempFolderEmpty());
  EXPECT_TRUE(AppManager::saveData.downloadedTypes.empty()) << "the group is not complete";
  Press(error, 0);
  ASSERT_TRUE(RunUntil([] { return SceneReady("NetErrorScene"); }));

  // The second visit of the process compares against the same list: the server is not asked again.
  server().AddFault({{"kind", "http500"}, {"path", ApiPaths::ResourceList.path}, {"count", 5}});
  GoTo("DownloadScene");
  confirm = WaitAlert();
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->Type(), AlertView::AlertType::download_confirm)
      << "a list request would have failed: " << confirm->messageText->text;
  // Only the rest is counted: 400000 bytes show as 0.38 MB, where all three files would show as
  // 0.57 MB.
  EXPECT_NE(confirm->messageText->text.find(DownloadRules::FormatMegabytes(double(f2.size() + f3.size()))),
            std::string::npos);
  Press(confirm, 1);
  WatchUntil("NetDoneScene");
  ASSERT_TRUE(SceneReady("NetDoneScene"));
  EXPECT_EQ(ReadFile(Local("f2.png")), f2);
  EXPECT_EQ(ReadFile(Local("f3.png")), f3);
  // The group is recorded only now that each of its files has arrived.
  EXPECT_EQ(AppManager::saveData.downloadedTypes, std::vector<std::string>{"dlF"});
}

TEST_F(Download, NothingToFetchGoesOnAtOnce) {
  // A fresh install: no group downloaded before, so the title's visit fetches nothing.
  Serve("home", "h1.png", Pattern(100, 21));
  // The screen may leave again at once, so the test waits for what follows it and not for
  // DownloadScene itself.
  NavigationManager::Instance()->LoadScene("DownloadScene", true);
  ASSERT_TRUE(RunUntil([] { return SceneReady("NetDoneScene") || ShownAlert(); }));
  EXPECT_TRUE(SceneReady("NetDoneScene"));
  EXPECT_EQ(ShownAlert(), nullptr);
  EXPECT_TRUE(AppManager::saveData.downloadedTypes.empty());

  // Everything of the group present and current: no alert, and the group counts as downloaded.
  ASSERT_TRUE(DownloadViewController::serverList.has_value());
  // The server's own records are copied, so each version matches. h1.png is not written to disk:
  // the choice of what to fetch goes by the records.
  for (const ResourceData& r : *DownloadViewController::serverList)
    if (r.type == "home") AppManager::saveData.downloadDatas.push_back(r);
  DownloadViewController::downloadType = "home";
  // The first half ended in NetDoneScene. Without leaving it, the wait below could be met before
  // the second visit has begun.
  GoTo(kHome);
  NavigationManager::Instance()->LoadScene("DownloadScene", true);
  ASSERT_TRUE(RunUntil([] { return SceneReady("NetDoneScene") || ShownAlert(); }));
  EXPECT_EQ(ShownAlert(), nullptr);
  EXPECT_EQ(AppManager::saveData.downloadedTypes, std::vector<std::string>{"home"});
}

// Declining is a choice, not a failure: it goes where the caller asked (a story goes back to the screen
// it was opened from), else to the failure screen.
TEST_F(Download, DecliningTheSizeFetchesNothingAndGoesBack) {
  for (const char* back : {"", "TopScene"}) {
    SCOPED_TRACE(back);
    // The framework calls SetUp and TearDown once per test, not once per pass, so the loop calls
    // them itself to give the second pass a clean state. Both therefore have to bear being run
    // twice in a row.
    SetUp();
    Serve("dlD", "d1.png", Pattern(5000, 31));
    DownloadViewController::downloadType = "dlD";
    DownloadViewController::declineSceneName = back;
    GoTo("DownloadScene");
    AlertView* confirm = WaitAlert();
    ASSERT_NE(confirm, nullptr);
    Press(confirm, 0);
    const std::string expected = *back ? back : "NetErrorScene";
    ASSERT_TRUE(RunUntil([&] { return SceneReady(expected); }));
    EXPECT_FALSE(fs::exists(Local("d1.png")));
    EXPECT_EQ(Record("d1.png"), nullptr);
    EXPECT_TRUE(AppManager::saveData.downloadedTypes.empty());
    TearDown();
  }
}

// After a wipe (the account moved to another device) the content address is gone with the record,
// while the screen's list of this run stays: a later download with a new account still arrives.
TEST_F(Download, DownloadsWorkAfterAWipeAndANewAccount) {
  const std::string bytes = Serve("dlW", "w1.png", Pattern(3000, 51));
  DownloadViewController::downloadType = "dlW";
  GoTo("DownloadScene");
  AlertView* confirm = WaitAlert();
  ASSERT_NE(confirm, nullptr);
  // Declining is enough here: the list is cached by then, and w1.png is still missing for the
  // second visit.
  Press(confirm, 0);
  ASSERT_TRUE(RunUntil([] { return SceneReady("NetErrorScene"); }));
  ASSERT_TRUE(DownloadViewController::serverList.has_value()) << "the list is cached for the run";

  // This answer makes the app raise an alert; pressing its button 1 wipes the save and leads to
  // TopScene.
  server().AddFault({{"kind", "envelope"}, {"act", 4}, {"msg", "Moved."}, {"path", ApiPaths::PlayerCreate.path}});
  WebManager::Instance()->Call(ApiPaths::PlayerCreate, [](const PlayerData&) {});
  AlertView* moved = WaitAlert();
  ASSERT_NE(moved, nullptr);
  Press(moved, 1);
  ASSERT_TRUE(RunUntil([] { return SceneReady("TopScene"); }));
  // With the address empty, the download below can succeed only if it is set again along the way.
  ASSERT_EQ(AppManager::saveData.downloadBaseUrl, "") << "the wipe took the address";
  AppManager::saveData.social_id = socialId();  // the new account

  DownloadViewController::downloadType = "dlW";
  GoTo("DownloadScene");
  confirm = WaitAlert();
  ASSERT_NE(confirm, nullptr);
  Press(confirm, 1);
  WatchUntil("NetDoneScene");
  EXPECT_EQ(ShownAlert(), nullptr) << "the download failed";
  EXPECT_TRUE(SceneReady("NetDoneScene"));
  EXPECT_EQ(ReadFile(Local("w1.png")), bytes);
}

// Calls the downloader directly, without the screen's own selection, so the refusals seen here are
// the downloader's.
TEST_F(Download, DownloadFilesRefusesHostileEntriesAndReportsEveryFrame) {
  const std::string ok1 = Serve("dlH", "ok1.png", Pattern(400000, 41));
  const std::string ok2 = Serve("dlH", "ok2.png", Pattern(400000, 42));
  // No visit to the screen has stored the content address in this test, so it is set by hand.
  AppManager::saveData.downloadBaseUrl = server().Url() + "content";
  // The refused entries stand between the two good ones, so the arrival of ok2.png proves that the
  // loop went on past them.
  std::vector<ResourceData> files = {
      {"ok1.png", "dlH", 400000, 1, false},       {"../../outside.png", "dlH", 10, 1, false},
      {"ok.png", "..", 10, 1, false},             {std::string("nul\0.png", 8), "dlH", 10, 1, false},
      {"ok2.png", "dlH", 400000, 1, false},
  };
  std::vector<std::pair<float, bool>> reports;
  // The total counts the refused entries too: 2 x 400000 + 3 x 10 = 800030. The last report still
  // has to be exactly 1.
  WebManager::Instance()->DownloadFiles(files, 800030, [&](float v, bool finish) { reports.emplace_back(v, finish); });
  ASSERT_TRUE(RunUntil([&] { return !reports.empty() && reports.back().second; }));
  EXPECT_EQ(reports.back(), (std::pair<float, bool>{1.f, true})) << "the refused entries do not fail the rest";
  EXPECT_EQ(std::count_if(reports.begin(), reports.end(), [](auto& r) { return r.second; }), 1);
  for (size_t i = 1; i < reports.size(); ++i) EXPECT_GE(reports[i].first, reports[i - 1].first);
  EXPECT_EQ(ReadFile(Local("ok1.png")), ok1);
  EXPECT_EQ(ReadFile(Local("ok2.png")), ok2);
  EXPECT_FALSE(fs::exists(fs::path(AppManager::SAVE_FILE_PATH).parent_path().parent_path() / "outside.png"));
  EXPECT_EQ(Record("../../outside.png"), nullptr);
  // Equal counts in memory and on disk show that the records were saved as well as added.
  EXPECT_EQ(AppManager::saveData.downloadDatas.size(), AppManager::DataLoad().downloadDatas.size());
}

TEST_F(Download, AStalledDownloadFailsAndKeepsTheEarlierFile) {
  Serve("dlS", "s1.png", Pattern(1000, 51));
  WriteFile(Local("s1.png"), "old");
  AppManager::saveData.downloadDatas.push_back({"s1.png", "dlS", 3, 1, true});
  AppManager::saveData.downloadBaseUrl = server().Url() + "content";
  server().AddFault({{"kind", "stall"}, {"path", "content/dlS/s1.png"}});
  // The optional tells "not finished yet" from a finished download that reports 0.
  std::optional<float> result;
  WebManager::Instance()->DownloadFiles({{"s1.png", "dlS", 1000, 2, true}}, 1000, [&](float v, bool finish) {
    if (finish) result = v;
  });
  // The limit is given explicitly because the wait has to outlast the downloader's own timeout.
  ASSERT_TRUE(RunUntil([&] { return result.has_value(); }, 600)) << "the stall timeout ends it";
  // A failure ends with the finish flag set and the value 0, where a success ends with 1.
  EXPECT_EQ(*result, 0.f);
  EXPECT_EQ(ReadFile(Local("s1.png")), "old");
  // Version 2 was asked for; the record keeps 1, so the file still counts as outdated.
  EXPECT_EQ(Record("s1.png")->version, 1);
  EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(Download, ReDownloadFetchesEveryDownloadedGroupAgain) {
  const std::string r1 = Serve("dlR", "r1.png", Pattern(3000, 61));
  const std::string r2 = Serve("dlR2", "r2.png", Pattern(3000, 62));
  Serve("dlOther", "o1.png", Pattern(3000, 63));
  // Present and current by their records, but damaged on disk.
  WriteFile(Local("r1.png"), "damaged");
  WriteFile(Local("r2.png"), "damaged");
  // Version 2^40 (1099511627776) is meant to exceed whatever the server lists, so an ordinary
  // visit would skip these files. The shift needs int64_t, as 1 << 40 does not fit an int.
  AppManager::saveData.downloadDatas.push_back({"r1.png", "dlR", 3000, int64_t{1} << 40, true});
  AppManager::saveData.downloadDatas.push_back({"r2.png", "dlR2", 3000, int64_t{1} << 40, true});
  AppManager::saveData.downloadedTypes = {"dlR", "dlR2"};
  // The flag is static and would carry over from an earlier popup, ending the wait below too soon.
  ReDownloadPopup::isDownloaded = false;

  ASSERT_NE(PopupManager::Instance()->OpenPopup(ReDownloadPopup::kName), nullptr);
  // An open popup is not yet a shown one, so its nodes are read only after this wait.
  ASSERT_TRUE(RunUntil([] { return PopupManager::Instance()->IsShown(ReDownloadPopup::kName); }));
  auto* popup = PopupManager::Instance()->GetPopup<ReDownloadPopup>(ReDownloadPopup::kName);
  ASSERT_NE(popup, nullptr);
  Node* root = popup->node();
  auto text = [&](const char* name) { return root->FindDeep(name)->GetComponent<Text>()->text; };
  auto button = [&](const char* name) { return root->FindDeep(name)->GetComponent<Button>(); };
  EXPECT_EQ(text("Label"), AppManager::GetLocalizeText("reDownload_Label"));
  EXPECT_TRUE(root->FindDeep("CloseButton")->ActiveInHierarchy());

  // OKButton has two jobs: the first click starts the download, and the second, once isDownloaded
  // is set, goes to the title.
  button("OKButton")->Click();
  ASSERT_TRUE(RunUntil([] { return ReDownloadPopup::isDownloaded || ShownAlert(); }));
  ASSERT_TRUE(ReDownloadPopup::isDownloaded);
  EXPECT_EQ(ReadFile(Local("r1.png")), r1);
  EXPECT_EQ(ReadFile(Local("r2.png")), r2);
  EXPECT_FALSE(fs::exists(Local("o1.png")));
  EXPECT_EQ(text("Label"), AppManager::GetLocalizeText("reDownload_completeLabel"));
  EXPECT_EQ(text("Info"), AppManager::GetLocalizeText("reDownload_completeInfo"));
  // With CloseButton hidden, OKButton is left as the way out, and it leads to TopScene.
  EXPECT_FALSE(root->FindDeep("CloseButton")->ActiveInHierarchy());

  button("OKButton")->Click();
  ASSERT_TRUE(RunUntil([] { return SceneReady("TopScene"); }));
  EXPECT_FALSE(PopupManager::Instance()->IsOpen(ReDownloadPopup::kName));
}

// Closing this popup has two effects, both checked: TopScene is loaded and the popup does not stay
// open over it.
TEST_F(Download, TheCompletePopupReturnsToTheTitle) {
  ASSERT_NE(PopupManager::Instance()->OpenPopup(DownloadCompletePopup::kName), nullptr);
  ASSERT_TRUE(RunUntil([] { return PopupManager::Instance()->IsShown(DownloadCompletePopup::kName); }));
  Node* root = PopupManager::Instance()->FindPopup(DownloadCompletePopup::kName);
  root->FindDeep("CloseButton")->GetComponent<Button>()->Click();
  ASSERT_TRUE(RunUntil([] { return SceneReady("TopScene"); }));
  EXPECT_FALSE(PopupManager::Instance()->IsOpen(DownloadCompletePopup::kName));
}

// A plain TEST without the fixture, so it prepares the game itself; instantiating the layouts
// needs no server.
TEST(DownloadLayouts, EveryHandlerTheDocumentsBindExists) {
  NetGameTest::SetUpGameOnce();
  for (const char* doc : {"Scene/DownloadScene", "Prefab/View/Popup/ReDownload", "Prefab/View/Popup/DownloadComplete"}) {
    std::unique_ptr<Node> root = Layout::Instantiate(doc);
    ASSERT_NE(root, nullptr) << doc;
    // A handler renamed in the code but not in its document would show up here by name, and not as
    // a button that does nothing.
    EXPECT_TRUE(Layout::UnboundHandlers(*root).empty()) << doc;
  }
  std::unique_ptr<Node> scene = Layout::Instantiate("Scene/DownloadScene");
  auto* c = scene->GetComponent<DownloadViewController>();
  ASSERT_NE(c, nullptr);
  // These fields are filled when the document is instantiated. If the slider or the text were
  // null, WatchUntil would record no progress at all.
  EXPECT_NE(c->progressSlider, nullptr);
  EXPECT_NE(c->percentText, nullptr);
  EXPECT_NE(c->scrollView, nullptr);
  EXPECT_NE(c->scrollPrev, nullptr);
  EXPECT_NE(c->scrollNext, nullptr);
}

}  // namespace
}  // namespace hl::test
