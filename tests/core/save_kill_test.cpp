// A process killed at any moment of a stream of saves leaves a file that loads: the old record or
// the new one, never a torn file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <random>

#include "CoreTestSupport.h"

namespace hl::test {
namespace {

// A record big enough that one save takes many write calls.
SaveData LargeRecord() {
  SaveData d;
  d.social_id = "kill-test";
  for (int i = 0; i < 500; ++i)
    d.currentScenarioData.backlogDatas.push_back({i, "Speaker", std::string(120, 'a' + i % 26), i % 7 == 0, ""});
  for (int i = 0; i < 100; ++i) d.currentScenarioData.flagDatas.push_back({"flag" + std::to_string(i), "1"});
  return d;
}

[[noreturn]] void SaveForever(int ackFd) {
  AppManager::saveData = LargeRecord();
  for (int32_t n = 1; n < 1000000; ++n) {
    AppManager::saveData.currentScenarioData.readLineCnt = n;
    if (!AppManager::DataSave()) _exit(3);
    if (write(ackFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(4);
  }
  _exit(0);
}

bool ReadAck(int fd, int32_t& n) {
  size_t got = 0;
  auto* p = reinterpret_cast<char*>(&n);
  while (got < sizeof n) {
    ssize_t r = read(fd, p + got, sizeof n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    got += static_cast<size_t>(r);
  }
  return true;
}

class SaveKillTest : public CoreTest {};

TEST_F(SaveKillTest, KillingASavingProcessNeverLeavesAFileThatFailsToLoad) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  const int rounds = 120;
  int32_t lastAcked = 0;

  for (int round = 0; round < rounds; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      SaveForever(fds[1]);
    }
    close(fds[1]);

    // Let a few saves finish, then strike at an arbitrary point of the next one.
    int32_t n = 0;
    int wanted = std::uniform_int_distribution<int>(1, 4)(rng);
    for (int i = 0; i < wanted; ++i) ASSERT_TRUE(ReadAck(fds[0], n)) << "the saving child stopped";
    volatile uint64_t spin = 0;
    for (uint64_t i = 0, end = std::uniform_int_distribution<uint64_t>(0, 1500000)(rng); i < end; ++i) spin = spin + i;
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);
    while (ReadAck(fds[0], n)) {
    }
    close(fds[0]);
    lastAcked = n;

    AppManager::lastDamagedSavePath.clear();
    SaveData loaded = AppManager::DataLoad();
    ASSERT_EQ(AppManager::lastDamagedSavePath, "") << "round " << round << ": the file did not load";
    ASSERT_EQ(loaded.social_id, "kill-test") << "round " << round;
    // A save that reported success is never lost; the one cut short may or may not have landed.
    ASSERT_GE(loaded.currentScenarioData.readLineCnt, lastAcked) << "round " << round;
    ASSERT_LE(loaded.currentScenarioData.readLineCnt, lastAcked + 1) << "round " << round;
    ASSERT_EQ(loaded.currentScenarioData.backlogDatas.size(), 500u);
  }
}

}  // namespace
}  // namespace hl::test
