/*
 * Keeps account records behind one replaceable service, either as enciphered files or in a map.
 * Both services need a successful SignIn before Save or Load, and both report the result, failures
 * included, through the given callback before the call returns. In the folder service a record
 * becomes JSON, then cipher text, then encoded file bytes, and Load undoes these steps in reverse.
 */
#include "title/settings/AccountBackup.h"

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "core/AppManager.h"
#include "core/JsonFields.h"
#include "core/SaveFile.h"
#include "engine/Platform.h"

namespace hl {

namespace {

// A static inside the function is built on first use, so the service does not depend on the
// initialization order of other globals.
std::unique_ptr<AccountBackup>& Installed() {
  static std::unique_ptr<AccountBackup> service;
  return service;
}

}  // namespace

AccountBackup& AccountBackup::Current() {
  auto& service = Installed();
  if (!service) service = std::make_unique<FolderAccountBackup>();
  return *service;
}

// The previous service is destroyed together with its sign-in state, so a reference taken from
// Current earlier must not be used afterwards.
void AccountBackup::Install(std::unique_ptr<AccountBackup> service) { Installed() = std::move(service); }

// --- FolderAccountBackup ---

FolderAccountBackup::FolderAccountBackup(std::string folder) : folder_(std::move(folder)) {}

std::string FolderAccountBackup::Folder() const {
  if (!folder_.empty()) return folder_;
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("HEARTLINE_ACCOUNT_DIR"); env && *env) return env;
  // Trailing slashes go first, so "/u/data/" gives "/u/data-account". With the slash kept, the
  // result would be a folder inside the data folder.
  std::string data = Platform::PersistentDataPath();
  while (data.size() > 1 && data.back() == '/') data.pop_back();
  return data + "-account";
}

bool FolderAccountBackup::IsSafePlayerId(const std::string& playerId) {
  if (playerId.empty() || playerId.size() > 64) return false;
  // The ranges are spelled out so that the locale has no say: "A1" passes, while "a-1" and "../a"
  // do not.
  for (unsigned char c : playerId)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

void FolderAccountBackup::SignIn(Done done) {
  signedIn_ = true;
  if (done) done(true);
}

void FolderAccountBackup::Save(const Record& record, Done done) {
  bool ok = false;
  if (signedIn_ && IsSafePlayerId(record.player_id) && !record.social_id.empty()) {
    OrderedJson j;
    j["player_id"] = record.player_id;
    j["social_id"] = record.social_id;
    j["saved_at"] = record.saved_at;
    std::string iv, base64;
    // With an error code the folder calls do not throw; a folder that could not be made shows up
    // as a failed write below.
    std::error_code ec;
    std::filesystem::create_directories(Folder(), ec);
    // Only this user may read the account's storage.
    std::filesystem::permissions(Folder(), std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                 ec);
    ok = AppManager::EncryptAesBase64(j.dump(), iv, base64) &&
         SaveFile::WriteAtomically(Folder() + "/backup-" + record.player_id + ".bytes", SaveFile::Encode(iv, base64));
  }
  if (done) done(ok);
}

void FolderAccountBackup::Load(const std::string& playerId, Loaded done) {
  std::optional<Record> found;
  std::string bytes, iv, base64, text;
  // The chain stops at the first failure, so the ID is checked before it becomes part of a path.
  if (signedIn_ && IsSafePlayerId(playerId) &&
      SaveFile::ReadAll(Folder() + "/backup-" + playerId + ".bytes", bytes) &&
      SaveFile::Decode(bytes, iv, base64) && AppManager::DecryptAesBase64(base64, iv, text)) {
    // Broken JSON yields a discarded value instead of an exception. The record then stays empty,
    // fails the test below and is reported as none.
    Json j = Json::parse(text, nullptr, false);
    Record r;
    if (j.is_object()) {
      ReadField(j, "player_id", r.player_id);
      ReadField(j, "social_id", r.social_id);
      ReadField(j, "saved_at", r.saved_at);
    }
    // A file renamed to another player's name must not hand over its account.
    if (r.player_id == playerId && !r.social_id.empty()) found = r;
  }
  if (done) done(found);
}

// --- MemoryAccountBackup ---

void MemoryAccountBackup::SignIn(Done done) {
  ++signIns;
  // A failed sign-in also ends an earlier one.
  signedIn_ = signInSucceeds;
  if (done) done(signedIn_);
}

void MemoryAccountBackup::Save(const Record& record, Done done) {
  // This service is more lenient than the folder one: it accepts an empty social_id and any
  // characters in the ID.
  bool ok = signedIn_ && saveSucceeds && !record.player_id.empty();
  if (ok) records[record.player_id] = record;
  if (done) done(ok);
}

void MemoryAccountBackup::Load(const std::string& playerId, Loaded done) {
  std::optional<Record> found;
  if (signedIn_)
    if (auto it = records.find(playerId); it != records.end()) found = it->second;
  if (done) done(found);
}

}  // namespace hl
