#pragma once
// The first object of the application, alive for the whole process: build settings, the save record
// and its enciphered file, text lookup, the picture cache and sound loading, app and device facts,
// the support mail, and the reminders scheduled when the application goes to the background.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/BuildSettings.h"
#include "core/ReadPages.h"
#include "core/SaveData.h"
#include "core/SingletonManager.h"
#include "core/SpriteCache.h"
#include "core/TypeName.h"
#include "engine/Component.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Texture.h"

namespace hl {

class AppManager : public Behaviour, public SingletonManager<AppManager> {
 public:
  // --- build settings (see BuildSettings.h) ---
  // A debug build (HL_DEBUG_BUILD=ON when configuring: the test builds) shows diagnostics to the
  // player (server URL, player id, device in error alerts). Off in the game players build.
  static const bool isDebug;
  static constexpr const char* debugVer = BuildSettings::debugVer;
  static constexpr const char* debugBuildver = BuildSettings::debugBuildver;
  static constexpr const char* URL_DEVELOP = BuildSettings::URL_DEVELOP;
  static constexpr const char* URL_PRODUCTION = BuildSettings::URL_PRODUCTION;
  static constexpr const char* URL_STORE_ANDROID = BuildSettings::URL_STORE_ANDROID;
  static constexpr const char* URL_STORE_IOS = BuildSettings::URL_STORE_IOS;
  static constexpr const char* BASIC_USER = BuildSettings::BASIC_USER;
  static constexpr const char* BASIC_PASS = BuildSettings::BASIC_PASS;
  static constexpr const char* CONTACT_ADDRESS = BuildSettings::CONTACT_ADDRESS;
  static constexpr const char* NEW_LINE_STRING = BuildSettings::NEW_LINE_STRING;
  static constexpr const char* PUBLIC_KEY = BuildSettings::PUBLIC_KEY;
  static constexpr int32_t EncryptPasswordCount = BuildSettings::EncryptPasswordCount;
  static constexpr const char* PasswordChars = BuildSettings::PasswordChars;

  // --- state ---
  bool isInit = false;
  // persistent data folder + "/savedata.bytes" and + "/DownloadResource"; set by Init.
  inline static std::string SAVEDATA_PATH;
  inline static std::string SAVE_FILE_PATH;
  // The one current save record; read and changed in place, written by DataSave.
  inline static SaveData saveData;
  // The pages this account has read (ReadPages::kFileName beside the save file), written with the save.
  inline static ReadPages readPages;
  // Where the last damaged save file was moved to ("" when none was found).
  inline static std::string lastDamagedSavePath;
  inline static bool savePending_ = false;
  inline static double lastSaveTime_ = -1e9;
  // The player was told the saves fail; cleared by the next save that works.
  inline static bool saveFailureTold_ = false;
  static void NoteSaveFailure(int error);
  SpriteCache cachedDatas;

  // When the tickets are full again (Unix seconds, 0 when unknown): the home screen points this at its
  // cached player record; until then no tickets-full reminder is scheduled.
  inline static std::function<int64_t()> ticketRecoverTime;

  // Creation step: registers itself (no duplicate check) and starts up.
  void Awake() override;
  void OnDestroy() override;

  // Start-up; runs once, later calls return at once.
  void Init();
  // Writes saveData to SAVEDATA_PATH (atomically); true when the file exists afterwards.
  static bool DataSave();
  // The bytes DataSave writes (a fresh IV each time); false when the record cannot be enciphered.
  static bool MakeSaveBytes(std::string& bytes);
  // A save while the scenario races ahead (skip, auto play, a jump): written at once when the last
  // write is at least kCoalesceSeconds of real time old, else kept pending for the next write, the
  // next FlushDataSaveIfDue past that time, or FlushDataSave. A kill can lose at most that much time
  // of racing.
  static bool DataSaveSoon();
  // Writes a pending save now (a scene change, the application going to the background, quitting);
  // true when nothing was pending or the write succeeded.
  static bool FlushDataSave();
  // Writes a pending save once its time has come (called every frame by the screen that coalesces).
  static void FlushDataSaveIfDue();
  static bool IsDataSavePending() { return savePending_; }
  static constexpr double kCoalesceSeconds = 0.25;
  // Real seconds for the coalescing (a steady clock unless a test sets its own).
  inline static std::function<double()> saveClock;
  // Reads SAVEDATA_PATH; a fresh record when there is none. A file that cannot be read, deciphered or
  // parsed is moved aside (lastDamagedSavePath) and a fresh record is answered.
  static SaveData DataLoad();

  // --- the account ---
  // Puts another account in place of this device's one (a takeover or a restore). Everything local
  // that belongs to an account goes with the old one: the scenario in progress (position, backlog,
  // flags, choices), the lesson room, the scheduled reminders; what belongs to the device stays (terms
  // accepted, downloaded content, sound and reading settings, tutorials seen, store purchases not yet
  // handed over). Runs the AccountSwitched hooks for what other layers hold in memory, then saves;
  // answers whether the save succeeded. `kept`: the new account has a way back (a backup remains).
  static bool SwitchAccount(const std::string& socialId, const std::string& playerId, bool kept);
  // Whether replacing this device's account now would lose it: it exists and has neither a transfer
  // code nor a backup.
  static bool AccountWouldBeLost();
  // Called after every SwitchAccount: the layers above clear what they keep of the old account.
  static std::vector<std::function<void()>>& AccountSwitched();

  // --- server, app and device ---
  static std::string GetURL();
  // Replaces the development server's base URL (the --server option); a missing "/" is added.
  static void SetServerURL(const std::string& url);
  static std::string GetAppVersion();
  static std::string GetBuildNumber();
  static std::string GetDeviceName();
  static std::string GetPlatformCode() { return "1"; }

  // Opens the mail program with a support mail that names the player's public id.
  static void OpenInquiryMail();
  static std::string InquiryMailURL();
  // Percent-encodes every UTF-8 byte except letters, digits and "-._~".
  static std::string EscapeUriData(const std::string& text);

  // --- save-file cipher ---
  // The key in use: the one set by SetEncryptKey, else the build setting (HL_SAVE_KEY when
  // configuring). The environment has no say.
  static std::string EncryptKey();
  // Sets the key (32 ASCII characters; "" goes back to the build setting); false and
  // unchanged for anything else.
  static bool SetEncryptKey(const std::string& key);
  static bool EncryptAesBase64(const std::string& json, std::string& iv, std::string& base64);
  static bool DecryptAesBase64(const std::string& base64, const std::string& iv, std::string& json);
  static bool EncryptAes(const std::string& src, std::string& iv, std::string& dst);
  static bool DecryptAes(const std::string& src, const std::string& iv, std::string& dst);
  static std::string CreatePassword(int32_t count);

  // --- texts and the resource table ---
  static std::string GetLocalizeText(const std::string& key);
  // Merges the built-in "LocalResource" table into saveData.downloadDatas (a built-in entry replaces a
  // saved one only when it is newer) and saves.
  static void InitLocalResource();

  // --- pictures and sounds ---
  using SpriteCallback = std::function<void(std::shared_ptr<Sprite>)>;
  using AudioCallback = std::function<void(std::shared_ptr<AudioClip>)>;

  // Loads a picture by file name for `owner`, whose class name is the owner key: call it with `this`
  // from the screen, popup or item (a lambda inside it counts as the same class). The callback gets
  // the picture (or null) on the next frame at the earliest; it is not called once an owner that is
  // an engine object has been destroyed. A name with no downloadDatas entry calls back null at once.
  template <class Owner>
    requires std::is_class_v<Owner>
  void LoadSprite(const Owner* owner, SpriteCallback callback, const std::string& filename, int borderL = 0,
                  int borderB = 0, int borderR = 0, int borderT = 0, int pixelPerUnit = 100) {
    std::weak_ptr<char> life;
    bool guarded = false;
    if constexpr (std::is_base_of_v<Object, Owner>) {
      if (owner) {
        life = owner->LifeToken();
        guarded = true;
      }
    }
    LoadSpriteFor(hl::TypeName<Owner>(), life, guarded, std::move(callback), filename, borderL, borderB, borderR,
                  borderT, pixelPerUnit);
  }
  // The same with an explicit owner key and no lifetime guard.
  void LoadSprite(const std::string& key, SpriteCallback callback, const std::string& filename, int borderL = 0,
                  int borderB = 0, int borderR = 0, int borderT = 0, int pixelPerUnit = 100) {
    LoadSpriteFor(key, {}, false, std::move(callback), filename, borderL, borderB, borderR, borderT, pixelPerUnit);
  }

  // Releases what the owner's class holds.
  template <class Owner>
    requires std::is_class_v<Owner>
  void DestroySprite(const Owner* /*owner*/) {
    DestroySprite(hl::TypeName<Owner>());
  }
  void DestroySprite(const std::string& key);
  void DestroySpriteByName(const std::string& name);
  // Deletes a downloaded file, drops its picture and its downloadDatas entry, and saves.
  void DeleteFile(const ResourceData& resourceData);
  // Loads "MainContent/" + filename at once; an empty name does nothing (no callback).
  static void LoadAudioClip(const std::string& filename, AudioCallback callback);

  // --- application events ---
  // The application went to the background (or came back), and gained (or lost) the focus. The core
  // passes them on to the subsystems that care (the reminders schedule on pause and clear on focus),
  // which subscribe to the listener lists.
  static void OnApplicationPause(bool paused);
  static void OnApplicationFocus(bool focused);
  static std::vector<std::function<void(bool paused)>>& PauseListeners();
  // Raised with the cause (the system's words) when a save fails after saves worked, so the player
  // can be told; the screens' layer subscribes.
  static std::vector<std::function<void(const std::string& cause)>>& SaveFailedListeners();
  // While one lives, a failed save raises no notice: its caller tells the player itself.
  struct QuietSaveFailures {
    QuietSaveFailures() { ++quietSaveFailures_; }
    ~QuietSaveFailures() { --quietSaveFailures_; }
    QuietSaveFailures(const QuietSaveFailures&) = delete;
    QuietSaveFailures& operator=(const QuietSaveFailures&) = delete;
  };
  inline static int quietSaveFailures_ = 0;
  static std::vector<std::function<void(bool focused)>>& FocusListeners();

  const char* TypeName() const override { return "AppManager"; }

 private:
  void LoadSpriteFor(const std::string& key, std::weak_ptr<char> ownerLife, bool guarded, SpriteCallback callback,
                     const std::string& filename, int borderL, int borderB, int borderR, int borderT,
                     int pixelPerUnit);
  static Routine DeliverSprite(SpriteCallback callback, std::shared_ptr<Sprite> sprite, std::weak_ptr<char> ownerLife,
                               bool guarded);
};

}  // namespace hl
