// Names are matched as the Windows file system matches them, on every host.
#include <gtest/gtest.h>

#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/native.h"
#include "tests/platform/scratch_folder.h"

namespace platform {
namespace {

using testing::NamesIn;
using testing::ReadTextFile;
using testing::ScratchFolder;
using testing::WriteTextFile;
using Names = std::vector<std::string>;

// Reads a whole file through TFileStream, so the path goes through the platform's own name
// matching rather than through std::filesystem.
std::string ReadAll(const Path& path) {
  TFileStream stream(path, FileMode::kOpenRead);
  std::string content(static_cast<std::size_t>(stream.Size()), '\0');
  stream.ReadBuffer(content.data(), content.size());
  return content;
}

// folder_ / "name" gives a platform Path for the code under test, while folder_.Path() gives a
// std::filesystem path that creates and inspects files under their stored case.
class CaseInsensitivePathsTest : public ::testing::Test {
 protected:
  ScratchFolder folder_;
};

TEST_F(CaseInsensitivePathsTest, OpensANameStoredInAnotherCase) {
  WriteTextFile(folder_.Path() / "Yap.zip", "archive");
  EXPECT_EQ(ReadAll(folder_ / "yap.zip"), "archive");
  EXPECT_TRUE(FileIsPresent(folder_ / "YAP.ZIP"));
}

TEST_F(CaseInsensitivePathsTest, EveryComponentOfThePathIsMatched) {
  std::filesystem::create_directories(folder_.Path() / "Sub" / "Deeper");
  WriteTextFile(folder_.Path() / "Sub" / "Deeper" / "File.txt", "deep");
  // Backslash separators are accepted, and every folder on the way is matched in another case, not
  // only the file name.
  EXPECT_EQ(ReadAll(folder_ / "sUB\\dEEPER\\fILE.TXT"), "deep");
}

TEST_F(CaseInsensitivePathsTest, BackslashesAndDoubledSeparatorsNameTheSameFile) {
  std::filesystem::create_directory(folder_.Path() / "sub");
  WriteTextFile(folder_.Path() / "sub" / "x.txt", "x");
  // A leading separator and doubled separators after the folder name the same file as a single
  // one.
  EXPECT_EQ(ReadAll(folder_ / "\\\\sub\\\\x.txt"), "x");
  EXPECT_EQ(ReadAll(folder_ / "/sub//x.txt"), "x");
}

TEST_F(CaseInsensitivePathsTest, CreatingANameInAnotherCaseReplacesTheExistingFile) {
  WriteTextFile(folder_.Path() / "a.txt", "old content");
  {
    TFileStream stream(folder_ / "A.TXT", FileMode::kCreate);
    stream.WriteBuffer("new", 3);
  }
  // The file keeps its stored name "a.txt" and only its content is replaced; no second file
  // "A.TXT" appears.
  EXPECT_EQ(NamesIn(folder_.Path()), Names{"a.txt"});
  EXPECT_EQ(ReadTextFile(folder_.Path() / "a.txt"), "new");
}

TEST_F(CaseInsensitivePathsTest, NewEntriesGoIntoTheExistingFolderOfAnotherCase) {
  std::filesystem::create_directory(folder_.Path() / "vevivur");
  { TFileStream stream(folder_ / "VEVIVUR\\new.txt", FileMode::kCreate); }
  EXPECT_TRUE(MakeFolderChain(folder_ / "Vevivur\\inner\\"));
  // Returns false because a folder of that name already exists in another case.
  EXPECT_FALSE(CreateFolder(folder_ / "VeViVuR"));  // it exists
  EXPECT_EQ(NamesIn(folder_.Path()), Names{"vevivur"});
  EXPECT_EQ(NamesIn(folder_.Path() / "vevivur"), (Names{"inner", "new.txt"}));
}

TEST_F(CaseInsensitivePathsTest, DeletionAndReplacementFindTheStoredName) {
  WriteTextFile(folder_.Path() / "Old.txt", "old");
  WriteTextFile(folder_.Path() / "New.tmp", "new");
  // The replaced file keeps its stored name "Old.txt" and takes the content of "New.tmp", which
  // goes.
  EXPECT_TRUE(ReplaceFileAtomically(folder_ / "NEW.TMP", folder_ / "old.TXT"));
  EXPECT_EQ(NamesIn(folder_.Path()), Names{"Old.txt"});
  EXPECT_EQ(ReadTextFile(folder_.Path() / "Old.txt"), "new");
  EXPECT_TRUE(RemoveFile(folder_ / "OLD.txt"));
  EXPECT_TRUE(NamesIn(folder_.Path()).empty());
  // A second removal returns false because the file is gone.
  EXPECT_FALSE(RemoveFile(folder_ / "OLD.txt"));
}

}  // namespace
}  // namespace platform
