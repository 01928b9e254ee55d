#include "core/AppManager.h"

#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/Cipher.h"
#include "core/DateTime.h"
#include "core/Debug.h"
#include "core/ExtensionDateTime.h"
#include "core/Localize.h"
#include "core/SaveDataWriter.h"
#include "core/SaveFile.h"
#include "core/SaveStream.h"
#include "engine/Platform.h"

#ifndef HL_IS_DEBUG
#define HL_IS_DEBUG false
#endif

namespace hl {

const bool AppManager::isDebug = HL_IS_DEBUG;

namespace {

std::string& DevelopURL() {
  static std::string url = BuildSettings::URL_DEVELOP;
  return url;
}

// The --server option: the base URL for this run, whichever build this is.
std::string& OverrideURL() {
  static std::string url;
  return url;
}

bool IsKeyText(const std::string& key) {
  if (key.size() != Cipher::kKeyBytes) return false;
  for (unsigned char c : key)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

// A key set by the program itself (SetEncryptKey, for tests and tools) wins over the build's.
std::string& KeyOverride() {
  static std::string key;
  return key;
}

// Names in the resource tables are plain file names; anything that could reach outside the
// download folder is not a file of ours.
bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

const ResourceData* FindDownloadData(const std::string& name) {
  for (const auto& r : AppManager::saveData.downloadDatas)
    if (r.name == name) return &r;
  return nullptr;
}

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
    s.replace(pos, from.size(), to);
}

}  // namespace

// --- life ---

void AppManager::Awake() {
  RegisterSelf();
  static bool eventsHooked = false;
  if (!eventsHooked) {
    eventsHooked = true;
    Platform::OnPause().push_back([](bool paused) {
      if (InstanceIfExists()) OnApplicationPause(paused);
    });
    Platform::OnFocus().push_back([](bool focused) {
      if (InstanceIfExists()) OnApplicationFocus(focused);
    });
    // Nothing pending is left behind when the process ends.
    Platform::OnQuit().push_back([] { FlushDataSave(); });
  }
  Init();
}

void AppManager::OnDestroy() {
  FlushDataSave();
  cachedDatas.Clear();
}

void AppManager::Init() {
  if (isInit) return;
  isInit = true;
  const std::string& folder = Platform::PersistentDataPath();
  SAVEDATA_PATH = folder + "/savedata.bytes";
  SAVE_FILE_PATH = folder + "/DownloadResource";
  SaveFile::RemoveStaleTemporaries(SAVEDATA_PATH);
  saveData = DataLoad();
  const std::string readPagesPath = folder + "/" + ReadPages::kFileName;
  SaveFile::RemoveStaleTemporaries(readPagesPath);
  readPages.Load(readPagesPath, saveData.player_id);
  InitLocalResource();
}

// --- save file ---

namespace {
double SaveClockNow() {
  if (AppManager::saveClock) return AppManager::saveClock();
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

namespace {
// The record's text is written by concatenation, reusing the texts of unchanged list elements.
SaveDataWriter& RecordWriter() {
  static SaveDataWriter writer;
  return writer;
}
}  // namespace

bool AppManager::DataSave() {
  savePending_ = false;
  lastSaveTime_ = SaveClockNow();
  if (SAVEDATA_PATH.empty()) return false;
  readPages.Flush(saveData.player_id);  // its own file: a failure there does not fail the save
  // Kept between saves: a long record is not allocated and paged in again each time.
  static std::string bytes;
  // Enciphered, encoded and written at once, the encoding and the disk working beside the cipher;
  // made first and written after only where no helper thread can start.
  const std::string& json = RecordWriter().Write(saveData);
  SaveStreamResult streamed = WriteSaveStreamed(SAVEDATA_PATH, json, EncryptKey(), CreatePassword(EncryptPasswordCount), bytes);
  bool written = streamed == SaveStreamResult::written;
  if (streamed == SaveStreamResult::unavailable) {
    if (!MakeSaveBytes(bytes)) return false;
    written = SaveFile::WriteAtomically(SAVEDATA_PATH, bytes);
  }
  if (!written) {
    NoteSaveFailure(SaveFile::LastWriteError());
    return false;
  }
  saveFailureTold_ = false;  // a later failure is news again
  return SaveFile::Exists(SAVEDATA_PATH);
}

void AppManager::NoteSaveFailure(int error) {
  // The player hears of it once per run of failures, with the cause; every later save tries again,
  // and the file already on disk is never touched by a failed write.
  if (saveFailureTold_ || quietSaveFailures_ > 0) return;
  saveFailureTold_ = true;
  std::string cause = std::strerror(error != 0 ? error : EIO);
  for (auto& listener : SaveFailedListeners()) listener(cause);
}

std::vector<std::function<void(const std::string&)>>& AppManager::SaveFailedListeners() {
  static std::vector<std::function<void(const std::string&)>> listeners;
  return listeners;
}

bool AppManager::MakeSaveBytes(std::string& bytes) {
  // The record's text is written by concatenation, reusing the texts of unchanged list elements, and
  // enciphered and encoded straight into the file's bytes (the layout of SaveFile::Encode).
  const std::string& json = RecordWriter().Write(saveData);
  const std::string iv = CreatePassword(EncryptPasswordCount);
  auto putInt32 = [&](size_t n) {
    auto u = static_cast<uint32_t>(n);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
  };
  bytes.clear();
  putInt32(iv.size());
  bytes += iv;
  putInt32(Cipher::EncryptedBase64Size(json.size()));
  return Cipher::AppendEncryptedBase64(json, EncryptKey(), iv, bytes);
}

bool AppManager::DataSaveSoon() {
  if (SaveClockNow() - lastSaveTime_ >= kCoalesceSeconds) return DataSave();
  savePending_ = true;
  return true;
}

bool AppManager::FlushDataSave() {
  if (savePending_) return DataSave();
  // Pages read in a replay, which saves nothing else, are kept too.
  if (readPages.HasUnwritten()) readPages.Flush(saveData.player_id);
  return true;
}

void AppManager::FlushDataSaveIfDue() {
  if (savePending_ && SaveClockNow() - lastSaveTime_ >= kCoalesceSeconds) DataSave();
}

SaveData AppManager::DataLoad() {
  if (!SaveFile::Exists(SAVEDATA_PATH)) return SaveData{};
  std::string bytes, iv, base64, json;
  SaveData loaded;
  if (SaveFile::ReadAll(SAVEDATA_PATH, bytes) && SaveFile::Decode(bytes, iv, base64) &&
      DecryptAesBase64(base64, iv, json) && SaveData::FromJsonText(json, loaded))
    return loaded;
  // Unreadable: keep it for a rescue instead of letting the next save overwrite the account.
  lastDamagedSavePath = SaveFile::KeepAside(SAVEDATA_PATH);
  Debug::LogWarning("savedata.bytes could not be read; moved to " + lastDamagedSavePath);
  return SaveData{};
}

// --- the account ---

bool AppManager::SwitchAccount(const std::string& socialId, const std::string& playerId, bool kept) {
  const SaveData& old = saveData;
  SaveData next;
  // The device's own: what the player chose and what is on disk here.
  next.is_first_time = old.is_first_time;
  next.is_first_mypage = old.is_first_mypage;
  next.is_first_flowchart = old.is_first_flowchart;
  next.is_first_achieve = old.is_first_achieve;
  next.is_first_album = old.is_first_album;
  next.is_first_lesson = old.is_first_lesson;
  next.is_first_exchanges = old.is_first_exchanges;
  next.is_first_errand = old.is_first_errand;
  next.is_first_selectRoute = old.is_first_selectRoute;
  next.urlDatas = old.urlDatas;
  next.downloadBaseUrl = old.downloadBaseUrl;
  next.downloadDatas = old.downloadDatas;
  next.downloadedTypes = old.downloadedTypes;
  next.bgm_volume = old.bgm_volume;
  next.voice_volume = old.voice_volume;
  next.se_volume = old.se_volume;
  next.is_scenario_auto = old.is_scenario_auto;
  next.is_scenario_skip = old.is_scenario_skip;
  next.is_push_notification = old.is_push_notification;
  next.is_text_show_at_once = old.is_text_show_at_once;
  next.text_speed = old.text_speed;
  next.auto_wait_sec = old.auto_wait_sec;
  next.is_auto_wait_voice = old.is_auto_wait_voice;
  next.is_skip_read_only = old.is_skip_read_only;
  next.is_self_voicing = old.is_self_voicing;  // a player who listens to the game keeps hearing it
  // A store purchase not yet handed to the server was paid with the store account of this device:
  // it is never dropped, whichever game account receives it.
  next.paymentBuyData = old.paymentBuyData;
  next.paymentRestoreDatas = old.paymentRestoreDatas;
  next.restoredProductIds = old.restoredProductIds;
  // The new account's own.
  next.social_id = socialId;
  next.player_id = playerId;
  next.is_account_kept = kept;
  saveData = std::move(next);
  readPages.Reset(playerId);  // the old account's read pages go with it, as its backlog does
  for (const std::function<void()>& hook : AccountSwitched())
    if (hook) hook();
  return DataSave();
}

bool AppManager::AccountWouldBeLost() { return !saveData.social_id.empty() && !saveData.is_account_kept; }

std::vector<std::function<void()>>& AppManager::AccountSwitched() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

// --- server, app and device ---

std::string AppManager::GetURL() {
  if (!OverrideURL().empty()) return OverrideURL();
  return isDebug ? DevelopURL() : std::string(URL_PRODUCTION);
}

void AppManager::SetServerURL(const std::string& url) {
  OverrideURL() = url;
  if (!url.empty() && url.back() != '/') OverrideURL() += '/';
}

std::string AppManager::GetAppVersion() { return isDebug ? debugVer : BuildSettings::releaseVer; }

std::string AppManager::GetBuildNumber() { return isDebug ? debugBuildver : BuildSettings::releaseBuildver; }

std::string AppManager::GetDeviceName() { return Platform::DeviceModel(); }

std::string AppManager::EscapeUriData(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string AppManager::InquiryMailURL() {
  std::string subject = GetLocalizeText("inquiry_title");
  std::string body = GetLocalizeText("inquiry_body");
  // The public id, not the social id: the social id is the account's credential and must not
  // travel in a mail.
  ReplaceAll(body, "{data1}", saveData.player_id);
  return std::string("mailto:") + CONTACT_ADDRESS + "?subject=" + EscapeUriData(subject) +
         "&body=" + EscapeUriData(body);
}

void AppManager::OpenInquiryMail() { Platform::OpenURL(InquiryMailURL()); }

// --- cipher ---

std::string AppManager::EncryptKey() {
  // Nothing at run time chooses the key: a key read from the environment would make every save
  // written without it (and the reverse) look damaged.
  if (!KeyOverride().empty()) return KeyOverride();
  return BuildSettings::EncryptKey;
}

bool AppManager::SetEncryptKey(const std::string& key) {
  if (!key.empty() && !IsKeyText(key)) return false;
  KeyOverride() = key;
  return true;
}

bool AppManager::EncryptAesBase64(const std::string& json, std::string& iv, std::string& base64) {
  return Cipher::EncryptAesBase64(json, EncryptKey(), iv, base64);
}

bool AppManager::DecryptAesBase64(const std::string& base64, const std::string& iv, std::string& json) {
  return Cipher::DecryptAesBase64(base64, iv, EncryptKey(), json);
}

bool AppManager::EncryptAes(const std::string& src, std::string& iv, std::string& dst) {
  return Cipher::EncryptAes(src, EncryptKey(), iv, dst);
}

bool AppManager::DecryptAes(const std::string& src, const std::string& iv, std::string& dst) {
  return Cipher::DecryptAes(src, iv, EncryptKey(), dst);
}

std::string AppManager::CreatePassword(int32_t count) { return Cipher::CreatePassword(count); }

// --- texts and resources ---

std::string AppManager::GetLocalizeText(const std::string& key) { return Localize::GetText(key); }

void AppManager::InitLocalResource() {
  if (!SAVE_FILE_PATH.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(SAVE_FILE_PATH, ec);
  }
  ResourceDataSet builtIn;
  std::string text;
  Json j;
  if (Platform::ReadTextAsset("LocalResource", text) && (j = ParseJson(text)).is_object()) FromJson(j, builtIn);
  else Debug::LogError("LocalResource could not be read");

  auto& saved = saveData.downloadDatas;
  for (const ResourceData& l : builtIn.list) {
    auto s = saved.begin();
    while (s != saved.end() && s->name != l.name) ++s;
    if (s != saved.end()) {
      if (s->version >= l.version) continue;
      saved.erase(s);
    }
    saved.push_back(l);
  }
  DataSave();
}

// --- pictures and sounds ---

void AppManager::LoadSpriteFor(const std::string& key, std::weak_ptr<char> ownerLife, bool guarded,
                               SpriteCallback callback, const std::string& filename, int borderL, int borderB,
                               int borderR, int borderT, int pixelPerUnit) {
  const ResourceData* entry = IsPlainFileName(filename) ? FindDownloadData(filename) : nullptr;
  if (!entry) {
    if (callback) callback(nullptr);
    return;
  }
  // Look up, read and cache in this step, so a second load of the same file finds the entry.
  std::shared_ptr<Sprite> sprite = cachedDatas.Acquire(filename, key);
  if (!sprite) {
    std::string path = entry->is_download ? SAVE_FILE_PATH + "/" + filename
                                          : Platform::ContentFile("MainContent/" + filename);
    std::string bytes;
    if (!path.empty() && SaveFile::ReadAll(path, bytes)) {
      sprite = SpriteCache::MakeSprite(bytes, filename, borderL, borderB, borderR, borderT, pixelPerUnit);
      if (sprite) cachedDatas.Add(filename, sprite, key);
    }
  }
  StartRoutine(DeliverSprite(std::move(callback), std::move(sprite), std::move(ownerLife), guarded));
}

Routine AppManager::DeliverSprite(SpriteCallback callback, std::shared_ptr<Sprite> sprite,
                                  std::weak_ptr<char> ownerLife, bool guarded) {
  co_await NextFrame();
  if (guarded && ownerLife.expired()) co_return;
  if (callback) callback(sprite);
}

void AppManager::DestroySprite(const std::string& key) { cachedDatas.DestroyByKey(key); }

void AppManager::DestroySpriteByName(const std::string& name) { cachedDatas.DestroyByName(name); }

void AppManager::DeleteFile(const ResourceData& resourceData) {
  const std::string name = resourceData.name;  // the argument may be an element of downloadDatas
  if (IsPlainFileName(name)) {
    std::error_code ec;
    std::filesystem::remove(SAVE_FILE_PATH + "/" + name, ec);
  }
  DestroySpriteByName(name);
  auto& list = saveData.downloadDatas;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->name == name) {
      list.erase(it);
      break;
    }
  }
  DataSave();
}

void AppManager::LoadAudioClip(const std::string& filename, AudioCallback callback) {
  if (filename.empty()) return;
  std::shared_ptr<AudioClip> clip;
  if (IsPlainFileName(filename)) {
    std::string path = Platform::ContentFile("MainContent/" + filename);
    if (path.empty()) {
      // Sounds are named by the stem; the file beside it may be in another format.
      auto dot = filename.find_last_of('.');
      std::string stem = filename.substr(0, dot);
      for (const char* ext : {".ogg", ".wav"}) {
        path = Platform::ContentFile("MainContent/" + stem + ext);
        if (!path.empty()) break;
      }
    }
    if (!path.empty()) clip = AudioClip::FromFile(path);
  }
  if (callback) callback(clip);
}

// --- application events ---

void AppManager::OnApplicationPause(bool paused) {
  if (paused) FlushDataSave();  // the system may end a background process without a word
  for (auto& listener : PauseListeners()) listener(paused);
}

void AppManager::OnApplicationFocus(bool focused) {
  for (auto& listener : FocusListeners()) listener(focused);
}

std::vector<std::function<void(bool)>>& AppManager::PauseListeners() {
  static std::vector<std::function<void(bool)>> listeners;
  return listeners;
}

std::vector<std::function<void(bool)>>& AppManager::FocusListeners() {
  static std::vector<std::function<void(bool)>> listeners;
  return listeners;
}

}  // namespace hl
