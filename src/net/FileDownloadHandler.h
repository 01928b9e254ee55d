#pragma once
// Receives one content file: the request streams it into a temporary file through its receive
// buffer, and only a complete download is moved over the file it replaces, so a failed or cut
// download never leaves a partial file where the earlier version was.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/net/WebRequest.h"

namespace hl {

class FileDownloadHandler {
 public:
  static constexpr long kReceiveBufferBytes = 262144;  // 256 KiB

  // `path` is where the file belongs; `tempPath` where it is written until it is complete.
  FileDownloadHandler(std::string path, std::string tempPath);
  ~FileDownloadHandler();  // removes a temporary file that was neither committed nor discarded
  FileDownloadHandler(const FileDownloadHandler&) = delete;
  FileDownloadHandler& operator=(const FileDownloadHandler&) = delete;

  // Points `request` at the temporary file (creating its folder); false when the folder cannot be made.
  bool Attach(const std::shared_ptr<WebRequest>& request);

  uint64_t offset() const;  // bytes written so far
  int64_t length() const;   // the size the server announced, 0 when none
  float GetProgress() const { return length() > 0 ? static_cast<float>(offset()) / length() : 0.f; }

  // The download is complete: move it over `path`. False (and the temporary file removed) when the
  // move fails.
  bool Commit();
  // The download failed: remove the temporary file; the file at `path` stays as it was.
  void Discard();

  const std::string& Path() const { return path_; }
  const std::string& TempPath() const { return tempPath_; }

 private:
  std::string path_, tempPath_;
  std::shared_ptr<WebRequest> request_;
  bool settled_ = false;
};

}  // namespace hl
