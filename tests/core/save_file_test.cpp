// The save file: its byte layout read by an independent tool, defaults, lenient reading, damage.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "CoreTestSupport.h"
#include "core/Cipher.h"
#include "core/SaveFile.h"
#include "core/SaveStream.h"
#include "SaveFileTools.h"

namespace hl::test {
namespace {

// Drives AppManager's saving and loading against real files and checks both ends. Saved files are
// split into their parts, deciphered with openssl and compared with expected JSON; for loading,
// chosen JSON or damaged bytes are put at the save path, and the tests check what DataLoad returns
// and what it reports in lastDamagedSavePath. Other tests call WriteSaveStreamed directly, compare
// its file with one encoded in a single step, and provoke write errors with a file size limit. The
// record, paths and listeners are static members of AppManager, so tests set or clear them before
// the step they check.
void WriteRecordJson(const std::string& path, const std::string& json) {
  std::string iv, base64;
  ASSERT_TRUE(AppManager::EncryptAesBase64(json, iv, base64));
  WriteBytes(path, SaveFile::Encode(iv, base64));
}

class SaveFileTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Some tests decipher with kDocumentedKey, which cannot work on files written under another
    // key. A skip in SetUp keeps the test body from running.
    if (AppManager::EncryptKey() != kDocumentedKey) GTEST_SKIP() << "a save key other than the default is set";
  }
  // As members these bodies can use the fixture's paths. A failing ASSERT inside them returns from
  // the member only, not from the test that called it.
  void WriteEverySizeAndCompare();
  void FailHalfwayAndKeepTheOldFile();
};

TEST_F(SaveFileTest, FreshRecordIsTheDocumentedLayoutAndDeciphersWithOpenssl) {
  AppManager::saveData = SaveData{};
  ASSERT_TRUE(AppManager::DataSave());
  std::string bytes = ReadBytes(SavePath());
  SaveLayout l = SplitFile(bytes);
  ASSERT_EQ(l.iv.size(), 16u);
  EXPECT_EQ(l.iv.find_first_not_of(BuildSettings::PasswordChars), std::string::npos) << l.iv;
  // The Base64 text is one unbroken line; encoders that wrap their output would give different
  // bytes for the same record.
  EXPECT_EQ(l.base64.find_first_of("\r\n"), std::string::npos);

  std::string plain;
  ASSERT_TRUE(OpensslDecipher(dir, l, kDocumentedKey, plain));
  EXPECT_EQ(plain, kFreshRecordJson);
}

TEST_F(SaveFileTest, NestedRecordsKeepTheirKeyOrderInTheFile) {
  // This is a reference to the live record, so filling d fills what DataSave writes, and the
  // reloaded record can be compared with it at the end.
  SaveData& d = AppManager::saveData;
  d.social_id = "s-1";
  d.urlDatas.push_back({"faq", 3, "https://h.example/faq"});
  // The version is 2^53 + 1, which a detour through double would turn into 9007199254740992.
  d.downloadDatas.push_back({"gene_btn_back.png", "home", 1234, 9007199254740993LL, true});
  d.pushDatas.push_back({PushNotificationType::ticket_full, "42"});
  d.paymentBuyData.payment_id = "pay-7";
  d.currentScenarioData.storyData.skill.target_value = 5;
  d.currentScenarioData.backlogDatas.push_back({2, "Aoi", "こんにちは\n\"quoted\"", true, "v01.ogg"});
  d.currentScenarioData.flagDatas.push_back({"f1", "on"});
  d.currentScenarioData.choiceDatas.push_back({"c1", 2});
  d.activeGabages.push_back({"g1", 8, {1.25f, -0.1f}});
  // 0.3f is not exact: widened to double it prints as 0.30000001192092896. The fragment below
  // expects the short text 0.3, so floats have to be written with float precision.
  d.bgm_volume = 0.3f;
  ASSERT_TRUE(AppManager::DataSave());

  std::string plain;
  ASSERT_TRUE(OpensslDecipher(dir, SplitFile(ReadBytes(SavePath())), kDocumentedKey, plain));
  for (const char* fragment : {
           R"("urlDatas":[{"name":"faq","ver":3,"url":"https://h.example/faq"}])",
           R"("downloadDatas":[{"name":"gene_btn_back.png","type":"home","size":1234,"version":9007199254740993,"is_download":true}])",
           R"("bgm_volume":0.3,)",
           R"("pushDatas":[{"type":2,"identifier":"42"}])",
           R"("paymentBuyData":{"payment_id":"pay-7"})",
           R"("skill":{"target_value":5})",
           R"("backlogDatas":[{"index":2,"name":"Aoi","message":"こんにちは\n\"quoted\"","isSelect":true,"voice_filename":"v01.ogg"}])",
           R"("flagDatas":[{"key":"f1","value":"on"}],"choiceDatas":[{"code":"c1","num":2}])",
           R"("activeGabages":[{"id":"g1","prize_id":8,"position":{"x":1.25,"y":-0.1}}])",
       })
    EXPECT_NE(plain.find(fragment), std::string::npos) << fragment << "\n in " << plain;

  SaveData back = AppManager::DataLoad();
  EXPECT_EQ(back.ToJsonText(), d.ToJsonText());
}

// The reading options come after every older field: a record written before them loads with the
// defaults, which read as before, and is written back as its old text followed by theirs.
TEST_F(SaveFileTest, ARecordFromBeforeTheReadingOptionsLoadsTheirDefaults) {
  const std::string fresh = kFreshRecordJson;
  const std::string options =
      R"(,"text_speed":0.0,"auto_wait_sec":3.0,"is_auto_wait_voice":false,"is_skip_read_only":false,)"
      R"("is_self_voicing":false})";
  ASSERT_TRUE(fresh.ends_with(options));
  // The options text ends with the record's closing brace, so cutting it off removes that brace
  // too and one has to be added back.
  std::string older = fresh.substr(0, fresh.size() - options.size()) + "}";
  const std::string oldVolumes = R"("voice_volume":0.5)";
  // 0.25 differs from the default of 0.5, which shows that the older text was really read and not
  // replaced by a fresh record.
  older.replace(older.find(oldVolumes), oldVolumes.size(), R"("voice_volume":0.25)");

  SaveData d;
  // These values all differ from the defaults, so the checks below prove that FromJsonText resets
  // fields absent from the text instead of leaving what the caller had in d.
  d.text_speed = 1;
  d.auto_wait_sec = 9;
  d.is_auto_wait_voice = true;
  d.is_skip_read_only = true;
  d.is_self_voicing = true;
  ASSERT_TRUE(SaveData::FromJsonText(older, d));
  EXPECT_FLOAT_EQ(d.voice_volume, 0.25f);
  EXPECT_FLOAT_EQ(d.text_speed, 0);
  EXPECT_FLOAT_EQ(d.auto_wait_sec, 3);
  EXPECT_FALSE(d.is_auto_wait_voice);
  EXPECT_FALSE(d.is_skip_read_only);
  EXPECT_FALSE(d.is_self_voicing);
  EXPECT_EQ(d.ToJsonText(), older.substr(0, older.size() - 1) + options);

  // Stored values of the wrong kind read as the defaults too.
  std::string odd = fresh;
  // 16 is the length of the replaced text, 12 for the quoted key, one for the colon and three for
  // 0.0. If the default's text changed, find would return npos and replace would throw.
  odd.replace(odd.find(R"("text_speed":0.0)"), 16, R"("text_speed":"x")");
  ASSERT_TRUE(SaveData::FromJsonText(odd, d));
  EXPECT_FLOAT_EQ(d.text_speed, 0);
}

TEST_F(SaveFileTest, EverySaveDrawsANewIvAndBothLoadTheSame) {
  AppManager::saveData.player_id = "P-100";
  ASSERT_TRUE(AppManager::DataSave());
  std::string first = ReadBytes(SavePath());
  ASSERT_TRUE(AppManager::DataSave());
  std::string second = ReadBytes(SavePath());
  EXPECT_NE(SplitFile(first).iv, SplitFile(second).iv);
  EXPECT_NE(SplitFile(first).base64, SplitFile(second).base64);
  for (const std::string& bytes : {first, second}) {
    // The second save has overwritten the first, so each version is put back in turn and has to
    // load with the IV stored in its own bytes.
    WriteBytes(SavePath(), bytes);
    EXPECT_EQ(AppManager::DataLoad().player_id, "P-100");
  }
  for (auto& e : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "left behind: " << e.path();
}

TEST_F(SaveFileTest, StoredJsonIsReadLeniently) {
  struct Case {
    const char* name;
    const char* json;
    std::function<void(const SaveData&)> check;
  };
  // The checks capture this record by reference, so it has to outlive the table below.
  const SaveData fresh;
  const Case cases[] = {
      {"empty object gives every default", "{}",
       [&](const SaveData& d) { EXPECT_EQ(d.ToJsonText(), fresh.ToJsonText()); }},
      {"missing keys keep defaults, extra keys are ignored",
       R"({"social_id":"abc","unknown":1,"currentScenarioData":{"readLineCnt":7,"extra":{"x":[1]}}})",
       [&](const SaveData& d) {
         EXPECT_EQ(d.social_id, "abc");
         EXPECT_EQ(d.currentScenarioData.readLineCnt, 7);
         EXPECT_TRUE(d.is_first_time);
         EXPECT_FLOAT_EQ(d.se_volume, 0.5f);
         EXPECT_TRUE(d.is_text_show_at_once);
       }},
      {"wrong-typed values keep defaults",
       R"({"bgm_volume":"loud","is_first_time":0,"player_id":null,"downloadDatas":{"name":"x"},)"
       R"("lessonGabageUpdateSec":1.5,"currentScenarioData":[],"paymentBuyData":"p"})",
       [&](const SaveData& d) {
         // There is no conversion between JSON kinds: 0 is not taken as false, 1.5 is not cut to
         // 1, and a lone object is not taken as a list of one. Each such field keeps its default
         // while the rest of the record still loads.
         EXPECT_FLOAT_EQ(d.bgm_volume, 0.5f);
         EXPECT_TRUE(d.is_first_time);
         EXPECT_EQ(d.player_id, "");
         EXPECT_TRUE(d.downloadDatas.empty());
         EXPECT_EQ(d.lessonGabageUpdateSec, 0);
         EXPECT_EQ(d.currentScenarioData.readLineCnt, 0);
         EXPECT_EQ(d.paymentBuyData.payment_id, "");
       }},
      {"list elements of the wrong type are skipped, wrong fields inside default",
       R"({"pushDatas":[{"type":"1","identifier":5},3,{"type":2,"identifier":"9"}],"downloadedTypes":["home",1,"album"]})",
       [&](const SaveData& d) {
         // Of three elements the bare 3 is dropped, leaving two. The first is an object, so it
         // stays although both of its fields have the wrong type, and each of those gets its
         // default.
         ASSERT_EQ(d.pushDatas.size(), 2u);
         EXPECT_EQ(d.pushDatas[0].type, PushNotificationType::errand);
         EXPECT_EQ(d.pushDatas[0].identifier, "");
         EXPECT_EQ(d.pushDatas[1].type, PushNotificationType::ticket_full);
         EXPECT_EQ(d.pushDatas[1].identifier, "9");
         EXPECT_EQ(d.downloadedTypes, (std::vector<std::string>{"home", "album"}));
       }},
      {"numbers out of a field's range keep defaults, 64-bit values stay exact",
       R"({"currentScenarioData":{"readLineCnt":4294967296,"storyData":{"chapter_id":-2147483648}},)"
       R"("lessonGabageUpdateSec":9007199254740993,"voice_volume":1})",
       [&](const SaveData& d) {
         EXPECT_EQ(d.currentScenarioData.readLineCnt, 0);
         // The lowest int32 value is still in range and is kept, while 4294967296, which is 2^32,
         // is not. An integer 1 is accepted for the float voice_volume.
         EXPECT_EQ(d.currentScenarioData.storyData.chapter_id, -2147483648);
         EXPECT_EQ(d.lessonGabageUpdateSec, 9007199254740993LL);
         EXPECT_FLOAT_EQ(d.voice_volume, 1.0f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRecordJson(SavePath(), c.json);
    SaveData d = AppManager::DataLoad();
    // Leniency is not damage: none of these texts may cause the file to be set aside.
    EXPECT_EQ(AppManager::lastDamagedSavePath, "");
    c.check(d);
  }
}

TEST_F(SaveFileTest, DamagedFileGivesAFreshRecordAndIsKeptAside) {
  std::string iv, good;
  ASSERT_TRUE(AppManager::EncryptAesBase64(R"({"social_id":"keep-me"})", iv, good));
  std::string otherKeyCipher, otherIv;
  // The key has 32 bytes, a valid AES-256 length, so this file is well formed and the mismatch can
  // show only once it is deciphered.
  ASSERT_TRUE(Cipher::EncryptAesBase64(R"({"social_id":"x"})", std::string(32, 'k'), otherIv, otherKeyCipher));
  std::string notJson, notJsonIv, array, arrayIv;
  ASSERT_TRUE(AppManager::EncryptAesBase64("hello", notJsonIv, notJson));
  ASSERT_TRUE(AppManager::EncryptAesBase64("[1,2]", arrayIv, array));
  const std::string valid = SaveFile::Encode(iv, good);

  struct Case {
    const char* name;
    std::string bytes;
  };
  // Explicit lengths keep the zero bytes, where a plain literal would end at the first one. As
  // little-endian 32-bit lengths, the two prefixes read -1 and 2130706448, each followed by only
  // 16 bytes. Putting "@@@@" over four characters keeps the Base64 length unchanged, so only the
  // alphabet is wrong. The last two cases decipher correctly and fail at the JSON step.
  const Case cases[] = {
      {"empty file", ""},
      {"random bytes", std::string("\x13\x37\xff\x00garbage", 11)},
      {"cut short", valid.substr(0, valid.size() - 5)},
      {"negative length", std::string("\xff\xff\xff\xff", 4) + "0123456789abcdef"},
      {"length past the end", std::string("\x10\x00\x00\x7f", 4) + "0123456789abcdef"},
      {"IV of the wrong length", SaveFile::Encode("short", good)},
      {"malformed Base64", SaveFile::Encode(iv, "@@@@" + good.substr(4))},
      {"another key", SaveFile::Encode(otherIv, otherKeyCipher)},
      {"not JSON", SaveFile::Encode(notJsonIv, notJson)},
      {"JSON but not an object", SaveFile::Encode(arrayIv, array)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder is emptied so that a copy kept from the previous case cannot be taken for this
    // one's.
    for (auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(e.path());
    WriteBytes(SavePath(), c.bytes);
    AppManager::lastDamagedSavePath.clear();

    SaveData d = AppManager::DataLoad();
    EXPECT_EQ(d.ToJsonText(), SaveData{}.ToJsonText());
    ASSERT_NE(AppManager::lastDamagedSavePath, "");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(AppManager::lastDamagedSavePath.rfind(SavePath() + ".damaged-", 0), 0u);
    EXPECT_EQ(ReadBytes(AppManager::lastDamagedSavePath), c.bytes);
    // The damaged file is moved, not copied, which leaves the save path free for the next save.
    EXPECT_FALSE(std::filesystem::exists(SavePath()));

    // The fresh record saved next leaves the damaged copy alone.
    AppManager::saveData = d;
    ASSERT_TRUE(AppManager::DataSave());
    EXPECT_EQ(ReadBytes(AppManager::lastDamagedSavePath), c.bytes);
  }
}

// Both loads normally run within the same second, so a name made from the time in seconds alone
// would be the same twice, and renaming onto it would replace the first copy.
TEST_F(SaveFileTest, TwoDamagedFilesInOneSecondAreBothKept) {
  WriteBytes(SavePath(), "first");
  AppManager::DataLoad();
  std::string first = AppManager::lastDamagedSavePath;
  WriteBytes(SavePath(), "second");
  AppManager::DataLoad();
  std::string second = AppManager::lastDamagedSavePath;
  ASSERT_NE(first, second);
  EXPECT_EQ(ReadBytes(first), "first");
  EXPECT_EQ(ReadBytes(second), "second");
}

TEST_F(SaveFileTest, StartUpWithADamagedFileKeepsItAndWritesAFreshOne) {
  WriteBytes(SavePath(), "not a save file");
  AppManager* app = AppManager::Instance();
  ASSERT_NE(app, nullptr);
  EXPECT_TRUE(app->isInit);
  EXPECT_EQ(ReadBytes(AppManager::lastDamagedSavePath), "not a save file");
  // Cleared so that the next check sees only what this DataLoad reports, not the damage found at
  // start-up.
  AppManager::lastDamagedSavePath.clear();
  SaveData reloaded = AppManager::DataLoad();
  EXPECT_EQ(AppManager::lastDamagedSavePath, "") << "start-up wrote a readable file";
  EXPECT_TRUE(reloaded.is_first_time);
}

TEST_F(SaveFileTest, FirstStartWritesTheFileAndASecondInitChangesNothing) {
  ASSERT_FALSE(std::filesystem::exists(SavePath()));
  AppManager* app = AppManager::Instance();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(AppManager::SAVEDATA_PATH, SavePath());
  EXPECT_EQ(AppManager::SAVE_FILE_PATH, dir + "/DownloadResource");
  EXPECT_TRUE(std::filesystem::is_directory(AppManager::SAVE_FILE_PATH));
  ASSERT_TRUE(std::filesystem::exists(SavePath()));
  EXPECT_TRUE(AppManager::DataLoad().is_first_time);

  AppManager::saveData.social_id = "changed in memory";
  std::string fileBefore = ReadBytes(SavePath());
  // The change exists only in memory. An Init that loaded again would lose it, and one that saved
  // again would alter the file, since each save draws a new IV.
  app->Init();
  EXPECT_EQ(AppManager::saveData.social_id, "changed in memory");
  EXPECT_EQ(ReadBytes(SavePath()), fileBefore);
}

// A writer killed between writing its temporary file and the rename leaves the file (with the
// account's credential) behind; the next start removes it, but never one a running writer owns.
TEST_F(SaveFileTest, StartUpRemovesTheTemporaryFilesOfKilledWriters) {
  pid_t child = fork();
  // _exit skips exit handlers and the flushing of buffers inherited from the parent, so the child
  // does not repeat the test program's output.
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  int status = 0;
  // An exited child keeps its process id until it is waited for, so without this call the id would
  // still count as existing.
  waitpid(child, &status, 0);  // a process id that no longer runs
  struct Case {
    std::string name;
    bool removed;
  } cases[] = {
      {"savedata.bytes.tmp-" + std::to_string(child), true},
      {"savedata.bytes.tmp-1", false},                               // a running process
      {"savedata.bytes.tmp-x1", false},                              // not a writer's name
      {"savedata.bytes.damaged-1700000000", false},                  // kept for the player
  };
  for (const Case& c : cases) WriteBytes(dir + "/" + c.name, "secret credential");
  ASSERT_NE(AppManager::Instance(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::filesystem::exists(dir + "/" + c.name), !c.removed);
  }
}

// A huge file is no save: it is kept aside without being read into memory (the file here is sparse,
// so it costs no disk).
TEST_F(SaveFileTest, AFileFarBeyondAnyRecordIsKeptAsideUnread) {
  std::string iv, cipher;
  ASSERT_TRUE(AppManager::EncryptAesBase64(R"({"social_id":"keep-me"})", iv, cipher));
  WriteBytes(SavePath(), SaveFile::Encode(iv, cipher));
  // The file starts as a valid save and is extended with zero bytes to one byte over the limit. An
  // empty social_id after loading therefore shows that "keep-me" was not used.
  std::filesystem::resize_file(SavePath(), SaveFile::kMaxBytes + 1);
  AppManager::lastDamagedSavePath.clear();
  SaveData d = AppManager::DataLoad();
  EXPECT_EQ(d.social_id, "");
  ASSERT_NE(AppManager::lastDamagedSavePath, "");
  EXPECT_EQ(std::filesystem::file_size(AppManager::lastDamagedSavePath), SaveFile::kMaxBytes + 1);
  std::string bytes;
  // ReadAll refuses the same file by itself and leaves the output string empty.
  EXPECT_FALSE(SaveFile::ReadAll(AppManager::lastDamagedSavePath, bytes));
  EXPECT_TRUE(bytes.empty());
}

// A disk with no room (a file size limit makes every write past it fail, as a full disk does): the
// player hears of it once with the cause, every later save tries again, and the file already saved
// is never harmed.
TEST_F(SaveFileTest, AFailedSaveIsToldOnceWithItsCauseAndTheSavedFileStays) {
  ASSERT_NE(AppManager::Instance(), nullptr);
  AppManager::saveData.social_id = "kept";
  ASSERT_TRUE(AppManager::DataSave());
  const std::string before = ReadBytes(SavePath());
  std::vector<std::string> told;
  // The listener holds a reference to the local list, so it is popped before the test ends.
  // pop_back takes the last listener, which has to be this one.
  AppManager::SaveFailedListeners().push_back([&](const std::string& cause) { told.push_back(cause); });

  auto withFullDisk = [](const std::function<void()>& f) {
    // By default a write past the limit raises SIGXFSZ and ends the process. With the signal
    // ignored, the write returns an error instead.
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit is lowered. Lowering the hard limit as well would keep an unprivileged
    // process from raising it again afterwards.
    rlimit small{1024, old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
    f();
    setrlimit(RLIMIT_FSIZE, &old);
  };
  AppManager::saveData.social_id = "newer";
  withFullDisk([] {
    EXPECT_FALSE(AppManager::DataSave());
    EXPECT_FALSE(AppManager::DataSave());
  });
  ASSERT_EQ(told.size(), 1u) << "told once, not at every save";
  // The size limit gives EFBIG, where a disk that is really full gives ENOSPC. The listener gets
  // the system's text for the actual error.
  EXPECT_EQ(told[0], std::strerror(EFBIG));
  EXPECT_EQ(ReadBytes(SavePath()), before) << "the saved file is untouched";
  for (auto& e : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();

  // This success also ends the silence after the first report, which is why the next failure is
  // told again and the count reaches two.
  EXPECT_TRUE(AppManager::DataSave()) << "the next save tries again";
  EXPECT_EQ(AppManager::DataLoad().social_id, "newer");
  withFullDisk([] { EXPECT_FALSE(AppManager::DataSave()); });
  EXPECT_EQ(told.size(), 2u) << "a new failure after a save that worked is told again";
  AppManager::SaveFailedListeners().pop_back();
}

// Runs `body` as it runs on this machine and again with the thread held to two cores, where the save
// encodes and writes on one helper instead of two.
template <class F>
void OnEveryCoreCount(F body) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  {
    SCOPED_TRACE("all cores");
    body();
  }
  cpu_set_t two;
  CPU_ZERO(&two);
  // The cores are taken from those the thread may already use: an allowed set of 2, 5 and 7 gives
  // 2 and 5. Fixed numbers could name cores that are closed to this process. With a single core
  // allowed, only that one is set.
  for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu)
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &two);
      ++kept;
    }
  // Process id 0 means the calling thread. Threads it starts afterwards inherit the mask, so
  // helpers created during the body are held to the same cores.
  ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
  {
    SCOPED_TRACE("two cores");
    body();
  }
  sched_setaffinity(0, sizeof all, &all);
}

// The file written while it is being made holds exactly the bytes of the documented layout made in one
// go with the same IV, for texts around the cipher's block, Base64's group and the hand-over piece
// sizes, and for one of many pieces.
TEST_F(SaveFileTest, AFileWrittenWhileMadeIsTheLayoutMadeInOneGo) {
  OnEveryCoreCount([&] { WriteEverySizeAndCompare(); });
  std::string bytes;
  const std::string iv = "0123456789abcdef";
  // A key or IV of the wrong length gives unavailable, a result distinct from failed, which stands
  // for a write error.
  EXPECT_EQ(WriteSaveStreamed(SavePath(), "x", "short key", iv, bytes), SaveStreamResult::unavailable);
  EXPECT_EQ(WriteSaveStreamed(SavePath(), "x", AppManager::EncryptKey(), "short iv", bytes), SaveStreamResult::unavailable);
}

void SaveFileTest::WriteEverySizeAndCompare() {
  const std::string iv = "0123456789abcdef";
  const size_t piece = kSaveStreamPiece;
  // 15 to 17 surround one 16-byte cipher block. 48 is the smallest size at which whole blocks and
  // whole three-byte Base64 groups end together, so 47 to 49 surround that point. The sizes around
  // piece do the same for the hand-over, and 3 * piece + 5 ends away from a piece boundary.
  for (size_t size : {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{47}, size_t{48}, size_t{49},
                      piece - 1, piece, piece + 1, 3 * piece + 5, size_t{1} << 20}) {
    std::string plain(size, ' ');
    // The letters are fixed by position: each step adds 15 modulo 26, giving a, p, e and so on,
    // and i / 13 shifts the pattern by one more every 13 characters. It repeats after 169
    // characters instead of 26, so misplaced text is more likely to show.
    for (size_t i = 0; i < size; ++i) plain[i] = static_cast<char>('a' + (i * 7919 + i / 13) % 26);
    std::string reference;
    ASSERT_TRUE(Cipher::AppendEncryptedBase64(plain, AppManager::EncryptKey(), iv, reference));
    std::string bytes;
    ASSERT_EQ(WriteSaveStreamed(SavePath(), plain, AppManager::EncryptKey(), iv, bytes), SaveStreamResult::written) << size;
    const std::string file = ReadBytes(SavePath());
    EXPECT_EQ(file, SaveFile::Encode(iv, reference)) << size;
    // The output string has to hold the whole file as written, not just the Base64 part.
    EXPECT_EQ(bytes, file) << size;
    std::string back;
    ASSERT_TRUE(AppManager::DecryptAesBase64(SplitFile(file).base64, iv, back)) << size;
    EXPECT_EQ(back, plain) << size;
  }
}

// A disk that fills up halfway through a long record: the write fails with the cause, the file saved
// before is untouched and no temporary file stays behind.
TEST_F(SaveFileTest, AFileWrittenWhileMadeThatFailsHalfwayLeavesTheOldOne) {
  OnEveryCoreCount([&] { FailHalfwayAndKeepTheOldFile(); });
}

void SaveFileTest::FailHalfwayAndKeepTheOldFile() {
  const std::string iv = "0123456789abcdef";
  std::string bytes;
  ASSERT_EQ(WriteSaveStreamed(SavePath(), "old", AppManager::EncryptKey(), iv, bytes), SaveStreamResult::written);
  const std::string before = ReadBytes(SavePath());
  signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // 1 MiB of text becomes about 1.33 MiB of Base64, so a limit of 200 KiB is reached when roughly
  // a seventh of the file is written, well after the first bytes have gone out.
  rlimit limited{200 * 1024, old.rlim_max};
  setrlimit(RLIMIT_FSIZE, &limited);
  SaveStreamResult r = WriteSaveStreamed(SavePath(), std::string(1 << 20, 'n'), AppManager::EncryptKey(), iv, bytes);
  // The limit covers the whole process, so it is lifted before the checks, which may write output
  // of their own.
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(r, SaveStreamResult::failed);
  EXPECT_EQ(SaveFile::LastWriteError(), EFBIG);
  EXPECT_EQ(ReadBytes(SavePath()), before);
  for (auto& e : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
  // A missing folder counts as failed too, and LastWriteError then holds the new cause in place of
  // EFBIG.
  EXPECT_EQ(WriteSaveStreamed(dir + "/no/such/folder/savedata.bytes", "x", AppManager::EncryptKey(), iv, bytes),
            SaveStreamResult::failed);
  EXPECT_EQ(SaveFile::LastWriteError(), ENOENT);
}

TEST_F(SaveFileTest, SaveIntoAMissingFolderFailsAndLeavesNothing) {
  // Saving does not create parent folders: if it did, this call would succeed and the file would
  // exist.
  AppManager::SAVEDATA_PATH = dir + "/no/such/folder/savedata.bytes";
  EXPECT_FALSE(AppManager::DataSave());
  EXPECT_FALSE(std::filesystem::exists(AppManager::SAVEDATA_PATH));
  AppManager::SAVEDATA_PATH.clear();
  EXPECT_FALSE(AppManager::DataSave());
}

}  // namespace
}  // namespace hl::test
