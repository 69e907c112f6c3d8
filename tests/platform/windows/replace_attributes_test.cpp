/*
 * Writes "old" to a target, hides it, writes "new" to a second file and has ReplaceFileAtomically
 * move it over the target. The target must then hold "new" and still carry the hidden attribute.
 */
#include <gtest/gtest.h>

#include "platform/native.h"
#include "platform/windows/windows_api.h"
#include "tests/platform/scratch_folder.h"

namespace platform {
namespace {

using testing::ReadTextFile;
using testing::ScratchFolder;
using testing::WriteTextFile;

// The user hid the file; its replacement stays hidden.
TEST(ReplaceFileTest, TheReplacementKeepsTheAttributesOfTheFileItReplaces) {
  const ScratchFolder folder;
  const Path target = folder / "vevivur.zip";
  const Path replacement = folder / "vevivur.zip.~0.tmp";
  WriteTextFile(target, "old");
  // The UTF-8 path goes to an ANSI function, which works here because both names are plain ASCII.
  ASSERT_TRUE(::SetFileAttributesA(target.Utf8().c_str(), FILE_ATTRIBUTE_HIDDEN));
  WriteTextFile(replacement, "new");
  ASSERT_TRUE(ReplaceFileAtomically(replacement, target));
  EXPECT_EQ(ReadTextFile(target), "new");
  EXPECT_NE(::GetFileAttributesA(target.Utf8().c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

}  // namespace
}  // namespace platform
