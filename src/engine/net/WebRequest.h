#pragma once
// HTTP requests on libcurl's multi interface, driven by the frame loop on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hl {

class WebRequest {
 public:
  enum class Method { Get, Post };
  enum class Result { InProgress, Success, ConnectionError, ProtocolError, Timeout, FileError };

  // A form in insertion order; URL-encoded as UTF-8.
  using Form = std::vector<std::pair<std::string, std::string>>;

  static std::shared_ptr<WebRequest> Get(const std::string& url);
  static std::shared_ptr<WebRequest> Post(const std::string& url, const Form& form);
  ~WebRequest();

  void SetHeader(const std::string& name, const std::string& value);  // kept in the order set
  // Streams the body into a file instead of memory, through a receive buffer of this many bytes.
  void DownloadToFile(const std::string& path, long bufferSize = 256 * 1024);
  void SetConnectTimeout(float seconds);   // 0: none
  void SetStallTimeout(float seconds);     // no byte for this long: Timeout. 0: none
  void Send();                             // non-blocking
  void Abort();

  bool IsDone() const { return result_ != Result::InProgress; }
  Result GetResult() const { return result_; }
  long ResponseCode() const { return responseCode_; }
  const std::string& Text() const { return body_; }
  const std::string& Error() const { return error_; }
  uint64_t DownloadedBytes() const { return downloaded_; }
  int64_t ExpectedBytes() const { return expected_; }  // -1 when unknown
  const std::string& Url() const { return url_; }
  Method GetMethod() const { return method_; }
  const Form& GetForm() const { return form_; }
  const std::vector<std::pair<std::string, std::string>>& Headers() const { return headers_; }

  // Drives every request in flight. waitMs > 0: waits up to that long for network activity first.
  static void PollAll(int waitMs);
  static int InFlight();
  // Defaults for requests created afterwards (tests shorten them).
  static void SetDefaultTimeouts(float connectSeconds, float stallSeconds);

  struct Impl;

 private:
  WebRequest() = default;
  friend struct Impl;
  std::unique_ptr<Impl> impl_;
  Method method_ = Method::Get;
  std::string url_;
  Form form_;
  std::vector<std::pair<std::string, std::string>> headers_;
  std::string body_, error_, filePath_;
  long bufferSize_ = 256 * 1024;
  float connectTimeout_ = 0, stallTimeout_ = 0;
  Result result_ = Result::InProgress;
  long responseCode_ = 0;
  uint64_t downloaded_ = 0;
  int64_t expected_ = -1;
  bool sent_ = false;
};

}  // namespace hl
