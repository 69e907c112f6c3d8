/*
 * Tests of the launcher's bundle routines: SaveResourceToFile, ExtractArchive and PackFolder.
 * Archives are built from in-memory streams with TZipper, and results are compared as maps from
 * relative path to content. ExtractArchive's last argument chooses the mode: 0 extracts under the
 * stored names, 1 writes every file to one target path, and a target ending in a backslash means
 * folder mode whatever the number. The PackFolder tests check that only plain files are packed,
 * and that an empty or failed pack leaves the old archive and no stray files.
 */
#include "launcher/bundle_routines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string_view>

#include "platform/exception.h"
#include "platform/memory_stream.h"
#include "tests/failure_support.h"
#include "tests/platform/scratch_folder.h"
#include "zip/dos_datetime.h"
#include "zip/unzipper.h"
#include "zip/zip_error.h"
#include "zip/zipper.h"

namespace launcher {
namespace {

using platform::Path;
using test_support::MessageOf;

namespace fs = std::filesystem;
using platform::testing::Fs;
using platform::testing::NamesIn;
using platform::testing::ReadTextFile;
using platform::testing::ScratchFolder;
using platform::testing::WriteTextFile;

// Writes an archive of the given names and contents, in order; a name ending in "/" is a
// folder entry.
void WriteArchive(const Path& path,
                  const std::vector<std::pair<std::string, std::string>>& members) {
  // Each stream is heap-held and kept in sources until WriteArchive, so the reference handed to
  // AddStream still names a live stream when the archive is written.
  std::vector<std::unique_ptr<platform::TMemoryStream>> sources;
  zip::TZipper writer;
  writer.SetFileName(path);
  for (const auto& [name, content] : members) {
    sources.push_back(std::make_unique<platform::TMemoryStream>(
        std::vector<std::uint8_t>(content.begin(), content.end())));
    writer.Entries().AddStream(*sources.back(), name);
  }
  writer.WriteArchive();
}

// Every file below `folder`, by its path relative to it with "/" separators.
std::map<std::string, std::string> FilesBelow(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      // Only regular files enter the map, so empty folders never show here; tests that expect a
      // folder check it with is_directory instead.
      files[fs::relative(entry.path(), folder).generic_string()] = ReadTextFile(entry.path());
    }
  }
  return files;
}

// What an archive holds, by name: extracted into a folder of its own.
std::map<std::string, std::string> Contents(const ScratchFolder& scratch, const Path& archive) {
  const Path out = scratch / "contents";
  // Cleared first so that a second Contents call in one test cannot mix in files from an earlier
  // extraction.
  fs::remove_all(Fs(out));
  ExtractArchive(archive, out, 0);
  return FilesBelow(Fs(out));
}

class BundleRoutinesTest : public ::testing::Test {
 protected:
  ScratchFolder scratch_;
};

TEST_F(BundleRoutinesTest, SaveResourceToFileWritesTheValueExactlyOverALongerFile) {
  using namespace std::string_view_literals;
  // The sv literal keeps the embedded NUL, so all of its bytes are registered rather than stopping
  // at the first zero.
  constexpr std::string_view kValue = "PK\0\x01value"sv;
  resources::ResourceRegistry registry;
  registry.Add(
      "korvantelprincipal", "ZIP",
      {resources::Bytes(reinterpret_cast<const std::uint8_t*>(kValue.data()), kValue.size())});
  const Path file = scratch_ / "bundle.zip";
  // The old file is 1000 bytes, far longer than the value, so the check below also proves the file
  // is truncated rather than overwritten in place.
  WriteTextFile(file, std::string(1000, 'x'));
  // Looked up in upper case against a lower-case registration, which exercises Find's
  // case-insensitive match.
  SaveResourceToFile(registry, "KORVANTELPRINCIPAL", file);
  EXPECT_EQ(ReadTextFile(file), kValue);
}

TEST_F(BundleRoutinesTest, SaveResourceToFileRefusesAnUnregisteredNameBeforeCreatingTheFile) {
  resources::ResourceRegistry registry;
  const Path file = scratch_ / "bundle.zip";
  EXPECT_EQ(MessageOf<resources::EResNotFound>(
                [&] { SaveResourceToFile(registry, "korvantelprincipal", file); }),
            "Resource \"korvantelprincipal\" not found");
  // The refusal must come before the target is created, so no empty file is left behind.
  EXPECT_FALSE(fs::exists(Fs(file)));
}

TEST_F(BundleRoutinesTest, FolderModeExtractsUnderStoredNamesWhateverTheTargetEndsWith) {
  const Path archive = scratch_ / "a.zip";
  WriteArchive(archive, {{"docs/", ""}, {"a.txt", "A"}, {"docs/b.txt", "B"}});
  const std::map<std::string, std::string> expected = {{"a.txt", "A"}, {"docs/b.txt", "B"}};
  // No ending, a backslash and a slash must all give the same tree under out.
  for (const char* ending : {"", "\\", "/"}) {
    SCOPED_TRACE(std::string("target ending \"") + ending + "\"");
    const fs::path target = scratch_.Path() / "out";
    fs::remove_all(target);
    ExtractArchive(archive, Path(target.string() + ending), 0);
    EXPECT_EQ(FilesBelow(target), expected);
    // The folder entry "docs/" yields a directory, which FilesBelow cannot show.
    EXPECT_TRUE(fs::is_directory(target / "docs"));
  }
}

TEST_F(BundleRoutinesTest, SingleFileModeWritesEveryFileToTheTargetAndKeepsFolders) {
  const Path archive = scratch_ / "a.zip";
  WriteArchive(archive, {{"docs/", ""}, {"one.txt", "first"}, {"sub/two.txt", "second"}});
  const fs::path folder = scratch_.Path() / "single";
  fs::create_directory(folder);
  // In mode 1 each file is written over data.bin in archive order, so the last one, sub/two.txt,
  // decides the content.
  ExtractArchive(archive, Path((folder / "data.bin").string()), 1);
  // Folder entries are still created beside the target, but the folder part of sub/two.txt is not,
  // so only data.bin and docs appear.
  EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"data.bin", "docs"}));
  EXPECT_EQ(ReadTextFile(folder / "data.bin"), "second");

  // A later folder-mode call uses the stored names again.
  const fs::path again = scratch_.Path() / "again";
  // The target is not created beforehand; the extraction must make it.
  ExtractArchive(archive, Path(again.string()), 0);
  EXPECT_EQ(FilesBelow(again),
            (std::map<std::string, std::string>{{"one.txt", "first"}, {"sub/two.txt", "second"}}));
}

TEST_F(BundleRoutinesTest, SingleFileModeWithATrailingBackslashIsFolderMode) {
  const Path archive = scratch_ / "a.zip";
  WriteArchive(archive, {{"one.txt", "1"}, {"two.txt", "2"}});
  const fs::path target = scratch_.Path() / "out";
  // Any mode number is overridden by the trailing backslash, so both files keep their stored
  // names.
  ExtractArchive(archive, Path(target.string() + "\\"), 7);
  EXPECT_EQ(FilesBelow(target),
            (std::map<std::string, std::string>{{"one.txt", "1"}, {"two.txt", "2"}}));
}

class PackFolderTest : public BundleRoutinesTest {
 protected:
  void SetUp() override {
    fs::create_directory(folder_);
    WriteTextFile(archive_, "the user's old dictionary");
  }
  // The packed folder is passed with a trailing "/", the form the tests give PackFolder.
  Path Folder() const { return Path(folder_.string() + "/"); }

  const fs::path folder_ = scratch_.Path() / "vevivur";
  const Path archive_ = scratch_ / "vevivur.zip";
};

TEST_F(PackFolderTest, PacksThePlainFilesUnderTheirBareNames) {
  WriteTextFile(folder_ / "entrades.txt", "entrada 1\n");
  WriteTextFile(folder_ / "index.idx", std::string(5000, '\7'));
  PackFolder(Folder(), archive_);
  // Only the folder and the archive may remain in scratch, so any temporary file made while
  // packing must be gone.
  EXPECT_EQ(NamesIn(scratch_.Path()), (std::vector<std::string>{"vevivur", "vevivur.zip"}));
  EXPECT_EQ(Contents(scratch_, archive_),
            (std::map<std::string, std::string>{{"entrades.txt", "entrada 1\n"},
                                                {"index.idx", std::string(5000, '\7')}}));
}

TEST_F(PackFolderTest, SkipsSubfolders) {
  WriteTextFile(folder_ / "entrades.txt", "e");
  fs::create_directory(folder_ / "sub");
  WriteTextFile(folder_ / "sub" / "inner.txt", "i");
  PackFolder(Folder(), archive_);
  EXPECT_EQ(Contents(scratch_, archive_),
            (std::map<std::string, std::string>{{"entrades.txt", "e"}}));
}

TEST_F(PackFolderTest, SkipsLinks) {
  WriteTextFile(scratch_.Path() / "outside.txt", "not the user's dictionary");
  WriteTextFile(folder_ / "entrades.txt", "e");
  std::error_code refused;
  fs::create_symlink(scratch_.Path() / "outside.txt", folder_ / "link.txt", refused);
  if (!refused) fs::create_directory_symlink(scratch_.Path(), folder_ / "link-folder", refused);
  if (refused) GTEST_SKIP() << "no symbolic links here: " << refused.message();
  PackFolder(Folder(), archive_);
  EXPECT_EQ(Contents(scratch_, archive_),
            (std::map<std::string, std::string>{{"entrades.txt", "e"}}));
}

TEST_F(PackFolderTest, EntriesCarryTheFilesModificationTime) {
  WriteTextFile(folder_ / "entrades.txt", "e");
  // Set 400 days back, so the stored time sits clearly in the past and cannot be mistaken for the
  // moment of packing.
  const auto when = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  fs::last_write_time(folder_ / "entrades.txt", when);
  PackFolder(Folder(), archive_);
  zip::TUnZipper reader;
  reader.SetFileName(archive_);
  reader.SetOutputFolder(scratch_ / "out");
  reader.ExtractAll();
  ASSERT_EQ(reader.Entries().Count(), 1);
  const platform::TDateTime stored = reader.Entries().EntryAt(0).DateTime();
  // A year ago and more, not the 1980 of an entry without a date.
  EXPECT_GT(stored, platform::EncodeDate(2020, 1, 1));
}

TEST_F(PackFolderTest, AFolderWithoutFilesLeavesTheOldArchiveAsItIs) {
  fs::create_directory(folder_ / "only-a-subfolder");
  // The case of a folder holding only a subfolder and the case of a missing folder must both leave
  // the old archive byte for byte.
  for (const Path& folder : {Folder(), scratch_ / "missing/"}) {
    PackFolder(folder, archive_);
    EXPECT_EQ(ReadTextFile(archive_), "the user's old dictionary") << folder.Utf8();
  }
}

TEST_F(PackFolderTest, AFailedPackKeepsTheOldArchiveAndLeavesNothingBehind) {
  WriteTextFile(folder_ / "entrades.txt", "e");
  // Sparse: more than a zip archive can hold, and no disk space taken.
  { std::ofstream(folder_ / "huge.idx"); }
  // 4ULL << 30 is 4294967296 bytes, one more than a 32-bit size field can hold, so packing must
  // fail without a zip64 form.
  fs::resize_file(folder_ / "huge.idx", 4ULL << 30);
  EXPECT_THROW(PackFolder(Folder(), archive_), zip::EZipError);
  EXPECT_EQ(ReadTextFile(archive_), "the user's old dictionary");
  // Neither a partial archive nor a temporary beside it may be left after the failure.
  EXPECT_EQ(NamesIn(scratch_.Path()), (std::vector<std::string>{"vevivur", "vevivur.zip"}));
}

TEST_F(PackFolderTest, AnArchivePathThatIsAFolderFailsAndStays) {
  WriteTextFile(folder_ / "entrades.txt", "e");
  const Path occupied = scratch_ / "occupied.zip";
  fs::create_directory(Fs(occupied));
  // The error names the archive path as given, and the occupying folder must survive untouched.
  EXPECT_EQ(MessageOf<platform::EFCreateError>([&] { PackFolder(Folder(), occupied); }),
            "Unable to create file \"" + occupied.Utf8() + "\"");
  EXPECT_TRUE(fs::is_directory(Fs(occupied)));
  EXPECT_EQ(NamesIn(scratch_.Path()),
            (std::vector<std::string>{"occupied.zip", "vevivur", "vevivur.zip"}));
}

}  // namespace
}  // namespace launcher
