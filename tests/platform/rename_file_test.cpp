#include <gtest/gtest.h>

#include "platform/native.h"
#include "tests/platform/scratch_folder.h"

namespace platform {
namespace {

using testing::NamesIn;
using testing::ReadTextFile;
using testing::ScratchFolder;
using testing::WriteTextFile;
using Names = std::vector<std::string>;

// A copy kept beside a user's file takes a free name; it never takes the place of another file.
TEST(RenameFileTest, GivesAFreeNameAndNeverReplacesAFile) {
  const ScratchFolder folder;
  WriteTextFile(folder.Path() / "new.tmp", "new");
  WriteTextFile(folder.Path() / "taken.zip", "someone else's");
  EXPECT_FALSE(RenameFile(folder / "new.tmp", folder / "taken.zip"));
  EXPECT_EQ(ReadTextFile(folder.Path() / "taken.zip"), "someone else's");
  EXPECT_TRUE(RenameFile(folder / "new.tmp", folder / "kept.zip"));
  EXPECT_EQ(NamesIn(folder.Path()), (Names{"kept.zip", "taken.zip"}));
  EXPECT_EQ(ReadTextFile(folder.Path() / "kept.zip"), "new");
}

}  // namespace
}  // namespace platform
