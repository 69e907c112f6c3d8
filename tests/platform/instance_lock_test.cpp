#include "platform/instance_lock.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/platform/scratch_folder.h"

namespace platform {
namespace {

using testing::ScratchFolder;
using Outcome = InstanceLock::Outcome;

// Holders in one process stand for two processes: each lock is its own open of the file, which
// the system's locking sets against every other open.
TEST(InstanceLockTest, OneHolderAtATimeAndTheFileGoesWithTheLock) {
  const ScratchFolder folder;
  const Path path = folder / "installation.lock";
  {
    const InstanceLock first(path);
    ASSERT_EQ(first.Result(), Outcome::kHeld);
    EXPECT_EQ(InstanceLock(path).Result(), Outcome::kHeldElsewhere);
  }
  EXPECT_FALSE(std::filesystem::exists(testing::Fs(path)));
  const InstanceLock again(path);
  EXPECT_EQ(again.Result(), Outcome::kHeld);
}

TEST(InstanceLockTest, AFileLeftByAHolderThatDiedIsTakenOver) {
  const ScratchFolder folder;
  const Path path = folder / "installation.lock";
  testing::WriteTextFile(path, "");
  EXPECT_EQ(InstanceLock(path).Result(), Outcome::kHeld);
}

TEST(InstanceLockTest, AFolderThatCannotHoldTheFileFailsPlainly) {
  const ScratchFolder folder;
  EXPECT_EQ(InstanceLock(folder / "missing/installation.lock").Result(), Outcome::kFailed);
}

}  // namespace
}  // namespace platform
