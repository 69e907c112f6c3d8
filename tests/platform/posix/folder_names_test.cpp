// What an operation's FolderNames know on POSIX: each folder read once for all the names
// looked up in it, and read again whenever something else has changed it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <thread>

#include "platform/file_stream.h"
#include "platform/folder_names.h"
#include "platform/folders.h"
#include "platform/native.h"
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

void Create(const Path& path, const std::string& content, FolderNames& names) {
  TFileStream(path, FileMode::kCreate, names).WriteBuffer(content.data(), content.size());
}

std::string Read(const Path& path, FolderNames* names) {
  const auto stream = names != nullptr
                          ? std::make_unique<TFileStream>(path, FileMode::kOpenRead, *names)
                          : std::make_unique<TFileStream>(path, FileMode::kOpenRead);
  std::string content(static_cast<std::size_t>(stream->Size()), '\0');
  stream->ReadBuffer(content.data(), content.size());
  return content;
}

// What of the folder's state shows a change of its names: both times and the size.
std::vector<std::int64_t> State(const fs::path& folder) {
  struct stat info;
  EXPECT_EQ(::stat(folder.c_str(), &info), 0);
  return {info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_ctim.tv_sec, info.st_ctim.tv_nsec,
          info.st_size};
}

class PosixFolderNamesTest : public ::testing::Test {
 protected:
  std::size_t Readings() const { return posix::FolderReadings(names_); }

  ScratchFolder folder_;
  FolderNames names_;
};

// Each way in which an operation makes or opens names, kCount times in one folder: the folder
// is read once, not once for each name.
TEST_F(PosixFolderNamesTest, ManyNamesInOneFolderReadItOnce) {
  const struct {
    const char* what;
    Names before;  // entries laid out first, by the ends of their names ("/": folders)
    std::function<void(const Path& name, FolderNames& names)> act;
  } cases[] = {
      {"files created",
       {},
       [](const Path& path, FolderNames& names) { Create(path + ".txt", "x", names); }},
      {"files replaced in another case",
       {".TXT"},
       [](const Path& path, FolderNames& names) { Create(path + ".txt", "x", names); }},
      {"files opened in another case",
       {".TXT"},
       [](const Path& path, FolderNames& names) { Read(path + ".txt", &names); }},
      {"entries queried in another case",
       {".TXT"},
       [](const Path& path, FolderNames& names) { EXPECT_TRUE(QueryFile(path + ".txt", &names)); }},
      {"folders forced",
       {},
       [](const Path& path, FolderNames& names) {
         EXPECT_TRUE(MakeFolderChain(path + "\\", names));
       }},
      {"folders walked",
       {},
       [](const Path& path, FolderNames& names) { WalkFolderChain(path + "\\name", names); }},
      {"folders found in another case",
       {"/"},
       [](const Path& path, FolderNames& names) {
         EXPECT_TRUE(MakeFolderChain(path + "\\", names));
       }},
      {"folders walked through in another case",
       {"/"},
       [](const Path& path, FolderNames& names) { WalkFolderChain(path + "\\name", names); }},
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
    FolderNames names;
    for (int i = 0; i < kCount; ++i) c.act(folder / Numbered("Word", i), names);
    EXPECT_EQ(posix::FolderReadings(names), 1u);
    EXPECT_EQ(NamesIn(folder.Path()).size(), static_cast<std::size_t>(kCount));
  }
}

// Another process changes the folder between two of the operation's calls; the second call
// resolves as it would without what the first learnt. So it does when, in between, the
// operation made a change of its own that needed no lookup (a name that exists as spelt).
TEST_F(PosixFolderNamesTest, ChangesByOthersAreSeen) {
  const struct {
    const char* what;
    std::function<void(const fs::path& folder)> change;
    const char* created;  // the name then created, spelt as the operation spells it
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
      FolderNames names;
      Create(folder / "first.txt", "", names);
      ASSERT_EQ(posix::FolderReadings(names), 1u);
      const auto before = State(folder.Path());
      c.change(folder.Path());
      if (before == State(folder.Path())) {
        GTEST_SKIP() << "the file system's timestamps are too coarse to show the change";
      }
      if (own_change_between) Create(folder / "first.txt", "again", names);
      Create(folder / c.created, "ours", names);
      EXPECT_EQ(NamesIn(folder.Path()), c.after);
      EXPECT_EQ(posix::FolderReadings(names), 2u);
    }
  }
}

TEST_F(PosixFolderNamesTest, AFolderReplacedByAnotherOfTheSameNameIsReadAgain) {
  const fs::path work = folder_.Path() / "work";
  fs::create_directory(work);
  WriteTextFile(work / "Alpha.txt", "first");
  EXPECT_EQ(Read(folder_ / "work\\ALPHA.TXT", &names_), "first");
  // The new folder is made before the old one goes, so that it cannot take the same inode.
  fs::create_directory(folder_.Path() / "next");
  WriteTextFile(folder_.Path() / "next" / "ALPHA.txt", "second");
  fs::rename(work, folder_.Path() / "old");
  fs::rename(folder_.Path() / "next", work);

  Create(folder_ / "work\\alpha.TXT", "ours", names_);
  EXPECT_EQ(NamesIn(work), Names{"ALPHA.txt"});
  EXPECT_EQ(ReadTextFile(work / "ALPHA.txt"), "ours");
  EXPECT_EQ(ReadTextFile(folder_.Path() / "old" / "Alpha.txt"), "first");
  EXPECT_EQ(Readings(), 2u);
}

// Two folders made in one clock tick have the same times; only their identity tells one from
// the other when a link that named the first comes to name the second.
TEST_F(PosixFolderNamesTest, ALinkTurnedToAnotherFolderOfTheSameTimesIsReadAgain) {
  fs::path one, two;
  bool same_times = false;
  for (int attempt = 0; attempt < 10 && !same_times; ++attempt) {
    one = folder_.Path() / Numbered("one", attempt);
    two = folder_.Path() / Numbered("two", attempt);
    fs::create_directory(one);
    WriteTextFile(one / "Alpha.txt", "one");
    fs::create_directory(two);
    WriteTextFile(two / "ALPHA.txt", "two");
    same_times = State(one) == State(two);
  }
  if (!same_times) GTEST_SKIP() << "no two folders were made within one clock tick";
  fs::create_directory_symlink(one, folder_.Path() / "work");
  EXPECT_EQ(Read(folder_ / "work\\ALPHA.TXT", &names_), "one");
  fs::create_directory_symlink(two, folder_.Path() / "next");
  fs::rename(folder_.Path() / "next", folder_.Path() / "work");

  Create(folder_ / "work\\alpha.TXT", "ours", names_);
  EXPECT_EQ(NamesIn(two), Names{"ALPHA.txt"});
  EXPECT_EQ(ReadTextFile(two / "ALPHA.txt"), "ours");
  EXPECT_EQ(Readings(), 2u);
}

// Of two names that differ only in case, a lookup in a third spelling takes the one the folder
// lists first, as a reading of the folder for each lookup does.
TEST_F(PosixFolderNamesTest, TwinsResolveAsWithoutThem) {
  WriteTextFile(folder_.Path() / "name.txt", "lower");
  WriteTextFile(folder_.Path() / "NAME.txt", "upper");
  EXPECT_EQ(Read(folder_ / "NAME.txt", &names_), "upper");
  EXPECT_EQ(Read(folder_ / "name.txt", &names_), "lower");
  EXPECT_EQ(Read(folder_ / "Name.Txt", &names_), Read(folder_ / "Name.Txt", nullptr));
}

// Threads of one operation make and replace names in one folder at once; each sees the names
// the others made as the operation's own.
TEST_F(PosixFolderNamesTest, ThreadsShareThem) {
  constexpr int kThreads = 4;
  for (int i = 0; i < kCount; ++i) WriteTextFile(folder_.Path() / Numbered("w", i, ".txt"), "");
  {
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
      // Each number is one thread's, so that no two threads open one file at once.
      threads.emplace_back([this, t] {
        for (int i = t; i < kCount; i += kThreads) {
          Create(folder_ / Numbered("W", i, ".TXT"), "replaced", names_);
          Create(folder_ / Numbered("n", i, ".txt"), "made", names_);
          Create(folder_ / Numbered("N", i, ".TXT"), "replaced", names_);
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
  EXPECT_EQ(Readings(), 1u);
}

}  // namespace
}  // namespace platform
