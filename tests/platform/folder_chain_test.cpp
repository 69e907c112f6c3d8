#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/exception.h"
#include "platform/folder_chain.h"
#include "platform/folder_names.h"
#include "platform/folders.h"
#include "tests/failure_support.h"
#include "tests/platform/scratch_folder.h"

namespace platform {
namespace {

using test_support::FailureOf;
using testing::ScratchFolder;
using testing::WriteTextFile;
namespace fs = std::filesystem;

class FolderChainTest : public ::testing::Test {
 protected:
  ScratchFolder folder_;
};

// On its own, and for an output tree, which keeps what it learns of its folders.
using FolderMaker = std::function<bool(const Path&)>;
const FolderMaker kFolderMakers[] = {[](const Path& folder) { return MakeFolderChain(folder); },
                                     [](const Path& folder) {
                                       FolderNames names;
                                       std::vector<Path> made;
                                       return MakeFolderChain(folder, names, made);
                                     }};

TEST_F(FolderChainTest, CreatesEveryMissingFolder) {
  for (const FolderMaker& make : kFolderMakers) {
    fs::remove_all(folder_.Path() / "a");
    EXPECT_TRUE(make(folder_ / "a\\b\\\\c\\"));
    EXPECT_TRUE(fs::is_directory(folder_.Path() / "a" / "b" / "c"));
    EXPECT_TRUE(make(folder_ / "a/b"));  // already there
  }
}

TEST_F(FolderChainTest, FailsWithoutRaisingWhereAFileIsInTheWay) {
  WriteTextFile(folder_.Path() / "file", "");
  EXPECT_FALSE(MakeFolderChain(folder_ / "file\\sub\\"));
  FolderNames names;
  std::vector<Path> made;
  EXPECT_FALSE(MakeFolderChain(folder_ / "file", names, made));
}

// An extraction undoes the folders it made for an entry it abandons, and only those.
TEST_F(FolderChainTest, TellsWhichFoldersItMade) {
  fs::create_directories(folder_.Path() / "a");
  FolderNames names;
  std::vector<Path> made;
  EXPECT_TRUE(MakeFolderChain(folder_ / "a\\b\\c\\", names, made));
  EXPECT_EQ(made, (std::vector<Path>{folder_ / "a\\b", folder_ / "a\\b\\c"}));
  made.clear();
  WalkFolderChain(folder_ / "a/b/d/e/", names, made);
  EXPECT_EQ(made, (std::vector<Path>{folder_ / "a/b/d", folder_ / "a/b/d/e"}));
}

TEST_F(FolderChainTest, AnEmptyNameRaises) {
  for (const FolderMaker& make : kFolderMakers) {
    const std::optional<EInOutError> failure = FailureOf<EInOutError>([&] { make(Path()); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->ClassName(), "EInOutError");
    EXPECT_STREQ(failure->what(), "Cannot create empty directory");
  }
}

TEST_F(FolderChainTest, TheWalkCreatesAFolderAtEachSeparatorOnly) {
  WalkFolderChain(folder_ / "x\\y\\\\z\\");
  EXPECT_TRUE(fs::is_directory(folder_.Path() / "x" / "y" / "z"));
  WalkFolderChain(folder_ / "p/q/name");
  EXPECT_TRUE(fs::is_directory(folder_.Path() / "p" / "q"));
  EXPECT_FALSE(fs::exists(folder_.Path() / "p" / "q" / "name"));
}

TEST_F(FolderChainTest, TheWalkStopsSilentlyAtAFolderItCannotCreate) {
  WriteTextFile(folder_.Path() / "f", "");
  WalkFolderChain(folder_ / "f\\sub\\more\\");
  EXPECT_TRUE(fs::is_regular_file(folder_.Path() / "f"));
  EXPECT_EQ(testing::NamesIn(folder_.Path()), std::vector<std::string>{"f"});
}

}  // namespace
}  // namespace platform
