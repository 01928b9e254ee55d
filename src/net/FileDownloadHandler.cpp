/*
 * Streams a request into a temporary file and then settles it once the outcome is known: Commit
 * renames it over the target, Discard deletes it.
 */
#include "net/FileDownloadHandler.h"

#include <filesystem>
#include <system_error>

namespace hl {

namespace fs = std::filesystem;

FileDownloadHandler::FileDownloadHandler(std::string path, std::string tempPath)
    : path_(std::move(path)), tempPath_(std::move(tempPath)) {}

FileDownloadHandler::~FileDownloadHandler() {
  // request_ is set only after Attach has made the folder, so a handler that never attached
  // removes nothing.
  if (!settled_ && request_) Discard();
}

bool FileDownloadHandler::Attach(const std::shared_ptr<WebRequest>& request) {
  std::error_code ec;
  fs::create_directories(fs::path(tempPath_).parent_path(), ec);
  if (ec) return false;
  request_ = request;
  request_->DownloadToFile(tempPath_, kReceiveBufferBytes);
  return true;
}

uint64_t FileDownloadHandler::offset() const { return request_ ? request_->DownloadedBytes() : 0; }

int64_t FileDownloadHandler::length() const {
  return request_ && request_->ExpectedBytes() > 0 ? request_->ExpectedBytes() : 0;
}

bool FileDownloadHandler::Commit() {
  settled_ = true;
  std::error_code ec;
  // A failure here is not tested separately: rename overwrites ec and fails itself if the folder
  // is missing.
  fs::create_directories(fs::path(path_).parent_path(), ec);
  fs::rename(tempPath_, path_, ec);  // replaces the old file in one step
  if (ec) {
    fs::remove(tempPath_, ec);
    return false;
  }
  return true;
}

void FileDownloadHandler::Discard() {
  settled_ = true;
  std::error_code ec;
  fs::remove(tempPath_, ec);
}

}  // namespace hl
