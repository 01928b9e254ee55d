// Pictures by file name through the owner-keyed cache, and sounds by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CoreTestSupport.h"
#include "TinyPng.h"

namespace hl::test {
namespace {

// Stand-ins for a screen, a popup and a list item: the owner key is the class name.
struct MypageScreen : Object {};
struct ShopPopup : Object {};
struct ItemCell : Object {};
struct PlainOwner {};  // not an engine object: no lifetime guard

// Collects what one load delivers. Callback() captures this, so a Received must stay in scope
// until its pending callback has run; the tests declare it before RunFrames and read it
// afterwards.
struct Received {
  int calls = 0;
  std::shared_ptr<Sprite> sprite;
  AppManager::SpriteCallback Callback() {
    return [this](std::shared_ptr<Sprite> s) {
      ++calls;
      sprite = std::move(s);
    };
  }
};

class SpriteCacheTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // The content roots are reached through Platform's static calls, so they are saved here and
    // put back by TearDown; otherwise later tests would look in this test's folder.
    savedRoots = Platform::ContentRoots();
    contentDir = dir + "/content";
    std::filesystem::create_directories(contentDir + "/MainContent");
    Platform::SetContentRoots({contentDir});
    app = AppManager::Instance();
    ASSERT_NE(app, nullptr);
    // saveData is static. Emptying the list leaves just the entries a test adds itself, and the
    // delete test relies on that when it takes index 0 for old.png.
    AppManager::saveData.downloadDatas.clear();
  }
  void TearDown() override {
    Platform::SetContentRoots(savedRoots);
    CoreTest::TearDown();
  }

  // Writes the file into the download folder and lists it with the last field true. The unnamed
  // stream is destroyed at the end of its statement, so the bytes are flushed and the file closed
  // before any load can open it.
  void Downloaded(const std::string& name, const std::string& bytes) {
    std::ofstream(AppManager::SAVE_FILE_PATH + "/" + name, std::ios::binary) << bytes;
    AppManager::saveData.downloadDatas.push_back({name, "home", static_cast<int32_t>(bytes.size()), 1, true});
  }
  // The counterpart of Downloaded for files shipped with the game: the bytes go under MainContent,
  // and the entry has an empty second field and false at the end.
  void BuiltIn(const std::string& name, const std::string& bytes) {
    std::ofstream(contentDir + "/MainContent/" + name, std::ios::binary) << bytes;
    AppManager::saveData.downloadDatas.push_back({name, "", static_cast<int32_t>(bytes.size()), 1, false});
  }
  // Gives a copy of the owner keys in stored order. An absent entry and an entry without keys both
  // come back as an empty list, so tests that care about the difference also look at Entries().
  std::vector<std::string> Keys(const std::string& filename) {
    const CachedData* e = app->cachedDatas.Find(filename);
    return e ? e->keys : std::vector<std::string>{};
  }

  AppManager* app = nullptr;
  std::vector<std::string> savedRoots;
  std::string contentDir;
};

TEST_F(SpriteCacheTest, ScreenAndPopupShareOnePictureUntilBothLetGo) {
  Downloaded("gene_btn_back.png", MakePng(4, 2));
  MypageScreen screen;
  ShopPopup popup;
  Received a, b;
  // The first load gives borders 1, 2, 3, 4 and 50 pixels per unit, the second gives none. Both
  // receive the same sprite, and the checks below find the first load's values on it.
  app->LoadSprite(&screen, a.Callback(), "gene_btn_back.png", 1, 2, 3, 4, 50);
  app->LoadSprite(&popup, b.Callback(), "gene_btn_back.png");
  EXPECT_EQ(a.calls + b.calls, 0) << "never called back before the next frame";
  RunFrames(1);
  ASSERT_EQ(a.calls, 1);
  ASSERT_EQ(b.calls, 1);
  ASSERT_TRUE(a.sprite && a.sprite->Alive());
  EXPECT_EQ(a.sprite, b.sprite);
  EXPECT_EQ(a.sprite->texture->Width(), 4);
  EXPECT_EQ(a.sprite->name, "gene_btn_back.png");
  EXPECT_EQ(a.sprite->borderL, 1);
  EXPECT_EQ(a.sprite->borderT, 4);
  EXPECT_EQ(a.sprite->pixelsPerUnit, 50);
  EXPECT_EQ(app->cachedDatas.Entries().size(), 1u);
  // Vector comparison is order-sensitive: the keys must stand in the order in which the owners
  // loaded.
  EXPECT_EQ(Keys("gene_btn_back.png"), (std::vector<std::string>{"MypageScreen", "ShopPopup"}));

  // Releasing one of two owners removes just its key. The picture dies with the last key, and a
  // key that owns nothing changes no entry.
  app->DestroySprite(&popup);
  EXPECT_TRUE(a.sprite->Alive());
  EXPECT_EQ(Keys("gene_btn_back.png"), (std::vector<std::string>{"MypageScreen"}));
  app->DestroySprite("NobodyOwnsThis");
  EXPECT_EQ(app->cachedDatas.Entries().size(), 1u);
  app->DestroySprite(&screen);
  // The test still holds a shared_ptr, so the object can be asked. Alive() turns false because the
  // cache destroyed the sprite, not because the last pointer went away.
  EXPECT_FALSE(a.sprite->Alive());
  EXPECT_TRUE(app->cachedDatas.Entries().empty());
}

TEST_F(SpriteCacheTest, OneOwnerLoadingTwiceIsOneKey) {
  BuiltIn("gene_popup_base_b.png", MakePng(2, 2));
  ItemCell cell;
  Received a, b;
  app->LoadSprite(&cell, a.Callback(), "gene_popup_base_b.png");
  // Asked for before any frame has run, so the first callback is still pending when this load
  // starts.
  app->LoadSprite(&cell, b.Callback(), "gene_popup_base_b.png");
  RunFrames(1);
  ASSERT_TRUE(a.sprite && a.sprite->Alive());
  EXPECT_EQ(a.sprite, b.sprite) << "the second load of a built-in file finds the first";
  EXPECT_EQ(Keys("gene_popup_base_b.png"), (std::vector<std::string>{"ItemCell"}));
  // Keys are a set of owners and not a count of loads: two loads by the same owner need a single
  // release.
  app->DestroySprite(&cell);
  EXPECT_FALSE(a.sprite->Alive());
}

TEST_F(SpriteCacheTest, FilesThatCannotBeShownGiveNoPicture) {
  Downloaded("broken.png", "this is not a picture");
  AppManager::saveData.downloadDatas.push_back({"gone.png", "home", 1, 1, true});      // listed, not on disk
  AppManager::saveData.downloadDatas.push_back({"absent.png", "", 1, 1, false});      // not in the content
  // This name is listed on purpose, so the refusal below comes from the name itself and not from a
  // missing entry.
  AppManager::saveData.downloadDatas.push_back({"../savedata.bytes", "", 1, 1, true});  // hostile name
  PlainOwner owner;

  // No entry, or a name that is not a plain file name: called back at once.
  for (const char* name : {"not_listed.png", "../savedata.bytes"}) {
    SCOPED_TRACE(name);
    Received r;
    app->LoadSprite(&owner, r.Callback(), name);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.sprite, nullptr);
  }

  for (const char* name : {"broken.png", "gone.png", "absent.png"}) {
    SCOPED_TRACE(name);
    Received r;
    app->LoadSprite(&owner, r.Callback(), name);
    // These names are plain and listed, so the failure is reported like a success: one callback on
    // the next frame, here with a null sprite.
    EXPECT_EQ(r.calls, 0);
    RunFrames(1);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.sprite, nullptr);
  }
  // A failed load leaves no entry behind, so there is no owner key to release afterwards.
  EXPECT_TRUE(app->cachedDatas.Entries().empty());
}

TEST_F(SpriteCacheTest, OwnerDestroyedBeforeTheCallbackIsNotCalled) {
  Downloaded("icon.png", MakePng(1, 1));
  // Held by pointer so that the owner can be destroyed between the request and the frame that
  // would deliver the picture.
  auto cell = std::make_unique<ItemCell>();
  bool called = false;
  app->LoadSprite(cell.get(), [&](std::shared_ptr<Sprite>) { called = true; }, "icon.png");
  cell.reset();
  RunFrames(2);
  EXPECT_FALSE(called);
}

TEST_F(SpriteCacheTest, ReplacedFileIsDecodedAgainAfterDropByName) {
  Downloaded("chara.png", MakePng(2, 2));
  MypageScreen screen;
  Received first, second;
  app->LoadSprite(&screen, first.Callback(), "chara.png");
  RunFrames(1);
  ASSERT_TRUE(first.sprite);

  std::ofstream(AppManager::SAVE_FILE_PATH + "/chara.png", std::ios::binary) << MakePng(8, 3);
  // Dropping by name needs no owner: the entry goes although the screen never released it. Without
  // this step the screen would still have the old 2x2 picture cached; the width of 8 below proves
  // that the new bytes were decoded.
  app->DestroySpriteByName("chara.png");
  EXPECT_FALSE(first.sprite->Alive());
  app->LoadSprite(&screen, second.Callback(), "chara.png");
  RunFrames(1);
  ASSERT_TRUE(second.sprite);
  EXPECT_EQ(second.sprite->texture->Width(), 8);
}

TEST_F(SpriteCacheTest, PictureDestroyedBehindTheCacheIsLoadedAfresh) {
  Downloaded("bg.png", MakePng(2, 2));
  MypageScreen screen;
  ShopPopup popup;
  Received a, b;
  app->LoadSprite(&screen, a.Callback(), "bg.png");
  RunFrames(1);
  // The cache is not told, so its entry still names MypageScreen while the sprite in it is dead.
  // The next load has to notice that.
  a.sprite->Destroy();  // as a cleaner of unused textures does
  app->LoadSprite(&popup, b.Callback(), "bg.png");
  RunFrames(1);
  ASSERT_TRUE(b.sprite && b.sprite->Alive());
  EXPECT_EQ(app->cachedDatas.Entries().size(), 1u);
  // The dead entry is replaced, not extended: the old owner's key goes with the old picture, and
  // the popup is the sole owner of the new one.
  EXPECT_EQ(Keys("bg.png"), (std::vector<std::string>{"ShopPopup"}));
}

TEST_F(SpriteCacheTest, DeleteFileRemovesFilePictureAndEntryAndSaves) {
  Downloaded("old.png", MakePng(1, 1));
  Downloaded("keep.png", MakePng(1, 1));
  MypageScreen screen;
  Received r;
  app->LoadSprite(&screen, r.Callback(), "old.png");
  RunFrames(1);

  // A copy, because DeleteFile erases from this very list; a reference to the first element would
  // end up naming keep.png.
  ResourceData old = AppManager::saveData.downloadDatas[0];
  app->DeleteFile(old);
  EXPECT_FALSE(std::filesystem::exists(AppManager::SAVE_FILE_PATH + "/old.png"));
  EXPECT_FALSE(r.sprite->Alive());
  ASSERT_EQ(AppManager::saveData.downloadDatas.size(), 1u);
  EXPECT_EQ(AppManager::saveData.downloadDatas[0].name, "keep.png");
  // Loading the record again shows that the shortened list was saved and not just changed in
  // memory.
  EXPECT_EQ(AppManager::DataLoad().downloadDatas.size(), 1u);

  // Passing the list's own element is safe too.
  app->DeleteFile(AppManager::saveData.downloadDatas[0]);
  EXPECT_TRUE(AppManager::saveData.downloadDatas.empty());

  // A hostile name never reaches outside the download folder.
  ASSERT_TRUE(std::filesystem::exists(SavePath()));
  app->DeleteFile(ResourceData{"../savedata.bytes", "", 0, 0, true});
  EXPECT_TRUE(std::filesystem::exists(SavePath()));
}

TEST_F(SpriteCacheTest, SoundsLoadAtOnceByName) {
  // A short silent WAV: 8 kHz mono 8-bit.
  std::string pcm(800, '\x80');
  // Writes the low n bytes of v, lowest first, as WAV headers need: le(8000, 4) is 0x1f40 and
  // gives 40 1f 00 00.
  auto le = [](uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    return s;
  };
  // The RIFF size counts what follows it: 4 for "WAVE", 24 for the format chunk, 8 for the data
  // chunk's header and 800 samples, 836 in all. Unsigned 8-bit samples rest at 0x80, hence the
  // silence.
  std::string wav = "RIFF" + le(36 + static_cast<uint32_t>(pcm.size()), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) +
                    le(1, 2) + le(8000, 4) + le(8000, 4) + le(1, 2) + le(8, 2) + "data" +
                    le(static_cast<uint32_t>(pcm.size()), 4) + pcm;
  // Written without an entry in downloadDatas: a sound is found by its file alone.
  std::ofstream(contentDir + "/MainContent/se_tap.wav", std::ios::binary) << wav;

  int calls = 0;
  std::shared_ptr<AudioClip> clip;
  // The count runs on over the three loads below. No frame is run between them, so each callback
  // must come from inside its own call.
  auto cb = [&](std::shared_ptr<AudioClip> c) {
    ++calls;
    clip = std::move(c);
  };
  AppManager::LoadAudioClip("", cb);
  EXPECT_EQ(calls, 0) << "an empty name never calls back";
  AppManager::LoadAudioClip("se_missing.ogg", cb);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(clip, nullptr);
  AppManager::LoadAudioClip("se_tap.ogg", cb);  // named with .ogg, found by its stem
  EXPECT_EQ(calls, 2);
  ASSERT_NE(clip, nullptr);
  // 800 samples at 8000 a second last 0.1 s.
  EXPECT_NEAR(clip->Length(), 0.1f, 0.01f);
}

}  // namespace
}  // namespace hl::test
