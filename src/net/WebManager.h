#pragma once
// The one client of the game server. A screen asks for an endpoint and gets the typed record in a
// callback; it never sees HTTP. WebManager shows the loading indicator, adds the common headers,
// checks the transport and the envelope, and hands every failure to OnError, which shows one alert
// and, when the player answers, repeats the request, drops it, goes to the title, opens the store
// page or wipes the local account. The callback runs only on success, possibly after a repeat; a
// request that ends without success (its alert answered without a repeat) runs its onDropped
// instead, so the button that asked can be pressed again. The error alerts outlive a scene change,
// and their recovery runs whatever screen is shown by then.
//
// It also fetches the resource list and downloads content files for the download screen.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/SaveData.h"
#include "core/SingletonManager.h"
#include "engine/Component.h"
#include "engine/net/WebRequest.h"
#include "net/ApiPaths.h"
#include "net/Envelope.h"
#include "net/ErrorActType.h"
#include "net/SystemData.h"
#include "ui/AlertView.h"

namespace hl {

// Timeouts in seconds (0: none). A request that cannot connect within connectTimeout, or receives
// nothing for stallTimeout, fails as a network error: its alert, then the same request again.
struct WebSettings {
  float connectTimeout = 15;
  float stallTimeout = 30;
};

class WebManager : public Behaviour, public SingletonManager<WebManager> {
 public:
  template <class T>
  using Callback = std::function<void(const T&)>;
  // Form fields in the order the caller adds them.
  using PostDic = WebRequest::Form;
  using DownloadListCallback = std::function<void(const std::vector<ResourceData>&)>;
  // value 0..1; finish true once, with value 1 on success and 0 on failure.
  using DownloadCallback = std::function<void(float value, bool finish)>;

  // Timeouts of every request and download; tests shorten them.
  inline static WebSettings settings;

  // What a failed request keeps for its recovery. A repeat sends the same request again: the same
  // path, method, form fields in the same order, and callback.
  struct PendingRequest {
    std::string urlpath;
    WebRequest::Method method = WebRequest::Method::Get;
    std::optional<PostDic> postDic;  // none for a GET
    bool getData = true;             // false for Post
    ERROR_ACT_DETAIL_TYPE actDetailType = ERROR_ACT_DETAIL_TYPE::none;
    bool isResourceList = false;     // the list of GetDownloadList: its failures are act 97
    std::function<void()> dropped;   // runs once when the request ends without success
    // A POST's id (header REQUESTID), the same each time it is sent again: the server answers a
    // repeat with its first answer instead of acting twice when that answer was lost.
    std::string requestId;
    // Reads a finished answer; on success `deliver` hands the record to the callback.
    struct Outcome {
      AnswerKind kind = AnswerKind::NetworkError;
      std::string msg;
      int32_t act = 0;
      std::function<void()> deliver;
    };
    std::function<Outcome(const ResponseFacts&)> read;
  };

  // The alert tags: which recovery the button of an error alert starts.
  struct AlertTag {
    static constexpr int32_t retry = 0;
    static constexpr int32_t title = 1;
    static constexpr int32_t network = 2;
    static constexpr int32_t resource = 3;
    static constexpr int32_t update = 4;
    static constexpr int32_t dataTransferred = 5;
    static constexpr int32_t none = 100;
  };
  struct ErrorPlan {
    int32_t tag = AlertTag::none;
    AlertView::AlertType type = AlertView::AlertType::error;
  };
  // The alert for an error action. An act outside the known ones shows its message with one OK and
  // drops the request; act 97 is the resource list's own, so from any other request it counts as 1.
  static ErrorPlan PlanForError(int32_t errorAct, ERROR_ACT_DETAIL_TYPE actDetailType, bool isResourceList);

  void Awake() override { CheckInstance(); }
  const char* TypeName() const override { return "WebManager"; }

  // --- requests ---
  // GET base URL + urlpath; the callback gets the envelope's data.
  template <class T>
  void GetJson(const std::string& urlpath, std::type_identity_t<Callback<T>> callback,
               ERROR_ACT_DETAIL_TYPE actDetailType = ERROR_ACT_DETAIL_TYPE::none,
               std::function<void()> onDropped = nullptr) {
    Send(MakeRequest<T>(urlpath, WebRequest::Method::Get, std::nullopt, std::move(callback), actDetailType,
                        std::move(onDropped)));
  }
  // POST base URL + urlpath with the form fields of postDic. A refused operation (act 1) is always
  // handled as detail "none": its message is shown and the request dropped.
  template <class T>
  void GetJsonWithPost(const std::string& urlpath, std::type_identity_t<Callback<T>> callback, PostDic postDic,
                       ERROR_ACT_DETAIL_TYPE /*actDetailType*/ = ERROR_ACT_DETAIL_TYPE::none,
                       std::function<void()> onDropped = nullptr) {
    Send(MakeRequest<T>(urlpath, WebRequest::Method::Post, std::move(postDic), std::move(callback),
                        ERROR_ACT_DETAIL_TYPE::none, std::move(onDropped)));
  }
  // As GetJsonWithPost, for answers whose data nobody reads; the callback gets true. T is not used.
  template <class T = bool>
  void Post(const std::string& urlpath, std::function<void(bool)> callback, PostDic postDic,
            ERROR_ACT_DETAIL_TYPE /*actDetailType*/ = ERROR_ACT_DETAIL_TYPE::none,
            std::function<void()> onDropped = nullptr) {
    SendPost(urlpath, std::move(callback), std::move(postDic), std::move(onDropped));
  }

  // The same through the catalogue of ApiPaths.h.
  template <class T>
  void Call(const ApiGet<T>& api, std::type_identity_t<Callback<T>> callback,
            ERROR_ACT_DETAIL_TYPE actDetailType = ERROR_ACT_DETAIL_TYPE::none,
            std::function<void()> onDropped = nullptr) {
    GetJson<T>(api.path, std::move(callback), actDetailType, std::move(onDropped));
  }
  template <class T, size_t N>
  void Call(const ApiPost<T, N>& api, std::type_identity_t<Callback<T>> callback, PostDic postDic,
            std::function<void()> onDropped = nullptr) {
    CheckFields(api, postDic);
    GetJsonWithPost<T>(api.path, std::move(callback), std::move(postDic), ERROR_ACT_DETAIL_TYPE::none,
                       std::move(onDropped));
  }
  template <class T, size_t N>
  void Post(const ApiPost<T, N>& api, std::function<void(bool)> callback, PostDic postDic,
            std::function<void()> onDropped = nullptr) {
    CheckFields(api, postDic);
    SendPost(api.path, std::move(callback), std::move(postDic), std::move(onDropped));
  }

  // A callback that does nothing once `owner` (a screen or popup) is gone, for answers that may
  // arrive after the scene changed: WebManager.Guard(this, [this](const MypageData& d) { ... }).
  template <class Owner, class F>
  static auto Guard(const Owner* owner, F fn) {
    std::weak_ptr<char> life = owner->LifeToken();
    return [life, fn = std::move(fn)](auto&&... args) {
      if (!life.expired()) fn(std::forward<decltype(args)>(args)...);
    };
  }

  // --- error handling ---
  // Shows the alert for a failed request and keeps the request for the recovery.
  void OnError(const std::string& error, int32_t errorAct, std::shared_ptr<PendingRequest> request);
  // The recovery chosen by the alert's tag, once the player pressed button `buttonIndex` (0 first).
  void DidClickAlertButton(int32_t alertTag, int32_t buttonIndex, std::shared_ptr<PendingRequest> request);
  // The diagnostic text a debug build shows instead of the plain network error.
  static std::string DebugErrorMessage(const std::string& message, const WebRequest& request);
  static std::string DebugErrorMessage(const std::string& message, const std::string& url, bool isHttpError,
                                       bool isNetworkError, const std::string& error, long responseCode);

  // The request as it goes out: URL, method, form and the common headers in their order.
  static std::shared_ptr<WebRequest> BuildRequest(const PendingRequest& request);
  // "AUTHORIZATION" (only with both credentials), "PLATFORM", "VERSION", "SOCIALID", in this order.
  static std::vector<std::pair<std::string, std::string>> CommonHeaders(const std::string& basicUser,
                                                                        const std::string& basicPass);
  // "Basic " + Base64 of the ISO-8859-1 bytes of user + ":" + pass.
  static std::string BasicAuthorization(const std::string& user, const std::string& pass);

  // --- content ---
  // Fetches "api/resource/list.json", stores its url as the save record's downloadBaseUrl and calls
  // back with its list. Failures show the resource alert; its OK fetches the list again.
  void GetDownloadList(DownloadListCallback callback, bool isForce = false);
  // Downloads the files one after another into the download folder, each through a temporary file,
  // recording each in saveData.downloadDatas once it is in place. Progress every frame.
  RoutineHandle DownloadFiles(std::vector<ResourceData> downloadDatas, double allByte, DownloadCallback callback);
  bool IsDownloading() const { return downloading_; }

  // Where a download is written until it is complete (beside the download folder).
  static std::string TempFolder();

  // Requests started and not yet finished (for tests and the automation).
  int RequestsInFlight() const { return inFlight_; }

 private:
  template <class T>
  static std::shared_ptr<PendingRequest> MakeRequest(const std::string& urlpath, WebRequest::Method method,
                                                     std::optional<PostDic> postDic, Callback<T> callback,
                                                     ERROR_ACT_DETAIL_TYPE actDetailType,
                                                     std::function<void()> onDropped) {
    auto r = std::make_shared<PendingRequest>();
    r->dropped = std::move(onDropped);
    r->urlpath = urlpath;
    r->method = method;
    r->postDic = std::move(postDic);
    r->getData = true;
    r->actDetailType = actDetailType;
    r->read = [callback = std::move(callback)](const ResponseFacts& facts) {
      PendingRequest::Outcome o;
      auto envelope = std::make_shared<SystemData<T>>();
      o.kind = ReadEnvelope(facts, true, *envelope);
      o.msg = envelope->msg;
      o.act = envelope->act;
      if (o.kind == AnswerKind::Success)
        o.deliver = [callback, envelope] {
          if (callback) callback(envelope->data);
        };
      return o;
    };
    return r;
  }

  template <class T, size_t N>
  static void CheckFields(const ApiPost<T, N>& api, const PostDic& postDic) {
    for (const auto& field : postDic) ReportUnknownField(api.Accepts(field.first), api.path, field.first);
  }
  static void ReportUnknownField(bool accepted, const char* path, const std::string& field);

  void SendPost(const std::string& urlpath, std::function<void(bool)> callback, PostDic postDic,
                std::function<void()> onDropped);
  // Ends a request without success: its onDropped runs (once).
  static void Drop(const std::shared_ptr<PendingRequest>& request);
  void Send(std::shared_ptr<PendingRequest> request);
  Routine RequestRoutine(std::shared_ptr<PendingRequest> request);
  void Complete(const std::shared_ptr<PendingRequest>& request, const WebRequest& web);
  Routine DownloadRoutine(std::vector<ResourceData> downloadDatas, double allByte, DownloadCallback callback);

  int inFlight_ = 0;
  bool downloading_ = false;
};

}  // namespace hl
