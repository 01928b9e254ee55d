/*
 * Sends requests to the game server and brings each one to a delivered record, a repeat or a drop.
 * Send gives the request its id and starts RequestRoutine, which polls frame by frame and passes
 * the finished answer to Complete. Complete lets the request's own read function classify the
 * answer, then runs its deliver step or goes to OnError. The alert shown there holds the
 * PendingRequest until a button is pressed, and DidClickAlertButton sends that same object again
 * or drops it. Content files take a separate path through DownloadRoutine, which needs the base
 * URL that GetDownloadList stores in the save record.
 */
#include "net/WebManager.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "core/AppManager.h"
#include "core/Cipher.h"
#include "core/Debug.h"
#include "engine/Platform.h"
#include "net/FileDownloadHandler.h"
#include "net/ResourceName.h"
#include "ui/LoadingManager.h"
#include "ui/NavigationManager.h"
#include "ui/PopupManager.h"

namespace hl {

namespace {

constexpr const char* kNetworkErrorKey = "alertMessage_networkError";
constexpr const char* kTitleScene = "TopScene";

void ShowLoading() {
  if (auto* loading = LoadingManager::Instance()) loading->Show();
}

void HideLoading() {
  if (auto* loading = LoadingManager::Instance()) loading->Hide();
}

void CloseAllPopups() {
  if (auto* popups = PopupManager::Instance()) popups->CloseAllPopup();
}

// Forced: the alert that asks for it outlives scene changes, and may be answered while one runs.
void LoadTitleScene() {
  if (auto* navigation = NavigationManager::Instance()) navigation->LoadScene(kTitleScene, true);
}

// The HTTP status travels apart from the transport result, so a 500 that arrived intact has
// transportFailed false and its code in responseCode.
ResponseFacts FactsOf(const WebRequest& web) {
  ResponseFacts facts;
  facts.transportFailed = web.GetResult() != WebRequest::Result::Success;
  facts.responseCode = web.ResponseCode();
  facts.body = web.Text();
  return facts;
}

// ISO-8859-1 bytes of a UTF-8 text: characters above U+00FF (and broken sequences) become "?".
std::string ToLatin1(const std::string& utf8) {
  // For example, C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9, which fits one byte. E2 82 AC gives
  // 0x20AC, above 0xFF, so the whole sequence becomes a single "?".
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    uint32_t cp = 0;
    size_t len = 1;
    if (c < 0x80) cp = c;
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
    else { out += '?'; ++i; continue; }
    // A sequence cut off by the end of the text fails here, before the loop could read past the
    // last byte.
    bool ok = i + len <= utf8.size();
    for (size_t k = 1; ok && k < len; ++k) {
      unsigned char d = static_cast<unsigned char>(utf8[i + k]);
      if ((d & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (d & 0x3F);
    }
    // Only the lead byte is skipped after a broken sequence, so a valid character starting right
    // behind it is still decoded.
    if (!ok) { out += '?'; ++i; continue; }
    out += cp <= 0xFF ? static_cast<char>(cp) : '?';
    i += len;
  }
  return out;
}

// 32 hex digits, unique enough to tell one operation from another of the same player.
std::string NewRequestId() {
  static std::mt19937_64 random{std::random_device{}()};
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string id(32, '0');
  // One 64-bit draw holds 16 hex digits of 4 bits each, so the id takes a fresh draw at digit 0
  // and another at digit 16.
  uint64_t bits = 0;
  for (size_t i = 0; i < id.size(); ++i) {
    if (i % 16 == 0) bits = random();
    id[i] = kDigits[bits & 15];
    bits >>= 4;
  }
  return id;
}

}  // namespace

// --- error plan ---

WebManager::ErrorPlan WebManager::PlanForError(int32_t errorAct, ERROR_ACT_DETAIL_TYPE actDetailType,
                                               bool isResourceList) {
  using Type = AlertView::AlertType;
  // The request's own choice of recovery. With detail none the alert gets tag none, whose button
  // only drops the request.
  auto byDetail = [&]() -> ErrorPlan {
    switch (actDetailType) {
      case ERROR_ACT_DETAIL_TYPE::retry: return {AlertTag::retry, Type::error};
      case ERROR_ACT_DETAIL_TYPE::title: return {AlertTag::title, Type::error};
      case ERROR_ACT_DETAIL_TYPE::none: break;
    }
    return {AlertTag::none, Type::error};
  };
  switch (errorAct) {
    case ERROR_ACT_TYPE::error: return byDetail();
    case ERROR_ACT_TYPE::maintenance: return {AlertTag::title, Type::maintenance};
    case ERROR_ACT_TYPE::version: return {AlertTag::update, Type::update};
    case ERROR_ACT_TYPE::data_transferred: return {AlertTag::dataTransferred, Type::data_transferred};
    // Its recovery fetches the resource list for the request's callback, which only the list's own
    // callback can take.
    case ERROR_ACT_TYPE::resource: return isResourceList ? ErrorPlan{AlertTag::resource, Type::error} : byDetail();
    // The detail type has no say here: a network failure can be repeated even when the request was
    // made with detail none.
    case ERROR_ACT_TYPE::network: return {AlertTag::network, Type::error};
    case ERROR_ACT_TYPE::freezed: return {AlertTag::title, Type::error};
    default: return {AlertTag::none, Type::error};
  }
}

// --- framing ---

std::string WebManager::BasicAuthorization(const std::string& user, const std::string& pass) {
  return "Basic " + Cipher::Base64Encode(ToLatin1(user + ":" + pass));
}

std::vector<std::pair<std::string, std::string>> WebManager::CommonHeaders(const std::string& basicUser,
                                                                            const std::string& basicPass) {
  std::vector<std::pair<std::string, std::string>> headers;
  if (!basicUser.empty() && !basicPass.empty())
    headers.emplace_back("AUTHORIZATION", BasicAuthorization(basicUser, basicPass));
  headers.emplace_back("PLATFORM", AppManager::GetPlatformCode());
  headers.emplace_back("VERSION", AppManager::GetBuildNumber());
  headers.emplace_back("SOCIALID", AppManager::saveData.social_id);
  return headers;
}

// Runs anew for each send, so a repeat carries the credentials, version and social id that are
// current at that moment, while path, form and REQUESTID come from the kept request. The form is
// copied, not moved, because the request may need it again.
std::shared_ptr<WebRequest> WebManager::BuildRequest(const PendingRequest& request) {
  std::string url = AppManager::GetURL() + request.urlpath;
  auto web = request.method == WebRequest::Method::Post ? WebRequest::Post(url, request.postDic.value_or(PostDic{}))
                                                        : WebRequest::Get(url);
  for (auto& [name, value] : CommonHeaders(AppManager::BASIC_USER, AppManager::BASIC_PASS))
    web->SetHeader(name, value);
  if (!request.requestId.empty()) web->SetHeader("REQUESTID", request.requestId);
  web->SetConnectTimeout(settings.connectTimeout);
  web->SetStallTimeout(settings.stallTimeout);
  return web;
}

void WebManager::ReportUnknownField(bool accepted, const char* path, const std::string& field) {
  Debug::Assert(accepted, std::string(path) + " reads no form field \"" + field + "\"");
}

// --- sending and receiving ---

void WebManager::SendPost(const std::string& urlpath, std::function<void(bool)> callback, PostDic postDic,
                          std::function<void()> onDropped) {
  auto r = std::make_shared<PendingRequest>();
  r->dropped = std::move(onDropped);
  r->urlpath = urlpath;
  r->method = WebRequest::Method::Post;
  r->postDic = std::move(postDic);
  r->getData = false;
  r->actDetailType = ERROR_ACT_DETAIL_TYPE::none;
  // The callback is captured by value and copied again into deliver, since read runs once per
  // attempt and must still have it after a failed one.
  r->read = [callback = std::move(callback)](const ResponseFacts& facts) {
    PendingRequest::Outcome o;
    SystemData<> envelope;
    o.kind = ReadEnvelope(facts, false, envelope);
    o.msg = envelope.msg;
    o.act = envelope.act;
    // Without a success deliver stays empty, and the callback is not touched.
    if (o.kind == AnswerKind::Success)
      o.deliver = [callback] {
        if (callback) callback(true);
      };
    return o;
  };
  Send(std::move(r));
}

void WebManager::Send(std::shared_ptr<PendingRequest> request) {
  // The id is made only while it is still empty. A repeat comes through here with the same object,
  // so it keeps the id of the first attempt; a GET has none and goes out without the header.
  if (request->method == WebRequest::Method::Post && request->requestId.empty()) request->requestId = NewRequestId();
  ShowLoading();
  StartRoutine(RequestRoutine(std::move(request)));
}

// The request is taken by value, so the coroutine keeps it alive across every suspended frame,
// even when the caller has let go of it.
Routine WebManager::RequestRoutine(std::shared_ptr<PendingRequest> request) {
  std::shared_ptr<WebRequest> web = BuildRequest(*request);
  ++inFlight_;
  web->Send();
  while (!web->IsDone()) co_await NextFrame();
  // Counted down before Complete, so a callback that looks at RequestsInFlight no longer finds its
  // own request there, and one that sends a new request counts only that.
  --inFlight_;
  Complete(request, *web);
}

// The loading indicator goes first, so that a callback which sends the next request can show it
// again without this call hiding it afterwards.
void WebManager::Complete(const std::shared_ptr<PendingRequest>& request, const WebRequest& web) {
  HideLoading();
  ResponseFacts facts = FactsOf(web);
  PendingRequest::Outcome o = request->read(facts);
  const std::string networkText = AppManager::GetLocalizeText(kNetworkErrorKey);
  switch (o.kind) {
    case AnswerKind::Success:
      if (o.deliver) o.deliver();
      return;
    case AnswerKind::ServerError:
      OnError(o.msg, o.act, request);
      return;
    case AnswerKind::NetworkError:
      // The resource list turns both a failed transport and an unreadable body into the resource
      // act, whose alert leads back to Send. Other requests use the network act, and a debug build
      // adds details to their text.
      if (request->isResourceList) OnError(networkText, ERROR_ACT_TYPE::resource, request);
      else OnError(AppManager::isDebug ? DebugErrorMessage(networkText, web) : networkText, ERROR_ACT_TYPE::network,
                   request);
      return;
    case AnswerKind::BadBody:
      if (request->isResourceList) OnError(networkText, ERROR_ACT_TYPE::resource, request);
      else OnError(AppManager::isDebug ? networkText + "\n" + facts.body : networkText, ERROR_ACT_TYPE::network,
                   request);
      return;
  }
}

// --- error handling ---

void WebManager::OnError(const std::string& error, int32_t errorAct, std::shared_ptr<PendingRequest> request) {
  HideLoading();
  // OnError may be called without a request; it is then planned as detail none and not as the
  // resource list.
  ErrorPlan plan = PlanForError(errorAct, request ? request->actDetailType : ERROR_ACT_DETAIL_TYPE::none,
                                request && request->isResourceList);
  // Kept across scene changes: an error raised while a change fades out still gets its answer.
  AlertView* alert = AlertView::Init(true);
  // With no alert there is no button to answer, so the request ends here and its onDropped still
  // runs.
  if (!alert) {
    Drop(request);
    return;
  }
  alert->alertTag = plan.tag;
  Ref<WebManager> self(this);
  // The alert's handler shares ownership of the request, which keeps it for a repeat. The manager
  // is held through a Ref and looked up on the press, so nothing runs if it is gone by then.
  alert->Create(error, plan.type, [self, request](int32_t alertTag, int32_t buttonIndex) {
    if (WebManager* manager = self.get()) manager->DidClickAlertButton(alertTag, buttonIndex, request);
  });
}

void WebManager::Drop(const std::shared_ptr<PendingRequest>& request) {
  if (!request) return;
  // The function is taken out before it is called, so a second Drop, even one made from inside it,
  // finds nothing to run.
  if (std::function<void()> dropped = std::exchange(request->dropped, nullptr)) dropped();
}

void WebManager::DidClickAlertButton(int32_t alertTag, int32_t buttonIndex, std::shared_ptr<PendingRequest> request) {
  // Repeats leave before Drop: the request is still alive, and its onDropped must remain for a
  // later failure. The other tags end the request first and only then change scene or account.
  switch (alertTag) {
    case AlertTag::retry:
    case AlertTag::network:
    case AlertTag::resource:
      if (request) Send(request);
      return;
    default:
      break;
  }
  Drop(request);
  switch (alertTag) {
    case AlertTag::title:
      CloseAllPopups();
      LoadTitleScene();
      break;
    case AlertTag::update:
      CloseAllPopups();
      LoadTitleScene();
      // Both buttons lead to the title; the second one also opens the store page.
      if (buttonIndex == 1) Platform::OpenURL(AppManager::URL_STORE_ANDROID);
      break;
    case AlertTag::dataTransferred:
      CloseAllPopups();
      if (buttonIndex == 1) {
        // The account is gone from this device; the content on disk is still good.
        std::vector<ResourceData> downloadDatas = std::move(AppManager::saveData.downloadDatas);
        std::vector<std::string> downloadedTypes = std::move(AppManager::saveData.downloadedTypes);
        AppManager::saveData = SaveData{};
        AppManager::saveData.downloadDatas = std::move(downloadDatas);
        AppManager::saveData.downloadedTypes = std::move(downloadedTypes);
        AppManager::DataSave();
        // What the screens keep of the account in memory goes too.
        for (const std::function<void()>& hook : AppManager::AccountSwitched())
          if (hook) hook();
        LoadTitleScene();
      }
      break;
    default:
      break;
  }
}

std::string WebManager::DebugErrorMessage(const std::string& message, const WebRequest& request) {
  bool isNetworkError = request.GetResult() != WebRequest::Result::Success;
  // The two flags exclude each other: a 503 that arrived gives isHttpError True, while a timeout
  // gives only isNetworkError True.
  bool isHttpError = !isNetworkError && request.ResponseCode() >= 400;
  return DebugErrorMessage(message, request.Url(), isHttpError, isNetworkError, request.Error(),
                           request.ResponseCode());
}

std::string WebManager::DebugErrorMessage(const std::string& message, const std::string& url, bool isHttpError,
                                          bool isNetworkError, const std::string& error, long responseCode) {
  auto yes = [](bool b) { return b ? "True" : "False"; };
  std::string text = message + "\n" + url;
  text += std::string("\nisHttpError: ") + yes(isHttpError);
  text += std::string("\nisNetworkError: ") + yes(isNetworkError);
  text += "\nerror: " + error;
  text += "\nresponseCode: " + std::to_string(responseCode);
  text += "\nPlayer ID: " + AppManager::saveData.player_id;
  text += "\n接続状況：";
  switch (Platform::InternetReachability()) {
    case Reachability::ViaLocalArea: text += "Wi-fiかケーブルで接続"; break;
    case Reachability::ViaCarrier: text += "キャリア接続"; break;
    case Reachability::NotReachable: text += "未接続"; break;
  }
  std::string platform = AppManager::GetPlatformCode() == "0" ? "iOS" : "Android";
  text += "\nデバイス：" + AppManager::GetDeviceName() + "（" + platform + "）";
  return text;
}

// --- content ---

void WebManager::GetDownloadList(DownloadListCallback callback, bool /*isForce*/) {
  auto r = std::make_shared<PendingRequest>();
  r->urlpath = ApiPaths::ResourceList.path;
  r->method = WebRequest::Method::Get;
  r->getData = true;
  // A refused list (act 1) would be refused again: the player goes back to the title after the alert.
  // A list that did not arrive (act 97) is fetched again.
  r->actDetailType = ERROR_ACT_DETAIL_TYPE::title;
  r->isResourceList = true;
  r->read = [callback = std::move(callback)](const ResponseFacts& facts) {
    PendingRequest::Outcome o;
    auto envelope = std::make_shared<SystemData<ResourceDataSet>>();
    o.kind = ReadEnvelope(facts, true, *envelope);
    o.msg = envelope->msg;
    o.act = envelope->act;
    if (o.kind == AnswerKind::Success)
      o.deliver = [callback, envelope] {
        // Stored before the callback, because a download started from there builds its content
        // URLs from this field.
        AppManager::saveData.downloadBaseUrl = envelope->data.url;
        AppManager::DataSave();
        if (callback) callback(envelope->data.list);
      };
    return o;
  };
  Send(std::move(r));
}

std::string WebManager::TempFolder() { return AppManager::SAVE_FILE_PATH + ".part"; }

RoutineHandle WebManager::DownloadFiles(std::vector<ResourceData> downloadDatas, double allByte,
                                        DownloadCallback callback) {
  return StartRoutine(DownloadRoutine(std::move(downloadDatas), allByte, std::move(callback)));
}

Routine WebManager::DownloadRoutine(std::vector<ResourceData> downloadDatas, double allByte,
                                    DownloadCallback callback) {
  downloading_ = true;
  auto report = [&](double bytes, bool finish) {
    // With allByte 1000, 400 bytes done and 100 of the current file received, this gives 0.5. A
    // total of zero reports 0 instead of dividing, and a total set too low is capped at 1.
    float value = allByte > 0 ? static_cast<float>(bytes / allByte) : 0.f;
    if (value > 1) value = 1;
    if (callback) callback(value, finish);
  };
  double done = 0;
  // Without the application's folders there is nowhere safe to write.
  bool failed = AppManager::SAVE_FILE_PATH.empty();
  for (ResourceData& file : downloadDatas) {
    if (failed) break;
    if (!ResourceName::IsSafe(file)) {
      // Never a path outside the download folder; the rest of the list goes on.
      Debug::LogWarning("refused content entry \"" + file.type + "/" + file.name + "\"");
      // A refused file counts with its listed size, so progress still moves on as if it had been
      // fetched.
      done += file.size;
      continue;
    }
    std::string url = ResourceName::ContentUrl(AppManager::saveData.downloadBaseUrl, file);
    auto web = WebRequest::Get(url);
    web->SetConnectTimeout(settings.connectTimeout);
    web->SetStallTimeout(settings.stallTimeout);
    FileDownloadHandler handler(AppManager::SAVE_FILE_PATH + "/" + file.name, TempFolder() + "/" + file.name);
    if (!handler.Attach(web)) {
      failed = true;
      break;
    }
    web->Send();
    while (!web->IsDone()) {
      report(done + static_cast<double>(handler.offset()), false);
      co_await NextFrame();
    }
    long code = web->ResponseCode();
    // A transport success may still carry an error status. Without the range check the body of a
    // 404 would be committed as the content file.
    if (web->GetResult() != WebRequest::Result::Success || code < 200 || code >= 300) {
      handler.Discard();
      failed = true;
      break;
    }
    if (!handler.Commit()) {
      failed = true;
      break;
    }
    done += static_cast<double>(web->DownloadedBytes());
    auto& list = AppManager::saveData.downloadDatas;
    // The earlier entry of the same name is removed first, so a file downloaded again replaces its
    // record instead of adding a second one.
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->name == file.name) {
        list.erase(it);
        break;
      }
    }
    file.is_download = true;
    list.push_back(file);
    // Saved after each file, so those already in place stay recorded when a later one fails and
    // ends the loop.
    AppManager::DataSave();
    // A picture cached from the earlier version would go on showing it.
    if (auto* app = AppManager::InstanceIfExists()) app->DestroySpriteByName(file.name);
  }
  // Cleared before the last callback, so the receiver sees IsDownloading false and can start
  // another download at once. An empty list arrives here directly and reports success, provided
  // the save path is set.
  downloading_ = false;
  if (callback) callback(failed ? 0.f : 1.f, true);
}

}  // namespace hl
