// An operation's FolderNames change what its paths resolve to in no way: each case gives the
// same files, and reads the same contents, with them as without them.
#include "platform/folder_names.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/file_stream.h"
#include "platform/folders.h"
#include "platform/native.h"
#include "tests/platform/scratch_folder.h"

namespace platform {
namespace {

using testing::ReadTextFile;
using testing::ScratchFolder;
using testing::WriteTextFile;
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// kForceFolders makes every folder of a path and expects success. kWalkFolders checks nothing
// itself; the final trees show it makes the folders before the path's last name but not that name,
// e.g. Made\Inner\file leaves Made/ and Made/Inner/.
enum class Act { kCreate, kRead, kQuery, kForceFolders, kWalkFolders };

// One call on a path below the scratch folder. `text` is what kCreate writes and what kRead
// and kQuery ("file", "folder" or "absent") expect.
struct Step {
  Act act;
  std::string path;
  std::string text;
};

// Each case runs twice, once through a FolderNames and once without it, and both runs must end in
// `after`.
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
    {"opening finds the stored spelling",
     {"Yap.zip=archive", "vevivur.zip=dictionary"},
     {{Act::kRead, "yap.zip", "archive"},
      {Act::kRead, "VEVIVUR.ZIP", "dictionary"},
      {Act::kQuery, "YAP.ZIP", "file"},
      {Act::kQuery, "yap.zip.bak", "absent"}},
     {"Yap.zip=archive", "vevivur.zip=dictionary"}},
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
      {Act::kForceFolders, "Vevivur\\inner\\", ""},
      {Act::kWalkFolders, "VEVIVUR\\INNER\\deeper\\name", ""}},
     {"vevivur/", "vevivur/inner/", "vevivur/inner/deeper/", "vevivur/new.txt=n"}},
    {"a name found nowhere is made as spelt",
     {},
     {{Act::kCreate, "New.Txt", "1"},
      {Act::kCreate, "other.TXT", "2"},
      {Act::kForceFolders, "Fresh\\", ""},
      {Act::kCreate, "fresh\\In.txt", "3"}},
     {"Fresh/", "Fresh/In.txt=3", "New.Txt=1", "other.TXT=2"}},
    {"what the operation made is found in another case",
     {},
     {{Act::kWalkFolders, "Made\\Inner\\file", ""},
      {Act::kForceFolders, "MADE\\INNER\\", ""},
      {Act::kCreate, "made\\inner\\x.txt", "x"},
      {Act::kCreate, "MADE\\INNER\\X.TXT", "X"},
      {Act::kRead, "Made\\Inner\\x.Txt", "X"}},
     {"Made/", "Made/Inner/", "Made/Inner/x.txt=X"}},
};

// Entries are made in list order; create_directories makes any missing parent, and a file line
// splits at its first '='.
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

// Lists everything below the folder as relative paths with forward slashes. A folder ends in '/',
// and a file is followed by '=' and its content, e.g. Sub/Deeper/File.txt=deep. The list is sorted
// so that the walk's order does not matter.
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

// Picks the TFileStream constructor that takes the FolderNames, or the plain one when names is
// null.
std::unique_ptr<TFileStream> OpenStream(const Path& path, FileMode mode, FolderNames* names) {
  return names != nullptr ? std::make_unique<TFileStream>(path, mode, *names)
                          : std::make_unique<TFileStream>(path, mode);
}

void Perform(const Step& step, const Path& path, FolderNames* names) {
  switch (step.act) {
    case Act::kCreate:
      // The stream is a temporary, so it is destroyed, and the file closed, before the next step
      // runs.
      OpenStream(path, FileMode::kCreate, names)->WriteBuffer(step.text.data(), step.text.size());
      break;
    case Act::kRead: {
      const auto stream = OpenStream(path, FileMode::kOpenRead, names);
      // The buffer is sized from the stream, so the whole content is read and compared.
      std::string content(static_cast<std::size_t>(stream->Size()), '\0');
      stream->ReadBuffer(content.data(), content.size());
      EXPECT_EQ(content, step.text);
      break;
    }
    case Act::kQuery: {
      // QueryFile takes the pointer as it is, null included, so one call serves both runs.
      const std::optional<FileInfo> info = QueryFile(path, names);
      // The directory attribute bit marks a folder, and any other entry found counts as a file.
      const char* found = !info                                      ? "absent"
                          : (info->attributes & kAttrDirectory) != 0 ? "folder"
                                                                     : "file";
      EXPECT_EQ(found, step.text);
      break;
    }
    case Act::kForceFolders:
      EXPECT_TRUE(names != nullptr ? MakeFolderChain(path, *names) : MakeFolderChain(path));
      break;
    case Act::kWalkFolders:
      // Any result of WalkFolderChain goes unchecked; its effect shows only in the final tree.
      names != nullptr ? WalkFolderChain(path, *names) : WalkFolderChain(path);
      break;
  }
}

// Each pass gets a fresh scratch folder and a fresh FolderNames, and that one FolderNames serves
// every step of the pass. What an earlier step learnt is then in use for the later ones.
TEST(FolderNamesTest, PathsResolveAsWithoutThem) {
  for (const Case& c : kCases) {
    for (const bool with_names : {false, true}) {
      // The case and the pass are named here and the step's path below, so a failure shows where
      // it arose.
      SCOPED_TRACE(::testing::Message() << c.what << (with_names ? ", with" : ", without")
                                        << " the operation's folder names");
      ScratchFolder folder;
      LayOut(folder.Path(), c.before);
      FolderNames names;
      for (const Step& step : c.steps) {
        SCOPED_TRACE(step.path);
        Perform(step, folder / step.path, with_names ? &names : nullptr);
      }
      // The comparison comes after every step, so the spellings that were kept show here. For
      // example, creating c.txt and then C.TXT leaves one file, c.txt=C.
      EXPECT_EQ(Tree(folder.Path()), c.after);
    }
  }
}

}  // namespace
}  // namespace platform
