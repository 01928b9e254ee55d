#pragma once
// The backup of the account behind the backup menu: the player signs in to a platform account and
// the game keeps the device's identity (social_id and player_id) in that account's storage; on
// another device, after signing in to the same account, the identity of a player ID is read back.
// The platform's sign-in service sits behind this interface. The desktop build keeps the account's
// storage in a folder of its own beside the game's data folder; tests install MemoryAccountBackup.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace hl {

class AccountBackup {
 public:
  struct Record {
    std::string player_id;
    std::string social_id;
    int64_t saved_at = 0;  // Unix seconds
  };
  using Done = std::function<void(bool ok)>;
  using Loaded = std::function<void(std::optional<Record> record)>;

  virtual ~AccountBackup() = default;
  // Signs in (or confirms the sign-in); `done` runs on the main thread, possibly at once.
  virtual void SignIn(Done done) = 0;
  virtual bool IsSignedIn() const = 0;
  // Keeps the record under its player_id, replacing an earlier one. Fails when not signed in.
  virtual void Save(const Record& record, Done done) = 0;
  // The record kept under `playerId`, or none (not signed in, never saved, unreadable).
  virtual void Load(const std::string& playerId, Loaded done) = 0;

  // The service in use (the desktop folder unless a test installed another).
  static AccountBackup& Current();
  // Replaces the service; null goes back to the desktop folder.
  static void Install(std::unique_ptr<AccountBackup> service);
};

// The desktop's account storage: $HEARTLINE_ACCOUNT_DIR, else the game's data folder + "-account".
// Signing in always succeeds. Each record is one file, enciphered like the save file, so the
// credential is not lying about in plain text.
class FolderAccountBackup : public AccountBackup {
 public:
  explicit FolderAccountBackup(std::string folder = "");
  void SignIn(Done done) override;
  bool IsSignedIn() const override { return signedIn_; }
  void Save(const Record& record, Done done) override;
  void Load(const std::string& playerId, Loaded done) override;
  // The folder in use (resolved on first use).
  std::string Folder() const;
  // Player ids are digits and letters only, so a typed id can never name a file elsewhere.
  static bool IsSafePlayerId(const std::string& playerId);

 private:
  std::string folder_;
  bool signedIn_ = false;
};

// Kept in memory; a test decides whether signing in and saving succeed.
class MemoryAccountBackup : public AccountBackup {
 public:
  bool signInSucceeds = true;
  bool saveSucceeds = true;
  int signIns = 0;
  std::map<std::string, Record> records;

  void SignIn(Done done) override;
  bool IsSignedIn() const override { return signedIn_; }
  void Save(const Record& record, Done done) override;
  void Load(const std::string& playerId, Loaded done) override;

 private:
  bool signedIn_ = false;
};

}  // namespace hl
