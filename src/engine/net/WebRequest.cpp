/*
 * Runs HTTP requests on libcurl without threads of its own. Send sets up an easy handle and adds
 * it to the shared multi handle; PollAll, which has to be called repeatedly, moves the transfers
 * on and hands out their results. A transfer in progress is listed in Running(), and curl's
 * callbacks reach its Impl by raw pointer. Once curl has the transfer, it ends through Finish,
 * which detaches it before storing the result. A request is good for one use: sent_ freezes its
 * settings.
 */
#include "engine/net/WebRequest.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

namespace hl {

namespace {

using Clock = std::chrono::steady_clock;

// Both defaults are in seconds and are copied by Get, so changing them does not affect requests
// that already exist.
float g_defaultConnect = 15.f;
float g_defaultStall = 30.f;

// One multi handle for the whole process; everything runs on the main thread.
CURLM* Multi() {
  static CURLM* multi = [] {
    // Runs once, on first use, because global initialisation has to come before any other curl
    // call.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return curl_multi_init();
  }();
  return multi;
}

// Never destroyed: a request held by a static may be released after this file's statics are gone.
std::vector<WebRequest::Impl*>& Running() {
  static auto* running = new std::vector<WebRequest::Impl*>();
  return *running;
}

bool HasLineBreak(const std::string& s) {
  // The length is given because the set contains a zero byte, at which a plain literal would end.
  return s.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

}  // namespace

// The curl side of a request that was sent. Curl holds its address as callback data, so it must
// not move or be freed while the transfer is in the multi handle.
struct WebRequest::Impl {
  WebRequest* owner = nullptr;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  // Curl keeps only a pointer to the body, so it has to live as long as the transfer.
  std::string postBody;
  int fd = -1;
  bool inMulti = false;
  bool fileFailed = false;
  bool stalled = false;
  std::string fileError;
  // The last time body data, a header or upload progress was seen; PollAll measures stalls from
  // here.
  Clock::time_point lastActivity;
  curl_off_t lastUp = 0;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  void Touch() { lastActivity = Clock::now(); }

  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Impl*>(user);
    WebRequest& r = *self->owner;
    size_t n = size * count;
    self->Touch();
    if (self->fd >= 0) {
      size_t done = 0;
      // write may take only part of the data, so the loop goes on from what was stored.
      while (done < n) {
        ssize_t w = ::write(self->fd, data + done, n - done);
        if (w < 0) {
          if (errno == EINTR) continue;
          // Remembered so that Complete can report a file error rather than a connection error.
          self->fileFailed = true;
          self->fileError = std::strerror(errno);
          return 0;  // curl ends the transfer with a write error
        }
        done += static_cast<size_t>(w);
      }
    } else {
      r.body_.append(data, n);
    }
    r.downloaded_ += n;
    if (r.expected_ < 0) self->ReadExpected();
    // Returning the full count tells curl that all of it was consumed; any smaller number would
    // end the transfer.
    return n;
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Impl*>(user);
    size_t n = size * count;
    self->Touch();
    if (n == 2 && data[0] == '\r' && data[1] == '\n') self->ReadExpected();  // end of the headers
    return n;
  }

  static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow) {
    auto* self = static_cast<Impl*>(user);
    // Curl calls this even when nothing moves, so only a changed upload count is activity;
    // touching on every call would keep a stall from being noticed.
    if (ulnow != self->lastUp) {
      self->lastUp = ulnow;
      self->Touch();
    }
    return 0;
  }

  void ReadExpected() {
    curl_off_t length = -1;
    // Curl gives -1 when the server named no length, as in a chunked reply; expected_ then keeps
    // its value.
    if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0)
      owner->expected_ = static_cast<int64_t>(length);
  }

  void Detach() {
    // inMulti makes a second call harmless. Leaving Running() here keeps PollAll from reaching a
    // request that has finished or been destroyed.
    if (inMulti) {
      curl_multi_remove_handle(Multi(), easy);
      inMulti = false;
      auto& running = Running();
      running.erase(std::remove(running.begin(), running.end(), this), running.end());
    }
  }

  // Returns false when the file could not be written completely.
  bool CloseFile() {
    if (fd < 0) return true;
    int rc = ::close(fd);
    fd = -1;
    // close can report a write error that was delayed until now, but an earlier error from OnBody
    // is kept, being closer to the cause.
    if (rc != 0 && !fileFailed) {
      fileFailed = true;
      fileError = std::strerror(errno);
    }
    return !fileFailed;
  }

  void Finish(Result result, std::string error) {
    // Taken out of the multi handle first; the easy handle stays open, so the response code can
    // still be read from it.
    Detach();
    WebRequest& r = *owner;
    if (easy) {
      long code = 0;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
      r.responseCode_ = code;
      ReadExpected();
    }
    // Only a success is turned into a file error. A timeout or an abort keeps its own result, even
    // if closing fails as well.
    if (!CloseFile() && result == Result::Success) {
      result = Result::FileError;
      error = "cannot write " + r.filePath_ + ": " + fileError;
    }
    r.result_ = result;
    r.error_ = std::move(error);
  }

  void Complete(CURLcode code) {
    // Success means that the exchange completed: a 404 ends up here too, and callers have to look
    // at the response code.
    if (code == CURLE_OK) {
      Finish(Result::Success, "");
      return;
    }
    std::string message = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    // Tested before the curl code, since a failed write arrives as a general curl error and would
    // otherwise count as a connection error.
    if (fileFailed)
      Finish(Result::FileError, "cannot write " + owner->filePath_ + ": " + fileError);
    else if (code == CURLE_OPERATION_TIMEDOUT)
      Finish(Result::Timeout, message);
    else
      Finish(Result::ConnectionError, message);
  }
};

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url) {
  std::shared_ptr<WebRequest> r(new WebRequest());
  r->method_ = Method::Get;
  r->url_ = url;
  r->connectTimeout_ = g_defaultConnect;
  r->stallTimeout_ = g_defaultStall;
  return r;
}

std::shared_ptr<WebRequest> WebRequest::Post(const std::string& url, const Form& form) {
  // Starts from Get to pick up the URL and the default timeouts.
  auto r = Get(url);
  r->method_ = Method::Post;
  r->form_ = form;
  return r;
}

WebRequest::~WebRequest() {
  if (!impl_) return;
  // Dropping the last reference cancels a running transfer. It leaves the multi handle before the
  // easy handle is cleaned up, and the header list goes last because the easy handle refers to it.
  // What was already written to a file stays on disk.
  impl_->Detach();
  impl_->CloseFile();
  if (impl_->easy) curl_easy_cleanup(impl_->easy);
  curl_slist_free_all(impl_->headerList);
}

void WebRequest::SetHeader(const std::string& name, const std::string& value) {
  if (sent_) return;
  for (auto& [n, v] : headers_) {
    // Header names ignore case. Setting "accept" and then "Accept" leaves one header, with the
    // first spelling and the second value.
    if (n.size() == name.size() && strncasecmp(n.c_str(), name.c_str(), n.size()) == 0) {
      v = value;
      return;
    }
  }
  headers_.emplace_back(name, value);
}

void WebRequest::DownloadToFile(const std::string& path, long bufferSize) {
  if (sent_) return;
  filePath_ = path;
  bufferSize_ = bufferSize;
}

void WebRequest::SetConnectTimeout(float seconds) {
  // Negative values become 0, which leaves the connect timeout to curl's own default.
  if (!sent_) connectTimeout_ = std::max(0.f, seconds);
}

void WebRequest::SetStallTimeout(float seconds) {
  // 0 turns the stall check in PollAll off.
  if (!sent_) stallTimeout_ = std::max(0.f, seconds);
}

void WebRequest::SetDefaultTimeouts(float connectSeconds, float stallSeconds) {
  g_defaultConnect = std::max(0.f, connectSeconds);
  g_defaultStall = std::max(0.f, stallSeconds);
}

// Failures are not returned but stored in the result and error, so callers check those even right
// after Send. A failed request cannot be sent again.
void WebRequest::Send() {
  if (sent_ || result_ != Result::InProgress) return;
  sent_ = true;
  CURLM* multi = Multi();
  impl_ = std::make_unique<Impl>();
  Impl& m = *impl_;
  m.owner = this;

  for (auto& [name, value] : headers_) {
    // A line break would start a new header line, and a colon in the name would move the point
    // where the value begins.
    if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos) {
      result_ = Result::ConnectionError;
      error_ = "invalid request header \"" + name + "\"";
      return;
    }
  }

  m.easy = curl_easy_init();
  if (!m.easy) {
    result_ = Result::ConnectionError;
    error_ = "cannot create a transfer";
    return;
  }
  CURL* e = m.easy;
  curl_easy_setopt(e, CURLOPT_URL, url_.c_str());
  // PollAll uses this pointer to get from a finished easy handle back to its Impl.
  curl_easy_setopt(e, CURLOPT_PRIVATE, &m);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, m.errorBuffer);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // An http_proxy from the environment would silently reroute even loopback traffic.
  curl_easy_setopt(e, CURLOPT_PROXY, "");
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &m);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &m);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Impl::OnProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &m);
  // Progress callbacks are off by default, and OnProgress needs them to notice uploads.
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  // Rounded up so that a tiny timeout such as 0.0004 s becomes 1 ms and not 0, which curl would
  // take as its default.
  if (connectTimeout_ > 0)
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::ceil(connectTimeout_ * 1000.f)));

  if (method_ == Method::Post) {
    // Escaping keeps separators inside values apart from those between fields: key "a b" with
    // value "1&2" becomes a%20b=1%262.
    for (auto& [key, value] : form_) {
      char* k = curl_easy_escape(e, key.data(), static_cast<int>(key.size()));
      char* v = curl_easy_escape(e, value.data(), static_cast<int>(value.size()));
      if (!m.postBody.empty()) m.postBody += '&';
      m.postBody += k ? k : "";
      m.postBody += '=';
      m.postBody += v ? v : "";
      curl_free(k);
      curl_free(v);
    }
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, m.postBody.c_str());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m.postBody.size()));
  }

  bool hasExpect = false;
  for (auto& [name, value] : headers_) {
    // A caller's own Expect header takes precedence, so the line that removes it is then not
    // added.
    if (strcasecmp(name.c_str(), "Expect") == 0) hasExpect = true;
    // "Name;" sends a header with an empty value; "Name:" would remove it.
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    m.headerList = curl_slist_append(m.headerList, line.c_str());
  }
  // No "Expect: 100-continue" round trip before large bodies.
  if (!hasExpect) m.headerList = curl_slist_append(m.headerList, "Expect:");
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, m.headerList);

  if (!filePath_.empty()) {
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, bufferSize_);
    // An existing file is emptied here, before the transfer starts, so its old content is lost
    // even when the request fails.
    m.fd = ::open(filePath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m.fd < 0) {
      result_ = Result::FileError;
      error_ = "cannot open " + filePath_ + ": " + std::strerror(errno);
      return;
    }
  }

  // Starts the stall clock; without this the first PollAll would measure from the clock's epoch
  // and could time the request out at once.
  m.Touch();
  if (curl_multi_add_handle(multi, e) != CURLM_OK) {
    // Finish also closes the file that may have been opened above.
    m.Finish(Result::ConnectionError, "cannot start the transfer");
    return;
  }
  m.inMulti = true;
  Running().push_back(&m);
}

void WebRequest::Abort() {
  if (result_ != Result::InProgress) return;
  // Set for a request not yet sent as well, so a later Send does nothing.
  sent_ = true;
  if (impl_)
    impl_->Finish(Result::ConnectionError, "aborted");
  else {
    result_ = Result::ConnectionError;
    error_ = "aborted";
  }
}

int WebRequest::InFlight() { return static_cast<int>(Running().size()); }

void WebRequest::PollAll(int waitMs) {
  if (Running().empty()) return;
  CURLM* multi = Multi();
  auto deadline = Clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
  // Returns as soon as a socket is ready, so waitMs is an upper limit on this wait.
  if (waitMs > 0) curl_multi_poll(multi, nullptr, 0, waitMs, nullptr);

  // Keep reading while data is waiting and the wait budget lasts: one receive buffer per frame
  // would cap a download at bufferSize * frame rate.
  for (;;) {
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Impl* m = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&m));
      // The result code is passed by value, because Complete removes the handle and msg is not
      // valid after that.
      if (m) m->Complete(msg->data.result);
    }
    if (Running().empty() || Clock::now() >= deadline) break;
    int ready = 0;
    // A poll with no wait: if nothing is ready, control goes back to the caller instead of
    // spinning until the deadline.
    if (curl_multi_poll(multi, nullptr, 0, 0, &ready) != CURLM_OK || ready == 0) break;
  }

  // Stall check of our own: curl's low-speed limit only counts whole seconds.
  auto now = Clock::now();
  // Collected first, because Finish erases from Running() and would upset a loop over it.
  std::vector<Impl*> stalled;
  for (Impl* m : Running()) {
    float limit = m->owner->stallTimeout_;
    if (limit > 0 && now - m->lastActivity > std::chrono::duration<float>(limit)) stalled.push_back(m);
  }
  for (Impl* m : stalled) {
    char text[96];
    std::snprintf(text, sizeof text, "no data received for %.1f seconds", m->owner->stallTimeout_);
    m->Finish(Result::Timeout, text);
  }
}

}  // namespace hl
