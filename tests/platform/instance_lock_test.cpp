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
  const std::string path = folder / "installation.lock";
  {
    const InstanceLock first(path, Encoding::kUtf8);
    ASSERT_EQ(first.Result(), Outcome::kHeld);
    EXPECT_EQ(InstanceLock(path, Encoding::kUtf8).Result(), Outcome::kHeldElsewhere);
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  const InstanceLock again(path, Encoding::kUtf8);
  EXPECT_EQ(again.Result(), Outcome::kHeld);
}

TEST(InstanceLockTest, AFileLeftByAHolderThatDiedIsTakenOver) {
  const ScratchFolder folder;
  const std::string path = folder / "installation.lock";
  testing::WriteTextFile(path, "");
  EXPECT_EQ(InstanceLock(path, Encoding::kUtf8).Result(), Outcome::kHeld);
}

TEST(InstanceLockTest, AFolderThatCannotHoldTheFileFailsPlainly) {
  const ScratchFolder folder;
  EXPECT_EQ(InstanceLock(folder / "missing/installation.lock", Encoding::kUtf8).Result(),
            Outcome::kFailed);
}

}  // namespace
}  // namespace platform
