// An output tree makes what the platform's own calls make: each case gives the same files, with
// the same contents, through the tree as through them. What a piece made is undone alone, and
// files that would meet are told.
#include "platform/output_tree.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/exception.h"
#include "platform/file_stream.h"
#include "platform/folders.h"
#include "platform/native.h"
#include "tests/failure_support.h"
#include "tests/platform/scratch_folder.h"

namespace platform {
namespace {

using test_support::MessageOf;
using testing::NamesIn;
using testing::ReadTextFile;
using testing::ScratchFolder;
using testing::WriteTextFile;
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

enum class Act { kCreate, kRead, kQuery, kMakeFolders };

// One call on a path below the scratch folder. `text` is what kCreate writes and what kRead
// and kQuery ("file", "folder" or "absent") expect. kRead and kQuery are the platform's own
// calls in either run: they look at what the tree made.
struct Step {
  Act act;
  std::string path;
  std::string text;
};

struct Case {
  const char* what;
  Lines before;  // entries laid out first: "folder/" or "file=content"
  std::vector<Step> steps;
  Lines after;  // the same notation, sorted
};

// Each case looks in some folder at least twice, so that what the first look learnt is used.
const Case kCases[] = {
    {"creating a name in another case replaces the file there",
     {"a.txt=old", "B.txt=old"},
     {{Act::kCreate, "A.TXT", "new a"},
      {Act::kCreate, "b.TXT", "new b"},
      {Act::kCreate, "c.txt", "c"},
      {Act::kCreate, "C.TXT", "C"}},
     {"B.txt=new b", "a.txt=new a", "c.txt=C"}},
    {"a folder is found in its stored spelling",
     {"Yap/", "Yap/lib.pl=library", "vevivur.zip=dictionary"},
     {{Act::kMakeFolders, "yap\\", ""},
      {Act::kMakeFolders, "YAP", ""},
      {Act::kCreate, "YAP\\LIB.PL", "replaced"},
      {Act::kRead, "VEVIVUR.ZIP", "dictionary"},
      {Act::kQuery, "yap\\lib.pl.bak", "absent"}},
     {"Yap/", "Yap/lib.pl=replaced", "vevivur.zip=dictionary"}},
    {"every component of the path is matched",
     {"Sub/", "Sub/Deeper/", "Sub/Deeper/File.txt=deep"},
     {{Act::kRead, "sUB\\dEEPER\\fILE.TXT", "deep"},
      {Act::kCreate, "SUB\\deeper\\other.txt", "o"},
      {Act::kCreate, "sub/DEEPER//OTHER.TXT", "O"},
      {Act::kQuery, "SUB\\DEEPER", "folder"}},
     {"Sub/", "Sub/Deeper/", "Sub/Deeper/File.txt=deep", "Sub/Deeper/other.txt=O"}},
    {"new entries go into the existing folder of another case",
     {"vevivur/"},
     {{Act::kCreate, "VEVIVUR\\new.txt", "n"},
      {Act::kMakeFolders, "Vevivur\\inner\\", ""},
      {Act::kMakeFolders, "VEVIVUR\\INNER\\deeper\\", ""}},
     {"vevivur/", "vevivur/inner/", "vevivur/inner/deeper/", "vevivur/new.txt=n"}},
    {"a name found nowhere is made as spelt",
     {},
     {{Act::kCreate, "New.Txt", "1"},
      {Act::kCreate, "other.TXT", "2"},
      {Act::kMakeFolders, "Fresh\\", ""},
      {Act::kCreate, "fresh\\In.txt", "3"}},
     {"Fresh/", "Fresh/In.txt=3", "New.Txt=1", "other.TXT=2"}},
    {"what the tree made is found in another case",
     {},
     {{Act::kMakeFolders, "Made\\Inner", ""},
      {Act::kMakeFolders, "MADE\\INNER\\", ""},
      {Act::kCreate, "made\\inner\\x.txt", "x"},
      {Act::kCreate, "MADE\\INNER\\X.TXT", "X"},
      {Act::kRead, "Made\\Inner\\x.Txt", "X"}},
     {"Made/", "Made/Inner/", "Made/Inner/x.txt=X"}},
};

void LayOut(const fs::path& folder, const Lines& entries) {
  for (const std::string& entry : entries) {
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos) {
      fs::create_directories(folder / entry);
    } else {
      WriteTextFile(folder / entry.substr(0, equals), entry.substr(equals + 1));
    }
  }
}

Lines Tree(const fs::path& folder) {
  Lines entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string relative = entry.path().lexically_relative(folder).generic_string();
    entries.push_back(entry.is_directory() ? relative + "/"
                                           : relative + "=" + ReadTextFile(entry.path()));
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

// `tree`, when given, is rooted at `folder`; without it the platform's own calls act.
void Perform(const Step& step, const ScratchFolder& folder, OutputTree* tree) {
  const Path path = folder / step.path;
  const Path below(step.path);
  switch (step.act) {
    case Act::kCreate: {
      const std::unique_ptr<TFileStream> stream =
          tree != nullptr ? tree->MakeFile(0, below)
                          : std::make_unique<TFileStream>(path, FileMode::kCreate);
      stream->WriteBuffer(step.text.data(), step.text.size());
      break;
    }
    case Act::kRead: {
      TFileStream stream(path, FileMode::kOpenRead);
      std::string content(static_cast<std::size_t>(stream.Size()), '\0');
      stream.ReadBuffer(content.data(), content.size());
      EXPECT_EQ(content, step.text);
      break;
    }
    case Act::kQuery: {
      const std::optional<FileInfo> info = QueryFile(path);
      const char* found = !info                                      ? "absent"
                          : (info->attributes & kAttrDirectory) != 0 ? "folder"
                                                                     : "file";
      EXPECT_EQ(found, step.text);
      break;
    }
    case Act::kMakeFolders:
      EXPECT_TRUE(tree != nullptr ? tree->MakeFolder(0, below) : MakeFolderChain(path));
      break;
  }
}

TEST(OutputTreeTest, PathsResolveAsThePlatformsOwnCallsResolveThem) {
  for (const Case& c : kCases) {
    for (const bool through_tree : {false, true}) {
      SCOPED_TRACE(::testing::Message()
                   << c.what << (through_tree ? ", through" : ", without") << " a tree");
      ScratchFolder folder;
      LayOut(folder.Path(), c.before);
      OutputTree tree(folder / "", 1);
      for (const Step& step : c.steps) {
        SCOPED_TRACE(step.path);
        Perform(step, folder, through_tree ? &tree : nullptr);
      }
      EXPECT_EQ(Tree(folder.Path()), c.after);
    }
  }
}

TEST(OutputTreeTest, MakesAFilesMissingFoldersAndRaisesWhereItCannot) {
  ScratchFolder folder;
  WriteTextFile(folder.Path() / "file", "");
  OutputTree tree(folder / "", 2);
  tree.MakeFile(0, Path("a\\b/c.txt"))->WriteBuffer("c", 1);
  EXPECT_EQ(ReadTextFile(folder.Path() / "a" / "b" / "c.txt"), "c");
  const std::string message =
      MessageOf<EFCreateError>([&] { tree.MakeFile(1, Path("file\\sub\\d.txt")); });
  EXPECT_EQ(message, "Unable to create file \"" + (folder / "file\\sub\\d.txt").Utf8() + "\"");
  EXPECT_EQ(NamesIn(folder.Path()), (std::vector<std::string>{"a", "file"}));
}

// An extraction undoes what a piece it abandons made, and only that: the file, then the folders
// the piece made, not those it found or another piece made.
TEST(OutputTreeTest, UndoTakesAwayWhatOnePieceMadeAndNothingElse) {
  ScratchFolder folder;
  fs::create_directories(folder.Path() / "kept");
  WriteTextFile(folder.Path() / "kept" / "old.txt", "old");
  OutputTree tree(folder / "", 3);
  tree.MakeFolder(0, Path("a/"));
  tree.MakeFile(1, Path("a\\b\\c\\new.txt"));
  tree.MakeFile(2, Path("KEPT/OLD.TXT"));  // replaced in a folder found, not made
  tree.Undo(1);
  EXPECT_EQ(NamesIn(folder.Path() / "a"), std::vector<std::string>{});
  tree.Undo(2);
  EXPECT_EQ(NamesIn(folder.Path() / "kept"), std::vector<std::string>{});
  tree.Undo(0);
  EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"kept"});
}

TEST(OutputTreeTest, FilesThatWouldMeetAreTold) {
  const struct {
    std::vector<std::string> files;
    bool collide;
  } cases[] = {
      {{"a.txt", "b.txt", "sub/a.txt"}, false},
      {{"a.txt", "A.TXT"}, true},
      {{"sub/a.txt", "SUB\\a.txt"}, true},
      {{"sub//a.txt", "sub/a.txt"}, true},
      {{"sub", "sub/a.txt"}, true},
      {{"Sub\\deeper/a.txt", "sub/DEEPER"}, true},
      {{"sub.txt", "sub/a.txt"}, false},
  };
  for (const auto& c : cases) {
    std::vector<Path> files;
    for (const std::string& file : c.files) files.emplace_back(file);
    EXPECT_EQ(OutputTree::FilesCollide(files), c.collide) << ::testing::PrintToString(c.files);
  }
}

}  // namespace
}  // namespace platform
