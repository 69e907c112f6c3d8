/*
 * Checks on POSIX that ReplaceFileAtomically puts the replacement's content in place while the
 * target keeps its own permission bits, not the replacement's.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/native.h"
#include "tests/platform/scratch_folder.h"

namespace platform {
namespace {

using testing::ReadTextFile;
using testing::ScratchFolder;
using testing::WriteTextFile;

// Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type
// bits.
mode_t ModeOf(const std::string& path) {
  struct stat info;
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

// The user chose who may read the file; its replacement keeps that choice.
TEST(ReplaceFileTest, TheReplacementKeepsThePermissionsOfTheFileItReplaces) {
  const ScratchFolder folder;
  const Path target = folder / "vevivur.zip";
  const Path replacement = folder / "vevivur.zip.~0.tmp";
  WriteTextFile(target, "old");
  ASSERT_EQ(::chmod(target.Utf8().c_str(), 0640), 0);
  WriteTextFile(replacement, "new");
  // The two modes differ, so the last check shows whose bits survived: 0640 is the target's, and
  // 0666 would be the replacement's.
  ASSERT_EQ(::chmod(replacement.Utf8().c_str(), 0666), 0);
  ASSERT_TRUE(ReplaceFileAtomically(replacement, target));
  EXPECT_EQ(ReadTextFile(target), "new");
  EXPECT_EQ(ModeOf(target.Utf8()), 0640u);
}

}  // namespace
}  // namespace platform
