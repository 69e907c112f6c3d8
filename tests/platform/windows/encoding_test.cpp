// Paths are UTF-8 and reach the system through its wide functions: every name is reached,
// whether the code page can spell it or not, and however long the path.
#include <gtest/gtest.h>

#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/native.h"
#include "platform/path.h"
#include "platform/remove_folder_tree.h"
#include "tests/platform/scratch_folder.h"

namespace platform {
namespace {

using testing::ScratchFolder;
using testing::WriteTextFile;
namespace fs = std::filesystem;

std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::vector<std::string> Names(const std::vector<FileInfo>& entries) {
  std::vector<std::string> names;
  for (const FileInfo& entry : entries) {
    if (entry.name != Path(".") && entry.name != Path("..")) names.push_back(entry.name.Utf8());
  }
  return names;
}

class EncodingTest : public ::testing::Test {
 protected:
  // A folder of that name with "día.txt" in it; its path.
  Path MakeFolderWithFile(const std::wstring& name) {
    const fs::path folder = folder_.Path() / name;
    fs::create_directory(folder);
    WriteTextFile(folder / L"d\u00eda.txt", "the user's file");
    return Path(Utf8(folder) + "\\");
  }
  ScratchFolder folder_;
};

// "José" the code page can spell, "Słownik" and "中文" it cannot.
TEST_F(EncodingTest, EveryNameIsReached) {
  for (const wchar_t* name : {L"Jos\u00e9", L"S\u0142ownik", L"\u4e2d\u6587"}) {
    const Path folder = MakeFolderWithFile(name);
    SCOPED_TRACE(folder.Utf8());
    const Path file = folder + Path(
                                   "d\xC3\xAD"
                                   "a.txt");
    EXPECT_TRUE(FileIsPresent(file));
    EXPECT_EQ(TFileStream(file, FileMode::kOpenRead).Size(), 15);
    EXPECT_EQ(Names(ListFolder(folder + "*")), std::vector<std::string>{"d\xC3\xAD"
                                                                        "a.txt"});
    EXPECT_TRUE(RemoveFolderTree(folder, false));
  }
}

// Longer than MAX_PATH: the long form takes it, doubled delimiters and all, as the short one
// would take a short path.
TEST_F(EncodingTest, APathLongerThanTheUsualFormTakesIsReached) {
  const std::string segment(60, 'x');
  Path deep = Path(Utf8(folder_.Path()));
  for (int i = 0; i < 5; ++i) deep = deep + "\\\\" + Path(segment + std::to_string(i));
  ASSERT_GT(deep.Utf8().size(), std::size_t{260});  // MAX_PATH
  ASSERT_TRUE(MakeFolderChain(deep));
  const Path file = deep + "\\file.txt";
  {
    TFileStream stream(file, FileMode::kCreate);
    stream.WriteBuffer("long", 4);
  }
  EXPECT_TRUE(FileIsPresent(file));
  EXPECT_EQ(Names(ListFolder(deep + "\\*")), std::vector<std::string>{"file.txt"});
  const Path moved = deep + "\\moved.txt";
  EXPECT_TRUE(RenameFile(file, moved));
  EXPECT_EQ(TFileStream(moved, FileMode::kOpenRead).Size(), 4);
  EXPECT_TRUE(RemoveFolderTree(Path(Utf8(folder_.Path()) + "\\" + segment + "0"), false));
}

// A program of the code page is started from the short form of a folder it cannot name.
TEST_F(EncodingTest, AFolderTheCodePageCannotSpellHasAShortFormItCan) {
  const Path spelt = MakeFolderWithFile(L"Jos\u00e9");
  EXPECT_EQ(PathForCodePagePrograms(spelt), spelt);
  const Path unspelt = MakeFolderWithFile(L"S\u0142ownik");
  const std::optional<Path> short_form = PathForCodePagePrograms(unspelt);
  ASSERT_TRUE(short_form) << "no short names on this volume";
  EXPECT_TRUE(CodePageText(*short_form));
  EXPECT_TRUE(FileIsPresent(*short_form + Path("d\xC3\xAD"
                                               "a.txt")));
}

}  // namespace
}  // namespace platform
