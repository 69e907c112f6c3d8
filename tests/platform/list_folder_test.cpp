/*
 * Checks ListFolder, QueryFile, FindFiles and SetLastWriteTime on a scratch folder holding
 * ReadMe.txt (5 bytes), an empty noext and a folder Sub. It covers which names a pattern lists,
 * the attributes and size given, and last-write times set and read through local time. It also
 * checks that names match without regard to case, and that an attribute mask without
 * kAttrDirectory leaves folders out.
 */
#include <gtest/gtest.h>

#include "platform/directory_search.h"
#include "platform/native.h"
#include "tests/platform/scratch_folder.h"

namespace platform {
namespace {

using testing::ScratchFolder;
using testing::WriteTextFile;
using Names = std::vector<std::string>;

Names SortedNames(const std::vector<FileInfo>& entries) {
  Names names;
  for (const FileInfo& entry : entries) names.push_back(entry.name.Utf8());
  std::sort(names.begin(), names.end());
  return names;
}

// When the name is missing, a failure is recorded and a static empty FileInfo is returned, so the
// caller can still read its fields.
const FileInfo& Named(const std::vector<FileInfo>& entries, const std::string& name) {
  const auto found = std::find_if(entries.begin(), entries.end(),
                                  [&](const FileInfo& entry) { return entry.name.Utf8() == name; });
  static const FileInfo kNone{};
  if (found != entries.end()) return *found;
  ADD_FAILURE() << "not listed: " << name;
  return kNone;
}

class ListFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteTextFile(folder_.Path() / "ReadMe.txt", "12345");
    WriteTextFile(folder_.Path() / "noext", "");
    std::filesystem::create_directory(folder_.Path() / "Sub");
  }
  ScratchFolder folder_;
};

// Both patterns also list the name without a dot, along with the . and .. entries.
TEST_F(ListFolderTest, BothWildcardsListEveryName) {
  for (const char* pattern : {"*", "*.*"}) {
    const std::vector<FileInfo> entries = ListFolder(folder_ / pattern);
    EXPECT_EQ(SortedNames(entries), (Names{".", "..", "ReadMe.txt", "Sub", "noext"})) << pattern;
  }
}

TEST_F(ListFolderTest, DescribesEachEntry) {
  const std::vector<FileInfo> entries = ListFolder(folder_ / "*");
  const FileInfo& file = Named(entries, "ReadMe.txt");
  // A freshly written file carries the archive attribute and nothing else.
  EXPECT_EQ(file.attributes, kAttrArchive);
  EXPECT_EQ(file.size, 5);
  EXPECT_EQ(Named(entries, "Sub").attributes, kAttrDirectory);
}

TEST_F(ListFolderTest, LastWriteTimeIsLocalTimeBothWays) {
  const TDateTime moment = EncodeDate(2001, 2, 3) + EncodeTime(4, 5, 6, 700);
  // The time is set through a lower-case spelling and read back through the stored one.
  ASSERT_TRUE(SetLastWriteTime(folder_ / "readme.TXT", moment));
  const std::optional<FileInfo> info = QueryFile(folder_ / "ReadMe.txt");
  ASSERT_TRUE(info);
  // 0.5 / 86'400'000 is half a millisecond as a fraction of a day, so the time must come back to
  // the millisecond.
  EXPECT_NEAR(info->last_write, moment, 0.5 / 86'400'000);
  EXPECT_NEAR(Named(ListFolder(folder_ / "*"), "ReadMe.txt").last_write, moment, 0.5 / 86'400'000);
}

TEST_F(ListFolderTest, AnExactNameMatchesWithoutRegardToCase) {
  const std::vector<FileInfo> entries = ListFolder(folder_ / "README.TXT");
  EXPECT_EQ(SortedNames(entries), Names{"ReadMe.txt"});
  // A prefix of a name is no match, and a missing folder gives an empty list rather than raising.
  EXPECT_TRUE(ListFolder(folder_ / "ReadMe.tx").empty());
  EXPECT_TRUE(ListFolder(folder_ / "missing\\*").empty());
}

TEST_F(ListFolderTest, AReadOnlyFileSaysSo) {
  std::filesystem::permissions(folder_.Path() / "noext", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  const std::optional<FileInfo> info = QueryFile(folder_ / "NOEXT");
  ASSERT_TRUE(info);
  // The name comes back in its stored spelling, not the spelling asked for.
  EXPECT_EQ(info->name.Utf8(), "noext");
  // Removing owner write shows as kAttrReadOnly, alongside kAttrArchive.
  EXPECT_EQ(info->attributes, kAttrArchive | kAttrReadOnly);
  EXPECT_FALSE(QueryFile(folder_ / "gone"));
}

TEST_F(ListFolderTest, TheAttributeMaskKeepsFoldersOutUnlessItAsksForThem) {
  constexpr std::uint32_t kFilesOnly = kAttrReadOnly | kAttrHidden | kAttrArchive;  // 0x23
  EXPECT_EQ(SortedNames(FindFiles(folder_ / "*", kFilesOnly)), (Names{"ReadMe.txt", "noext"}));
  // Without kAttrDirectory in the mask, Sub is left out even when asked for by name, in another
  // case.
  EXPECT_TRUE(FindFiles(folder_ / "sub", kFilesOnly).empty());
  EXPECT_EQ(SortedNames(FindFiles(folder_ / "sub", kFilesOnly | kAttrDirectory)), Names{"Sub"});
}

}  // namespace
}  // namespace platform
