// RemoveFolderTree against links and entries that cannot be deleted.
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/native.h"
#include "platform/remove_folder_tree.h"
#include "tests/platform/scratch_folder.h"

namespace platform {
namespace {

using testing::NamesIn;
using testing::ScratchFolder;
using testing::WriteTextFile;
namespace fs = std::filesystem;

// Every test works on an empty "tree" folder inside the scratch folder, which leaves room beside
// the tree for things that must survive its removal.
class PosixRemovalTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directory(tree_); }
  ScratchFolder folder_;
  fs::path tree_ = folder_.Path() / "tree";
};

TEST_F(PosixRemovalTest, LinksAreRemovedAndNeverFollowed) {
  const fs::path outside = folder_.Path() / "outside";
  fs::create_directory(outside);
  WriteTextFile(outside / "keep.txt", "mine");
  // Links into "outside" sit at the top and one level down, so following any one of them would
  // delete keep.txt.
  fs::create_directory_symlink(outside, tree_ / "to-folder");
  fs::create_symlink(outside / "keep.txt", tree_ / "to-file");
  fs::create_directory(tree_ / "sub");
  fs::create_directory_symlink(outside, tree_ / "sub" / "deeper-link");

  EXPECT_TRUE(RemoveFolderTree(Path(tree_.string()), false));
  // symlink_status keeps a link left at tree_ from being followed, so even a dangling one would
  // count as present.
  EXPECT_FALSE(fs::exists(fs::symlink_status(tree_)));
  EXPECT_EQ(testing::ReadTextFile(outside / "keep.txt"), "mine");
}

// A link in the tree's own place is no tree: the link goes (or stays, for the children alone),
// and what it points to is never emptied.
TEST_F(PosixRemovalTest, ALinkInTheFoldersPlaceIsRemovedWithoutFollowingIt) {
  const fs::path outside = folder_.Path() / "outside";
  fs::create_directory(outside);
  WriteTextFile(outside / "keep.txt", "mine");
  const fs::path link = folder_.Path() / "installation";
  // With only_children true, the call returns false and the link stays. With false, it returns
  // true and the link is gone. Either way "outside" keeps keep.txt. The link is made afresh on
  // each pass and removed at its end.
  for (const bool only_children : {true, false}) {
    fs::create_directory_symlink(outside, link);
    EXPECT_EQ(RemoveFolderTree(Path(link.string() + "\\"), only_children), !only_children);
    EXPECT_EQ(fs::is_symlink(fs::symlink_status(link)), only_children);
    EXPECT_EQ(NamesIn(outside), std::vector<std::string>{"keep.txt"});
    fs::remove(link);
  }
}

// As root, permission bits bind nobody; for a while the test acts as an ordinary user.
class UnprivilegedScope {
 public:
  // The switch happens only when running as root, and switched_ records whether the destructor
  // must switch back.
  UnprivilegedScope() : switched_(::geteuid() == 0 && ::seteuid(kNobody) == 0) {}
  UnprivilegedScope(const UnprivilegedScope&) = delete;
  UnprivilegedScope& operator=(const UnprivilegedScope&) = delete;
  ~UnprivilegedScope() {
    if (switched_) {
      // The effective user goes back to root so that later tests run as they started.
      EXPECT_EQ(::seteuid(0), 0);
    }
  }

 private:
  static constexpr uid_t kNobody = 65534;
  bool switched_;
};

TEST_F(PosixRemovalTest, DeletesEverythingElseWhenAnEntryStays) {
  fs::create_directory(tree_ / "locked");
  WriteTextFile(tree_ / "locked" / "stuck.txt", "");
  fs::create_directory(tree_ / "open");
  WriteTextFile(tree_ / "open" / "inner.txt", "");
  // Enough siblings that the listing goes on past the entry that stays.
  auto last_listed = [&] {
    std::string last;
    for (const FileInfo& entry : ListFolder(Path((tree_ / "*.*").string()))) {
      if (entry.name != Path(".") && entry.name != Path("..")) last = entry.name.Utf8();
    }
    return last;
  };
  // Files are added, at most 50, until "locked" is no longer the last entry listed, so removal
  // must go on past the entry it cannot delete.
  for (int i = 0; i < 50 && last_listed() == "locked"; ++i) {
    WriteTextFile(tree_ / ("file" + std::to_string(i)), "");
  }
  ASSERT_NE(last_listed(), "locked");
  // These folders are opened to every user so the unprivileged user can delete in them. "locked"
  // gets read and execute bits only, so stuck.txt inside it cannot be removed.
  for (const fs::path& folder : {folder_.Path(), tree_, tree_ / "open"}) {
    fs::permissions(folder, fs::perms::all);
  }
  fs::permissions(tree_ / "locked", fs::perms::owner_read | fs::perms::owner_exec |
                                        fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
  bool removed;
  {
    UnprivilegedScope unprivileged;
    removed = RemoveFolderTree(Path(tree_.string()), false);
  }
  // The call reports failure, yet everything else is gone: only "locked" and its stuck.txt remain.
  EXPECT_FALSE(removed);
  EXPECT_EQ(NamesIn(tree_), std::vector<std::string>{"locked"});
  EXPECT_EQ(NamesIn(tree_ / "locked"), std::vector<std::string>{"stuck.txt"});
}

}  // namespace
}  // namespace platform
