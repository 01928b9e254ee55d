// The real client against the real development server: every error action and every transport fault
// shows its alert, and the player's answer starts its recovery.
#include <algorithm>
#include <optional>

#include "NetTestSupport.h"
#include "net/ApiPaths.h"

namespace hl::test {
namespace {

class ServerErrors : public NetGameTest {
 protected:
  static void SetUpTestSuite() {
    SetUpGameOnce();
    serverDir() = MakeTempDir("server");
    std::string url = server().Start(serverDir());
    ASSERT_FALSE(url.empty()) << "heartline-server did not start";
    AppManager::SetServerURL(url);
    // One account for the suite, made by the client itself.
    AppManager::saveData = SaveData{};
    std::optional<PlayerCreateData> made;
    WebManager::Instance()->Call(ApiPaths::PlayerInit, [&](const PlayerCreateData& d) { made = d; });
    ASSERT_TRUE(RunUntil([&] { return made.has_value(); })) << "no account";
    ASSERT_FALSE(made->social_id.empty());
    socialId() = made->social_id;
    playerId() = made->player.player_id;
  }
  static void TearDownTestSuite() {
    server().Stop();
    std::error_code ec;
    fs::remove_all(serverDir(), ec);
  }

  void SetUp() override {
    AppManager::SetServerURL(server().Url());
    server().ClearFaults();
    Settle();
    AppManager::saveData = SaveData{};
    AppManager::saveData.social_id = socialId();
    AppManager::saveData.player_id = playerId();
    AppManager::InitLocalResource();  // the built-in pictures, as at start-up
    GoTo(kHome);
  }
  void TearDown() override {
    server().ClearFaults();
    Settle();
  }

  static SuiteServer& server() {
    static SuiteServer s;
    return s;
  }
  static std::string& serverDir() {
    static std::string d;
    return d;
  }
  static std::string& socialId() {
    static std::string s;
    return s;
  }
  static std::string& playerId() {
    static std::string s;
    return s;
  }
};

enum class Recovery { Repeat, Drop, Title, TitleAndStore, Wipe, Stay };

struct FaultCase {
  const char* what;
  json rule;  // kind, act, msg; the path is the request's
  bool post;  // POST api/player/rename.json, else GET api/player/create.json
  AlertView::AlertType type;
  int buttons;
  int press;
  Recovery recovery;
  // The alert's message: exactly the server's msg, or (empty) the client's network text and, in a
  // debug build, more.
  std::string exactMessage = "";
  std::string messageContains = "";
};

TEST_F(ServerErrors, EveryFaultShowsItsAlertAndRecovers) {
  using T = AlertView::AlertType;
  const std::vector<FaultCase> cases = {
      {"http 500", {{"kind", "http500"}}, false, T::error, 1, 0, Recovery::Repeat, "", "responseCode: 500"},
      {"dropped connection", {{"kind", "drop"}}, false, T::error, 1, 0, Recovery::Repeat, "", "isNetworkError: True"},
      {"stalled answer", {{"kind", "stall"}}, false, T::error, 1, 0, Recovery::Repeat, "", "isNetworkError: True"},
      {"not json", {{"kind", "not_json"}}, false, T::error, 1, 0, Recovery::Repeat, "", "Service Unavailable"},
      {"empty 200", {{"kind", "empty"}}, false, T::error, 1, 0, Recovery::Repeat},
      {"refused (act 1)", {{"kind", "envelope"}, {"act", 1}, {"msg", "Not now."}}, false, T::error, 1, 0,
       Recovery::Drop, "Not now."},
      {"maintenance (act 2)", {{"kind", "envelope"}, {"act", 2}, {"msg", "Back at 5."}}, false, T::maintenance, 1, 0,
       Recovery::Title, "Back at 5."},
      {"too old (act 3), no", {{"kind", "envelope"}, {"act", 3}, {"msg", "Update."}}, false, T::update, 2, 0,
       Recovery::Title, "Update."},
      {"too old (act 3), store", {{"kind", "envelope"}, {"act", 3}, {"msg", "Update."}}, false, T::update, 2, 1,
       Recovery::TitleAndStore, "Update."},
      {"moved (act 4), no", {{"kind", "envelope"}, {"act", 4}, {"msg", "Moved."}}, false, T::data_transferred, 2, 0,
       Recovery::Stay, "Moved."},
      {"moved (act 4), yes", {{"kind", "envelope"}, {"act", 4}, {"msg", "Moved."}}, false, T::data_transferred, 2, 1,
       Recovery::Wipe, "Moved."},
      {"suspended (act 99)", {{"kind", "envelope"}, {"act", 99}, {"msg", "Suspended."}}, false, T::error, 1, 0,
       Recovery::Title, "Suspended."},
      {"act 97 outside the resource list", {{"kind", "envelope"}, {"act", 97}, {"msg", "Odd."}}, false, T::error, 1,
       0, Recovery::Drop, "Odd."},
      {"unknown act", {{"kind", "envelope"}, {"act", 12345}, {"msg", "What?"}}, false, T::error, 1, 0,
       Recovery::Drop, "What?"},
      {"post, http 500", {{"kind", "http500"}}, true, T::error, 1, 0, Recovery::Repeat, "", "responseCode: 500"},
      {"post, dropped", {{"kind", "drop"}}, true, T::error, 1, 0, Recovery::Repeat},
      {"post, stalled", {{"kind", "stall"}}, true, T::error, 1, 0, Recovery::Repeat},
      {"post, refused", {{"kind", "envelope"}, {"act", 1}, {"msg", "Bad name."}}, true, T::error, 1, 0,
       Recovery::Drop, "Bad name."},
  };
  const ResourceData kept{"kept.png", "home", 10, 3, true};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    AppManager::saveData.downloadDatas.push_back(kept);
    const std::vector<ResourceData> keptDownloads = AppManager::saveData.downloadDatas;
    AppManager::saveData.downloadedTypes = {"home"};
    AppManager::saveData.is_first_mypage = false;
    const std::string firstname = "First" + std::to_string(n), nickname = "Nick" + std::to_string(n);
    ++n;
    json rule = c.rule;
    rule["path"] = c.post ? ApiPaths::PlayerRename.path : ApiPaths::PlayerCreate.path;
    server().AddFault(rule);
    size_t urlsBefore = Platform::OpenedUrls().size();

    int calls = 0;
    PlayerData got;
    auto callback = [&](const PlayerData& p) {
      ++calls;
      got = p;
    };
    // A request that ends without success says so once, so the button that asked is free again.
    int dropped = 0;
    auto onDropped = [&] { ++dropped; };
    if (c.post)
      WebManager::Instance()->Call(ApiPaths::PlayerRename, callback, {{"firstname", firstname}, {"nickname", nickname}},
                                   onDropped);
    else
      WebManager::Instance()->Call(ApiPaths::PlayerCreate, callback, ERROR_ACT_DETAIL_TYPE::none, onDropped);

    AlertView* alert = WaitAlert();
    ASSERT_NE(alert, nullptr) << "no alert";
    EXPECT_EQ(calls, 0) << "a failed request calls nobody back";
    EXPECT_EQ(alert->Type(), c.type);
    EXPECT_EQ(VisibleButtons(alert), c.buttons);
    ASSERT_NE(alert->messageText, nullptr);
    const std::string& message = alert->messageText->text;
    if (!c.exactMessage.empty()) {
      EXPECT_EQ(message, c.exactMessage) << "the server's message is shown unchanged";
    } else {
      EXPECT_EQ(message.rfind(NetworkText(), 0), 0u) << message;
      // The transport's details follow the network text only in a debug build.
      if (HL_EXPECT_DEBUG_BUILD && !c.messageContains.empty()) {
        EXPECT_NE(message.find(c.messageContains), std::string::npos) << message;
      }
    }
    EXPECT_FALSE(LoadingManager::Instance()->IsShown()) << "the alert replaces the loading indicator";

    Press(alert, c.press);
    switch (c.recovery) {
      case Recovery::Repeat:
        ASSERT_TRUE(RunUntil([&] { return calls > 0; })) << "the request was not repeated";
        RunFrames(10);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(got.player_id, playerId());
        if (c.post) {
          EXPECT_EQ(got.firstname, firstname) << "the repeat sent the same form";
          EXPECT_EQ(got.nickname, nickname);
        }
        EXPECT_EQ(ShownAlert(), nullptr);
        break;
      case Recovery::Drop:
        RunFrames(30);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(ShownAlert(), nullptr);
        EXPECT_EQ(WebManager::Instance()->RequestsInFlight(), 0) << "nothing is sent again";
        EXPECT_EQ(ActiveScene(), kHome) << "the screen stays as it was";
        break;
      case Recovery::Title:
      case Recovery::TitleAndStore:
        EXPECT_TRUE(RunUntil([] { return SceneReady("TopScene"); })) << "no title screen";
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(Platform::OpenedUrls().size(), urlsBefore + (c.recovery == Recovery::TitleAndStore ? 1u : 0u));
        if (c.recovery == Recovery::TitleAndStore) {
          EXPECT_EQ(Platform::OpenedUrls().back(), AppManager::URL_STORE_ANDROID);
        }
        EXPECT_EQ(AppManager::saveData.social_id, socialId()) << "the account stays";
        break;
      case Recovery::Wipe: {
        EXPECT_TRUE(RunUntil([] { return SceneReady("TopScene"); })) << "no title screen";
        SaveData onDisk = AppManager::DataLoad();
        for (const SaveData* s : {&AppManager::saveData, &onDisk}) {
          EXPECT_EQ(s->social_id, "");
          EXPECT_EQ(s->player_id, "");
          EXPECT_TRUE(s->is_first_mypage) << "first-visit flags are back";
          ASSERT_EQ(s->downloadDatas.size(), keptDownloads.size()) << "the content on disk stays recorded";
          EXPECT_EQ(s->downloadDatas.back().name, "kept.png");
          EXPECT_EQ(s->downloadedTypes, std::vector<std::string>{"home"});
        }
        break;
      }
      case Recovery::Stay:
        RunFrames(40);
        EXPECT_EQ(ActiveScene(), kHome);
        EXPECT_EQ(AppManager::saveData.social_id, socialId()) << "the save record is untouched";
        EXPECT_FALSE(AppManager::saveData.is_first_mypage);
        EXPECT_EQ(calls, 0);
        break;
    }
    EXPECT_EQ(dropped, c.recovery == Recovery::Repeat ? 0 : 1) << "the request ends once, and only without success";
    TearDown();
  }
}

// An error raised while a scene change fades out outlives the old scene: the alert stays on the new
// one and its recovery runs there.
TEST_F(ServerErrors, AnErrorAlertOutlivesASceneChangeAndItsRecoveryRuns) {
  for (int press : {0, 1}) {
    SCOPED_TRACE(press ? "refused post, dropped" : "network error, repeated");
    SetUp();
    int calls = 0, dropped = 0;
    if (press == 0) {
      server().AddFault({{"kind", "http500"}, {"count", 1}, {"path", ApiPaths::PlayerCreate.path}});
      WebManager::Instance()->Call(ApiPaths::PlayerCreate, [&](const PlayerData&) { ++calls; },
                                   ERROR_ACT_DETAIL_TYPE::none, [&] { ++dropped; });
    } else {
      server().AddFault({{"kind", "envelope"}, {"act", 1}, {"msg", "Not now."}, {"path", ApiPaths::PlayerRename.path}});
      WebManager::Instance()->Call(ApiPaths::PlayerRename, [&](const PlayerData&) { ++calls; },
                                   {{"firstname", "Aoi"}, {"nickname", "Aoi"}}, [&] { ++dropped; });
    }
    NavigationManager::Instance()->LoadScene("NetDoneScene");
    AlertView* alert = WaitAlert();
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(RunUntil([] { return SceneReady("NetDoneScene"); }));
    RunFrames(5);
    ASSERT_EQ(ShownAlert(), alert) << "the alert went with the old scene";
    Press(alert, 0);
    if (press == 0) {
      EXPECT_TRUE(RunUntil([&] { return calls == 1; })) << "the repeat ran after the change";
      EXPECT_EQ(dropped, 0);
    } else {
      RunFrames(20);
      EXPECT_EQ(calls, 0);
      EXPECT_EQ(dropped, 1);
    }
    EXPECT_EQ(ShownAlert(), nullptr);
    TearDown();
  }
}

TEST_F(ServerErrors, ARetryDetailRepeatsARefusedGet) {
  server().AddFault({{"kind", "envelope"}, {"act", 1}, {"msg", "Try again."}, {"path", ApiPaths::PlayerCreate.path}});
  int calls = 0;
  WebManager::Instance()->GetJson<PlayerData>(ApiPaths::PlayerCreate.path, [&](const PlayerData&) { ++calls; },
                                              ERROR_ACT_DETAIL_TYPE::retry);
  AlertView* alert = WaitAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->messageText->text, "Try again.");
  Press(alert, 0);
  EXPECT_TRUE(RunUntil([&] { return calls == 1; }));
}

TEST_F(ServerErrors, AFailingRequestFailsAgainUntilTheServerAnswers) {
  server().AddFault({{"kind", "http500"}, {"count", 2}, {"path", ApiPaths::PlayerCreate.path}});
  int calls = 0;
  WebManager::Instance()->Call(ApiPaths::PlayerCreate, [&](const PlayerData&) { ++calls; });
  for (int attempt = 0; attempt < 2; ++attempt) {
    AlertView* alert = WaitAlert();
    ASSERT_NE(alert, nullptr) << "attempt " << attempt;
    Press(alert, 0);
    RunFrames(1);
  }
  EXPECT_TRUE(RunUntil([&] { return calls == 1; }));
  EXPECT_EQ(ShownAlert(), nullptr);
}

TEST_F(ServerErrors, APostWithAnEmptyAnswerSucceeds) {
  server().AddFault({{"kind", "empty"}, {"path", ApiPaths::PlayerRename.path}});
  std::optional<bool> result;
  WebManager::Instance()->Post(ApiPaths::PlayerRename, [&](bool ok) { result = ok; },
                               {{"firstname", "Aoi"}, {"nickname", "Aoi"}});
  ASSERT_TRUE(RunUntil([&] { return result.has_value() || ShownAlert(); }));
  EXPECT_EQ(ShownAlert(), nullptr) << "a post reads no data, so an empty answer is no error";
  EXPECT_EQ(result, std::optional<bool>(true));
}

TEST_F(ServerErrors, TheIndicatorIsASwitchTheFirstAnswerTurnsOff) {
  // A stalls until the client gives up; B answers at once and hides the indicator meanwhile.
  server().AddFault({{"kind", "stall"}, {"path", ApiPaths::PlayerCreate.path}});
  int a = 0, b = 0;
  WebManager::Instance()->Call(ApiPaths::PlayerCreate, [&](const PlayerData&) { ++a; });
  WebManager::Instance()->Call(ApiPaths::ResourceInit, [&](const std::vector<URLData>& pages) {
    b += static_cast<int>(pages.size());
  });
  EXPECT_TRUE(LoadingManager::Instance()->IsShown());
  ASSERT_TRUE(RunUntil([&] { return b > 0; }));
  EXPECT_EQ(WebManager::Instance()->RequestsInFlight(), 1);
  EXPECT_FALSE(LoadingManager::Instance()->IsShown());
  AlertView* alert = WaitAlert();
  ASSERT_NE(alert, nullptr) << "the stalled request times out as a network error";
  Press(alert, 0);
  EXPECT_TRUE(RunUntil([&] { return a == 1; }));
}

TEST_F(ServerErrors, PagesListAndRecordsArriveTyped) {
  std::vector<URLData> pages;
  WebManager::Instance()->Call(ApiPaths::ResourceInit, [&](const std::vector<URLData>& p) { pages = p; });
  ASSERT_TRUE(RunUntil([&] { return !pages.empty(); }));
  std::vector<std::string> names;
  for (auto& p : pages) names.push_back(p.name);
  for (const char* want : {"agreement", "privacy", "faq", "shikin", "tokusyo"})
    EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want;
  for (auto& p : pages) EXPECT_EQ(p.url.rfind("http://", 0), 0u) << p.url;
}

// --- the resource list ---

struct ListCase {
  const char* what;
  json rule;
  std::string exactMessage;  // "" means the client's plain network text
  bool toTitle = false;      // refused (act 1): asking again would be refused again
};

TEST_F(ServerErrors, ResourceListFailuresFetchTheListAgainButARefusalGoesToTheTitle) {
  const std::vector<ListCase> cases = {
      {"http 500", {{"kind", "http500"}}, ""},
      {"dropped", {{"kind", "drop"}}, ""},
      {"not json", {{"kind", "not_json"}}, ""},
      {"empty 200", {{"kind", "empty"}}, ""},
      {"refused", {{"kind", "envelope"}, {"act", 1}, {"msg", "List later."}}, "List later.", true},
      {"act 97 from the list itself", {{"kind", "envelope"}, {"act", 97}, {"msg", "Resources."}}, "Resources."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    AppManager::saveData.downloadBaseUrl = "";
    json rule = c.rule;
    rule["path"] = ApiPaths::ResourceList.path;
    server().AddFault(rule);
    int calls = 0;
    WebManager::Instance()->GetDownloadList([&](const std::vector<ResourceData>&) { ++calls; });
    AlertView* alert = WaitAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->Type(), AlertView::AlertType::error);
    EXPECT_EQ(VisibleButtons(alert), 1);
    EXPECT_EQ(alert->messageText->text, c.exactMessage.empty() ? NetworkText() : c.exactMessage);
    EXPECT_EQ(calls, 0);
    Press(alert, 0);
    if (c.toTitle) {
      EXPECT_TRUE(RunUntil([] { return SceneReady("TopScene"); })) << "the player is not taken back to the title";
      RunFrames(30);
      EXPECT_EQ(ShownAlert(), nullptr) << "the refusal is not asked again";
      EXPECT_EQ(calls, 0);
      TearDown();
      continue;
    }
    ASSERT_TRUE(RunUntil([&] { return calls == 1; })) << "the list was not fetched again";
    EXPECT_EQ(AppManager::saveData.downloadBaseUrl, server().Url() + "content");
    EXPECT_EQ(AppManager::DataLoad().downloadBaseUrl, server().Url() + "content") << "saved";
    TearDown();
  }
}

}  // namespace
}  // namespace hl::test
