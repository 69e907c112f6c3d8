// What an output tree's FolderNames know on POSIX: each folder read once for all the names
// looked up in it, and read again whenever something else has changed it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <thread>

#include "platform/file_stream.h"
#include "platform/output_tree.h"
#include "platform/posix/host_path.h"
#include "tests/platform/scratch_folder.h"

namespace platform {
namespace {

using testing::NamesIn;
using testing::ReadTextFile;
using testing::ScratchFolder;
using testing::WriteTextFile;
namespace fs = std::filesystem;
using Names = std::vector<std::string>;

constexpr int kCount = 100;

// `prefix`, `number` in four digits, `suffix`.
std::string Numbered(std::string_view prefix, int number, std::string_view suffix = "") {
  const std::string digits = std::to_string(number);
  return std::string(prefix) + std::string(4 - digits.size(), '0') + digits + std::string(suffix);
}

// The file `below` the tree's folder made with `content`, as the tree's piece `piece`.
void Create(OutputTree& tree, const std::string& below, const std::string& content,
            std::size_t piece = 0) {
  tree.MakeFile(piece, Path(below))->WriteBuffer(content.data(), content.size());
}

// A file's content as the platform's own calls find it, names matched without regard to case.
std::string ReadThroughPlatform(const Path& path) {
  TFileStream stream(path, FileMode::kOpenRead);
  std::string content(static_cast<std::size_t>(stream.Size()), '\0');
  stream.ReadBuffer(content.data(), content.size());
  return content;
}

std::size_t Readings(const OutputTree& tree) { return posix::FolderReadings(tree.Names()); }

// What of the folder's state shows a change of its names: both times and the size.
std::vector<std::int64_t> State(const fs::path& folder) {
  struct stat info;
  EXPECT_EQ(::stat(folder.c_str(), &info), 0);
  return {info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_ctim.tv_sec, info.st_ctim.tv_nsec,
          info.st_size};
}

class PosixFolderNamesTest : public ::testing::Test {
 protected:
  ScratchFolder folder_;
  OutputTree tree_{folder_ / "", 1};
};

// Each way in which a tree makes or finds names, kCount times in one folder: the folder is read
// once, not once for each name. A folder the tree makes is read once more, when the first file
// goes into it.
TEST_F(PosixFolderNamesTest, ManyNamesInOneFolderReadItOnce) {
  const struct {
    const char* what;
    Names before;  // entries laid out first, by the ends of their names ("/": folders)
    std::function<void(OutputTree& tree, const std::string& name)> act;
    std::size_t readings = 1;
  } cases[] = {
      {"files created",
       {},
       [](OutputTree& tree, const std::string& name) { Create(tree, name + ".txt", "x"); }},
      {"files replaced in another case",
       {".TXT"},
       [](OutputTree& tree, const std::string& name) { Create(tree, name + ".txt", "x"); }},
      {"files made in folders of their own",
       {},
       [](OutputTree& tree, const std::string& name) { Create(tree, name + "\\in.txt", "x"); },
       1 + kCount},
      {"folders made",
       {},
       [](OutputTree& tree, const std::string& name) {
         EXPECT_TRUE(tree.MakeFolder(0, Path(name + "\\")));
       }},
      {"folders found in another case",
       {"/"},
       [](OutputTree& tree, const std::string& name) {
         EXPECT_TRUE(tree.MakeFolder(0, Path(name + "\\")));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    for (const std::string& suffix : c.before) {
      for (int i = 0; i < kCount; ++i) {
        const fs::path entry = folder.Path() / Numbered("word", i, suffix);
        if (suffix == "/") {
          fs::create_directory(entry);
        } else {
          WriteTextFile(entry, "");
        }
      }
    }
    OutputTree tree(folder / "", 1);
    for (int i = 0; i < kCount; ++i) c.act(tree, Numbered("Word", i));
    EXPECT_EQ(Readings(tree), c.readings);
    EXPECT_EQ(NamesIn(folder.Path()).size(), static_cast<std::size_t>(kCount));
  }
}

// Another process changes the folder between two of the tree's calls; the second call resolves
// as it would without what the first learnt. So it does when, in between, the tree made a change
// of its own that needed no lookup (a name that exists as spelt).
TEST_F(PosixFolderNamesTest, ChangesByOthersAreSeen) {
  const struct {
    const char* what;
    std::function<void(const fs::path& folder)> change;
    const char* created;  // the name then created, spelt as the tree spells it
    Names after;
  } cases[] = {
      {"a name created in another case",
       [](const fs::path& folder) { WriteTextFile(folder / "Late.TXT", "theirs"); },
       "LATE.txt",
       {"Late.TXT", "first.txt", "gone.txt", "old.txt"}},
      {"a name deleted",
       [](const fs::path& folder) { fs::remove(folder / "gone.txt"); },
       "GONE.TXT",
       {"GONE.TXT", "first.txt", "old.txt"}},
      {"a name renamed",
       [](const fs::path& folder) { fs::rename(folder / "old.txt", folder / "Moved.txt"); },
       "MOVED.TXT",
       {"Moved.txt", "first.txt", "gone.txt"}},
      {"a hard link made in another case",
       [](const fs::path& folder) {
         fs::create_hard_link(folder / "old.txt", folder / "Linked.TXT");
       },
       "LINKED.txt",
       {"Linked.TXT", "first.txt", "gone.txt", "old.txt"}},
  };
  for (const auto& c : cases) {
    for (const bool own_change_between : {false, true}) {
      SCOPED_TRACE(::testing::Message()
                   << c.what << (own_change_between ? ", then" : ", no") << " own change between");
      ScratchFolder folder;
      WriteTextFile(folder.Path() / "gone.txt", "");
      WriteTextFile(folder.Path() / "old.txt", "");
      OutputTree tree(folder / "", 1);
      Create(tree, "first.txt", "");
      ASSERT_EQ(Readings(tree), 1u);
      const auto before = State(folder.Path());
      c.change(folder.Path());
      if (before == State(folder.Path())) {
        GTEST_SKIP() << "the file system's timestamps are too coarse to show the change";
      }
      if (own_change_between) Create(tree, "first.txt", "again");
      Create(tree, c.created, "ours");
      EXPECT_EQ(NamesIn(folder.Path()), c.after);
      EXPECT_EQ(Readings(tree), 2u);
    }
  }
}

// The tree learns the names of "work" as it finds "work\SUB" there in another case.
TEST_F(PosixFolderNamesTest, AFolderReplacedByAnotherOfTheSameNameIsReadAgain) {
  const fs::path work = folder_.Path() / "work";
  fs::create_directories(work / "Sub");
  WriteTextFile(work / "Alpha.txt", "first");
  tree_.MakeFolder(0, Path("work\\SUB\\"));
  ASSERT_EQ(Readings(tree_), 1u);
  // The new folder is made before the old one goes, so that it cannot take the same inode.
  fs::create_directory(folder_.Path() / "next");
  WriteTextFile(folder_.Path() / "next" / "ALPHA.txt", "second");
  fs::rename(work, folder_.Path() / "old");
  fs::rename(folder_.Path() / "next", work);

  Create(tree_, "work\\alpha.TXT", "ours");
  EXPECT_EQ(NamesIn(work), Names{"ALPHA.txt"});
  EXPECT_EQ(ReadTextFile(work / "ALPHA.txt"), "ours");
  EXPECT_EQ(ReadTextFile(folder_.Path() / "old" / "Alpha.txt"), "first");
  EXPECT_EQ(Readings(tree_), 2u);
}

// Two folders made in one clock tick have the same times; only their identity tells one from
// the other when a link that named the first comes to name the second.
TEST_F(PosixFolderNamesTest, ALinkTurnedToAnotherFolderOfTheSameTimesIsReadAgain) {
  fs::path one, two;
  bool same_times = false;
  for (int attempt = 0; attempt < 10 && !same_times; ++attempt) {
    one = folder_.Path() / Numbered("one", attempt);
    two = folder_.Path() / Numbered("two", attempt);
    fs::create_directories(one / "Sub");
    WriteTextFile(one / "Alpha.txt", "one");
    fs::create_directories(two / "SUB");
    WriteTextFile(two / "ALPHA.txt", "two");
    same_times = State(one) == State(two);
  }
  if (!same_times) GTEST_SKIP() << "no two folders were made within one clock tick";
  fs::create_directory_symlink(one, folder_.Path() / "work");
  tree_.MakeFolder(0, Path("work\\sub\\"));
  ASSERT_EQ(Readings(tree_), 1u);
  fs::create_directory_symlink(two, folder_.Path() / "next");
  fs::rename(folder_.Path() / "next", folder_.Path() / "work");

  Create(tree_, "work\\alpha.TXT", "ours");
  EXPECT_EQ(NamesIn(two), (Names{"ALPHA.txt", "SUB"}));
  EXPECT_EQ(ReadTextFile(two / "ALPHA.txt"), "ours");
  EXPECT_EQ(ReadTextFile(one / "Alpha.txt"), "one");
  EXPECT_EQ(Readings(tree_), 2u);
}

// Of two names that differ only in case, a name made in a third spelling replaces the one the
// folder lists first, as a reading of the folder for each lookup does.
TEST_F(PosixFolderNamesTest, TwinsResolveAsWithoutThem) {
  WriteTextFile(folder_.Path() / "name.txt", "lower");
  WriteTextFile(folder_.Path() / "NAME.txt", "upper");
  // The one the platform's own lookup, without a tree, takes.
  const fs::path first_listed =
      folder_.Path() /
      (ReadThroughPlatform(folder_ / "Name.Txt") == "lower" ? "name.txt" : "NAME.txt");
  Create(tree_, "NAME.txt", "upper, ours");
  Create(tree_, "name.txt", "lower, ours");
  EXPECT_EQ(ReadTextFile(folder_.Path() / "NAME.txt"), "upper, ours");
  EXPECT_EQ(ReadTextFile(folder_.Path() / "name.txt"), "lower, ours");
  Create(tree_, "Name.Txt", "third spelling");
  EXPECT_EQ(ReadTextFile(first_listed), "third spelling");
  EXPECT_EQ(NamesIn(folder_.Path()), (Names{"NAME.txt", "name.txt"}));
}

// Threads of one tree make and replace names in one folder at once; each sees the names the
// others made as the tree's own.
TEST_F(PosixFolderNamesTest, ThreadsShareThem) {
  constexpr int kThreads = 4;
  for (int i = 0; i < kCount; ++i) WriteTextFile(folder_.Path() / Numbered("w", i, ".txt"), "");
  OutputTree tree(folder_ / "", 3 * kCount);
  {
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
      // Each number is one thread's, so that no two threads open one file at once.
      threads.emplace_back([&tree, t] {
        for (int i = t; i < kCount; i += kThreads) {
          const auto piece = static_cast<std::size_t>(3 * i);
          Create(tree, Numbered("W", i, ".TXT"), "replaced", piece);
          Create(tree, Numbered("n", i, ".txt"), "made", piece + 1);
          Create(tree, Numbered("N", i, ".TXT"), "replaced", piece + 2);
        }
      });
    }
  }
  Names expected;
  for (int i = 0; i < kCount; ++i) {
    expected.push_back(Numbered("n", i, ".txt"));
    expected.push_back(Numbered("w", i, ".txt"));
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(NamesIn(folder_.Path()), expected);
  EXPECT_EQ(ReadTextFile(folder_.Path() / Numbered("n", kCount - 1, ".txt")), "replaced");
  EXPECT_EQ(Readings(tree), 1u);
}

}  // namespace
}  // namespace platform
