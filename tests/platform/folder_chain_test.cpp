#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/exception.h"
#include "platform/folders.h"
#include "platform/output_tree.h"
#include "tests/failure_support.h"
#include "tests/platform/scratch_folder.h"

namespace platform {
namespace {

using test_support::FailureOf;
using testing::NamesIn;
using testing::ScratchFolder;
using testing::WriteTextFile;
namespace fs = std::filesystem;

class FolderChainTest : public ::testing::Test {
 protected:
  ScratchFolder folder_;
};

// On its own, and for an output tree, which keeps what it learns of its folders (one rooted at
// the empty path, so that it makes the same path).
using FolderMaker = std::function<bool(const Path&)>;
const FolderMaker kFolderMakers[] = {[](const Path& folder) { return MakeFolderChain(folder); },
                                     [](const Path& folder) {
                                       OutputTree tree(Path(), 1);
                                       return tree.MakeFolder(0, folder);
                                     }};

TEST_F(FolderChainTest, CreatesEveryMissingFolder) {
  for (const FolderMaker& make : kFolderMakers) {
    fs::remove_all(folder_.Path() / "a");
    EXPECT_TRUE(make(folder_ / "a\\b\\\\c\\"));
    EXPECT_TRUE(fs::is_directory(folder_.Path() / "a" / "b" / "c"));
    EXPECT_TRUE(make(folder_ / "a/b"));  // already there
  }
}

// The first folder that cannot be made ends the chain: nothing below it is tried.
TEST_F(FolderChainTest, FailsWithoutRaisingWhereAFileIsInTheWay) {
  WriteTextFile(folder_.Path() / "file", "");
  for (const FolderMaker& make : kFolderMakers) {
    EXPECT_FALSE(make(folder_ / "file\\sub\\more\\"));
    EXPECT_FALSE(make(folder_ / "file"));
    EXPECT_TRUE(fs::is_regular_file(folder_.Path() / "file"));
    EXPECT_EQ(NamesIn(folder_.Path()), std::vector<std::string>{"file"});
  }
}

// An extraction undoes the folders it made for an entry it abandons, and only those: not the
// folders it found, nor those another entry made.
TEST_F(FolderChainTest, ATreeUndoesTheFoldersEachPieceMade) {
  fs::create_directories(folder_.Path() / "a");
  OutputTree tree(folder_ / "", 2);
  EXPECT_TRUE(tree.MakeFolder(0, Path("a\\b\\c\\")));
  EXPECT_TRUE(tree.MakeFolder(1, Path("a/b/d/e/")));
  tree.Undo(1);
  EXPECT_EQ(NamesIn(folder_.Path() / "a" / "b"), std::vector<std::string>{"c"});
  tree.Undo(0);
  EXPECT_EQ(NamesIn(folder_.Path() / "a"), std::vector<std::string>{});
}

TEST_F(FolderChainTest, AnEmptyNameRaises) {
  for (const FolderMaker& make : kFolderMakers) {
    const std::optional<EInOutError> failure = FailureOf<EInOutError>([&] { make(Path()); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->ClassName(), "EInOutError");
    EXPECT_STREQ(failure->what(), "Cannot create empty directory");
  }
}

}  // namespace
}  // namespace platform
