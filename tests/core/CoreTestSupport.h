#pragma once
// A fresh data folder per test and a fresh AppManager made through the real singleton path.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/AppManager.h"
#include "core/Localize.h"
#include "engine/Engine.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "services/PushNotifications.h"

namespace hl::test {

inline std::string MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "hl-core-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  return made ? std::string(made) : std::string();
}

inline void DestroyAppManager() {
  if (AppManager* m = AppManager::InstanceIfExists()) {
    m->GetNode()->Destroy();
    SceneManager::SweepDestroyed();
  }
}

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Engine::Get().IsInitialised()) Engine::Get().Init(EngineSettings{.noVideo = true});
    DestroyAppManager();
    dir = MakeTempDir();
    ASSERT_FALSE(dir.empty());
    Platform::SetPersistentDataPath(dir);
    AppManager::saveData = SaveData{};
    AppManager::SAVEDATA_PATH = dir + "/savedata.bytes";
    AppManager::SAVE_FILE_PATH = dir + "/DownloadResource";
    AppManager::lastDamagedSavePath.clear();
    AppManager::ticketRecoverTime = nullptr;
    PushNotifications::SetScheduler(nullptr);  // a fresh recording scheduler
  }
  void TearDown() override {
    DestroyAppManager();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Frames of the real loop, so routines run as in the game.
  static void RunFrames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().RunFrame();
  }

  std::string SavePath() const { return dir + "/savedata.bytes"; }

  std::string dir;
};

}  // namespace hl::test
