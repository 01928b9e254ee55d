// How answers are read and classified, which alert and recovery each error action gets, and how a
// request is framed: the common headers in their order and the form in the caller's order.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/AppManager.h"
#include "engine/Platform.h"
#include "net/Envelope.h"
#include "net/PlayerData.h"
#include "net/WebManager.h"

namespace hl {
namespace {

struct EnvelopeCase {
  const char* what;
  bool transportFailed;
  long code;
  std::string body;
  bool expectData;
  AnswerKind kind;
  std::string msg = "";
  int32_t act = 0;
};

TEST(Envelope, ClassifiesEveryKindOfAnswer) {
  const std::string ok = R"({"msg":"","act":0,"data":{"player_id":"P1"}})";
  const std::vector<EnvelopeCase> cases = {
      {"transport failure", true, 0, "", true, AnswerKind::NetworkError},
      {"a 500 with a valid envelope is still a network error", false, 500, R"({"msg":"boom","act":2})", true,
       AnswerKind::NetworkError},
      {"404", false, 404, ok, true, AnswerKind::NetworkError},
      {"a 2xx other than 200", false, 204, "", true, AnswerKind::NetworkError},
      {"a redirect", false, 302, ok, true, AnswerKind::NetworkError},
      {"success with data", false, 200, ok, true, AnswerKind::Success},
      {"empty body where a record is expected", false, 200, "", true, AnswerKind::BadBody},
      {"empty body for a post", false, 200, "", false, AnswerKind::Success},
      {"html", false, 200, "<!DOCTYPE html><p>busy</p>", true, AnswerKind::BadBody},
      {"truncated json", false, 200, R"({"msg":"","data":{)", true, AnswerKind::BadBody},
      {"a json array", false, 200, "[1,2]", true, AnswerKind::BadBody},
      {"json null", false, 200, "null", true, AnswerKind::BadBody},
      {"server error", false, 200, R"({"msg":"Under maintenance","act":2})", true, AnswerKind::ServerError,
       "Under maintenance", 2},
      {"server error without act", false, 200, R"({"msg":"Refused"})", true, AnswerKind::ServerError, "Refused", 0},
      {"unknown act", false, 200, R"({"msg":"odd","act":12345})", true, AnswerKind::ServerError, "odd", 12345},
      {"act without msg is success", false, 200, R"({"act":3,"data":{}})", true, AnswerKind::Success, "", 3},
      {"msg of the wrong type is ignored", false, 200, R"({"msg":5,"act":"2"})", true, AnswerKind::Success},
      {"post envelope", false, 200, R"({"msg":"","act":0})", false, AnswerKind::Success},
  };
  for (const auto& c : cases) {
    SystemData<PlayerData> envelope;
    envelope.msg = "left over";
    ResponseFacts facts{c.transportFailed, c.code, c.body};
    EXPECT_EQ(ReadEnvelope(facts, c.expectData, envelope), c.kind) << c.what;
    if (c.kind == AnswerKind::Success || c.kind == AnswerKind::ServerError) {
      EXPECT_EQ(envelope.msg, c.msg) << c.what;
      EXPECT_EQ(envelope.act, c.act) << c.what;
    } else {
      EXPECT_EQ(envelope.msg, "") << c.what << ": the envelope starts fresh";
    }
  }
}

TEST(Envelope, RecordsKeepDefaultsForMissingWrongAndExtraKeys) {
  SystemData<PlayerCreateData> envelope;
  ResponseFacts facts{false, 200, R"({"msg":"","act":0,"extra":[1,2],"data":{
      "social_id":"S","unknown":{"deep":true},
      "player":{"player_id":"ABCDEFGHJ","firstname":"Hana","nickname":7,"gold":"12","free_ticket":3.0,
                "skill":1e20,"recover_next":1700000000123,"paid_currency":-5,"fragment":null}}})"};
  ASSERT_EQ(ReadEnvelope(facts, true, envelope), AnswerKind::Success);
  const PlayerData& p = envelope.data.player;
  EXPECT_EQ(envelope.data.social_id, "S");
  EXPECT_EQ(p.player_id, "ABCDEFGHJ");
  EXPECT_EQ(p.firstname, "Hana");
  EXPECT_EQ(p.nickname, "") << "a number where text belongs keeps the default";
  EXPECT_EQ(p.gold, 0) << "text where a number belongs keeps the default";
  EXPECT_EQ(p.free_ticket, 3) << "an integral 3.0 is a number";
  EXPECT_EQ(p.skill, 0) << "out of the 32-bit range keeps the default";
  EXPECT_EQ(p.recover_next, 1700000000123);
  EXPECT_EQ(p.paid_currency, -5);
  EXPECT_EQ(p.fragment, 0);
  EXPECT_EQ(p.lastname, "");
}

TEST(Envelope, ListsSkipElementsOfTheWrongType) {
  SystemData<std::vector<URLData>> envelope;
  ResponseFacts facts{false, 200, R"({"msg":"","data":[{"name":"faq","ver":2,"url":"u"},5,"x",{"name":"privacy"}]})"};
  ASSERT_EQ(ReadEnvelope(facts, true, envelope), AnswerKind::Success);
  ASSERT_EQ(envelope.data.size(), 2u);
  EXPECT_EQ(envelope.data[0].ver, 2);
  EXPECT_EQ(envelope.data[1].name, "privacy");

  SystemData<std::vector<URLData>> notAList;
  ResponseFacts object{false, 200, R"({"msg":"","data":{"name":"faq"}})"};
  ASSERT_EQ(ReadEnvelope(object, true, notAList), AnswerKind::Success);
  EXPECT_TRUE(notAList.data.empty());
}

// --- error plans ---

TEST(ErrorPlan, EveryActionGetsItsAlertAndTag) {
  using Type = AlertView::AlertType;
  using Tag = WebManager::AlertTag;
  const auto none = ERROR_ACT_DETAIL_TYPE::none, retry = ERROR_ACT_DETAIL_TYPE::retry,
             title = ERROR_ACT_DETAIL_TYPE::title;
  struct Case {
    int32_t act;
    ERROR_ACT_DETAIL_TYPE detail;
    bool list;
    int32_t tag;
    Type type;
  };
  const std::vector<Case> cases = {
      {1, none, false, Tag::none, Type::error},
      {1, retry, false, Tag::retry, Type::error},
      {1, title, false, Tag::title, Type::error},
      {1, retry, true, Tag::retry, Type::error},
      {2, none, false, Tag::title, Type::maintenance},
      {3, none, false, Tag::update, Type::update},
      {4, none, false, Tag::dataTransferred, Type::data_transferred},
      {97, retry, true, Tag::resource, Type::error},
      // From any other request 97 is a refused operation: its recovery would hand a resource list to
      // a callback that expects another record.
      {97, none, false, Tag::none, Type::error},
      {97, retry, false, Tag::retry, Type::error},
      {98, none, false, Tag::network, Type::error},
      {99, none, false, Tag::title, Type::error},
      // Outside the table: the message with one OK, and the request is dropped.
      {0, none, false, Tag::none, Type::error},
      {5, retry, false, Tag::none, Type::error},
      {-1, none, false, Tag::none, Type::error},
      {12345, none, true, Tag::none, Type::error},
  };
  for (const auto& c : cases) {
    auto plan = WebManager::PlanForError(c.act, c.detail, c.list);
    EXPECT_EQ(plan.tag, c.tag) << "act " << c.act;
    EXPECT_EQ(plan.type, c.type) << "act " << c.act;
    if (plan.tag == Tag::none) {
      EXPECT_STREQ(AlertView::KindOf(plan.type).secondKey, "") << "one OK button";
    }
  }
}

// --- framing ---

class Framing : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = AppManager::saveData;
    AppManager::SetServerURL("http://127.0.0.1:9/");
  }
  void TearDown() override { AppManager::saveData = saved_; }
  SaveData saved_;
};

TEST_F(Framing, CommonHeadersInOrderAndTheBasicHeaderOnlyWithBothCredentials) {
  AppManager::saveData.social_id = "";
  using Headers = std::vector<std::pair<std::string, std::string>>;
  const Headers plain = {{"PLATFORM", "1"}, {"VERSION", AppManager::GetBuildNumber()}, {"SOCIALID", ""}};
  EXPECT_EQ(WebManager::CommonHeaders("", ""), plain) << "before the account exists SOCIALID is sent empty";
  EXPECT_EQ(WebManager::CommonHeaders("user", ""), plain);
  EXPECT_EQ(WebManager::CommonHeaders("", "pass"), plain);

  AppManager::saveData.social_id = "sid-123";
  Headers withAuth = WebManager::CommonHeaders("Aladdin", "open sesame");
  ASSERT_EQ(withAuth.size(), 4u);
  EXPECT_EQ(withAuth[0], (std::pair<std::string, std::string>{"AUTHORIZATION", "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ=="}));
  EXPECT_EQ(withAuth[3].second, "sid-123");
}

TEST_F(Framing, BasicCredentialsAreSentAsLatin1) {
  EXPECT_EQ(WebManager::BasicAuthorization("\xC3\xA9", "x"), "Basic 6Tp4");  // é is one byte, 0xE9
  EXPECT_EQ(WebManager::BasicAuthorization("\xE3\x81\x82", "x"), "Basic Pzp4") << "beyond Latin-1 becomes ?";
}

TEST_F(Framing, RequestCarriesUrlMethodFormOrderAndHeaders) {
  AppManager::saveData.social_id = "sid-9";
  WebManager::PendingRequest post;
  post.urlpath = "api/player/rename.json";
  post.method = WebRequest::Method::Post;
  post.postDic = WebManager::PostDic{{"nickname", "Mio"}, {"firstname", "A&B=C"}};
  auto web = WebManager::BuildRequest(post);
  EXPECT_EQ(web->Url(), "http://127.0.0.1:9/api/player/rename.json") << "the path is appended as it stands";
  EXPECT_EQ(web->GetMethod(), WebRequest::Method::Post);
  ASSERT_EQ(web->GetForm().size(), 2u);
  EXPECT_EQ(web->GetForm()[0].first, "nickname") << "fields keep the caller's order";
  EXPECT_EQ(web->GetForm()[1].second, "A&B=C");
  std::vector<std::string> names;
  for (auto& h : web->Headers()) names.push_back(h.first);
  EXPECT_EQ(names, (std::vector<std::string>{"PLATFORM", "VERSION", "SOCIALID"}));
  EXPECT_EQ(web->Headers()[2].second, "sid-9");

  WebManager::PendingRequest get;
  get.urlpath = "api/mypage/init.json";
  EXPECT_EQ(WebManager::BuildRequest(get)->GetMethod(), WebRequest::Method::Get);
  EXPECT_TRUE(WebManager::BuildRequest(get)->GetForm().empty());
}

TEST_F(Framing, DebugTextNamesTheRequestThePlayerAndTheConnection) {
  AppManager::saveData.player_id = "ABCDEFGHJ";
  Platform::SetInternetReachability(Reachability::ViaCarrier);
  std::string text = WebManager::DebugErrorMessage("Could not reach", "http://h/api/x.json", true, false,
                                                   "boom", 503);
  EXPECT_EQ(text, "Could not reach\nhttp://h/api/x.json\nisHttpError: True\nisNetworkError: False\nerror: boom"
                  "\nresponseCode: 503\nPlayer ID: ABCDEFGHJ\n接続状況：キャリア接続\nデバイス：" +
                      AppManager::GetDeviceName() + "（Android）");
  Platform::SetInternetReachability(Reachability::NotReachable);
  EXPECT_NE(WebManager::DebugErrorMessage("m", "u", false, true, "", 0).find("接続状況：未接続"), std::string::npos);
  Platform::SetInternetReachability(Reachability::ViaLocalArea);
  EXPECT_NE(WebManager::DebugErrorMessage("m", "u", false, true, "", 0).find("Wi-fiかケーブルで接続"),
            std::string::npos);
}

}  // namespace
}  // namespace hl
