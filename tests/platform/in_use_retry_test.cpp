#include "platform/in_use_retry.h"

#include <gtest/gtest.h>

#include "platform/native.h"
#include "tests/platform/scratch_folder.h"

namespace platform {
namespace {

using testing::ScratchFolder;
using testing::WriteTextFile;

NativeFile OpenToRead(const Path& path) {
  return NativeFile::Open(path, FileAccess::kRead, FileShare::kDenyWrite);
}

// A file another program holds for a moment is tried again until it lets go; a refusal that
// cannot pass by itself, such as a missing file, is final at once.
TEST(RetryWhileInUseTest, TriesAgainOnlyWhileAnotherHoldsTheFile) {
  const ScratchFolder folder;
  const Path held = folder / "held.txt";
  WriteTextFile(held, "x");
  NativeFile holder = NativeFile::Open(held, FileAccess::kRead, FileShare::kExclusive);
  ASSERT_TRUE(holder.IsOpen());
  int attempts = 0;
  NativeFile opened;
  EXPECT_TRUE(RetryWhileInUse([&] {
    if (++attempts == 3) holder.Close();
    opened = OpenToRead(held);
    return opened.IsOpen();
  }));
  EXPECT_EQ(attempts, 3);

  attempts = 0;
  EXPECT_FALSE(RetryWhileInUse([&] {
    ++attempts;
    return OpenToRead(folder / "missing.txt").IsOpen();
  }));
  EXPECT_EQ(attempts, 1);
}

}  // namespace
}  // namespace platform
