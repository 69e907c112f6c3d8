/*
 * Exercises TUnZipper, the archive reader, by extracting archives into a scratch folder and
 * comparing the resulting tree, the entry list it keeps and the exceptions it raises. Archives
 * come from TZipper for a round trip, or from HandArchive, whose per-entry edit hooks change
 * single fields of the local, central or end records so that each refusal can be provoked. The
 * fixture points the reader at in.zip and out inside the scratch folder and records each path
 * passed to OnEntryStart. It also clears the global OutputNameOverride before and after every
 * test. Parameterised suites cover path placement, corrupt records, corrupt entry data, other
 * writers' layouts and unsafe names.
 */
#include "zip/unzipper.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "codec_support.h"
#include "hand_archive.h"
#include "platform/datetime.h"
#include "platform/exception.h"
#include "platform/memory_stream.h"
#include "platform/native.h"
#include "tests/platform/scratch_folder.h"
#include "zip/dos_datetime.h"
#include "zip/little_endian.h"
#include "zip/records.h"
#include "zip/zip_error.h"
#include "zip/zipper.h"
#include "zip_test_support.h"

namespace zip {
namespace {

using platform::Path;
namespace fs = std::filesystem;
using hand_archive::CrcOf;
using hand_archive::HandArchive;
using hand_archive::HandEntry;
using platform::testing::Fs;
using platform::testing::ReadTextFile;
using platform::testing::ScratchFolder;
using platform::testing::WriteTextFile;
using test_support::MessageOf;
using test_support::Random;
using test_support::Text;

// Every file (its content) and folder (a name ending in "/", no content) below `root`.
using Tree = std::map<std::string, std::string>;

// `path` with its "\\" separators as this host's file system takes them.
fs::path HostPath(std::string path) {
  // Turns every backslash into a slash, and make_preferred then gives the host's own separator. So
  // "a\\b" becomes a/b on POSIX and a\b again on Windows.
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return fs::path(path).make_preferred();
}

Tree TreeOf(const fs::path& root) {
  Tree tree;
  // With the error_code overload, a root that does not exist ends the loop at once, so TreeOf
  // gives an empty tree instead of throwing.
  std::error_code missing;
  for (auto it = fs::recursive_directory_iterator(root, missing);
       it != fs::recursive_directory_iterator(); ++it) {
    // generic_string uses "/" on every host, so expected trees can be written once. Folders get a
    // trailing "/" to tell them from empty files.
    const std::string name = fs::relative(it->path(), root).generic_string();
    if (it->is_directory()) {
      tree[name + "/"] = "";
    } else {
      tree[name] = ReadTextFile(it->path());
    }
  }
  return tree;
}

class UnZipperTest : public ::testing::Test {
 protected:
  // Clears the global override first, since every reader shares it. Then it installs a handler
  // that checks each start call and records its path.
  UnZipperTest() {
    OutputNameOverride.clear();
    reader_.SetOnEntryStart([this](TUnZipper& sender, const std::string& path) {
      EXPECT_EQ(&sender, &reader_);
      EXPECT_TRUE(sender.Extracting());
      // The reader's path may use either separator; HostPath makes it one the file system accepts
      // before checking that the file already exists.
      EXPECT_TRUE(fs::exists(HostPath(path))) << "called before the file was created";
      started_.push_back(path);
    });
  }
  // Clearing again keeps an override set by a test from reaching the next one.
  ~UnZipperTest() override { OutputNameOverride.clear(); }

  // ArchivePath and OutputPath feed the reader as platform paths, while Output gives the same
  // folder as a std::filesystem path for checking the results.
  Path ArchivePath() const { return folder_ / "in.zip"; }
  Path OutputPath() const { return folder_ / "out"; }
  fs::path Output() const { return folder_.Path() / "out"; }

  void Save(const HandArchive& archive) { WriteTextFile(ArchivePath(), archive.Bytes()); }

  // Sets both paths before every run; tests that need another output folder, or none, call the
  // reader directly.
  void Extract() {
    reader_.SetFileName(ArchivePath());
    reader_.SetOutputFolder(OutputPath());
    reader_.ExtractAll();
  }

  // Expects nothing to have been written anywhere but in the output folder.
  void ExpectNothingOutsideTheOutput() const {
    // Every path in the scratch folder must be the archive itself or lie below out/.
    for (const auto& [name, content] : TreeOf(folder_.Path())) {
      EXPECT_TRUE(name == "in.zip" || name.starts_with("out/")) << name;
    }
  }

  ScratchFolder folder_;
  TUnZipper reader_;
  std::vector<std::string> started_;
};

TEST_F(UnZipperTest, StartsWithTheDescribedSettings) {
  // A fresh reader, separate from the fixture's, so no handler is installed on it.
  const TUnZipper reader;
  EXPECT_EQ(reader.BufferSize(), 16384u);
  EXPECT_EQ(reader.ProgressStep(), 1);
  EXPECT_TRUE(reader.FileName().Empty());
  EXPECT_TRUE(reader.OutputFolder().Empty());
  EXPECT_FALSE(reader.Extracting());
  EXPECT_TRUE(reader.FileNames().Empty());
  EXPECT_EQ(reader.Entries().Count(), 0);
  EXPECT_FALSE(reader.OnProgress());
  EXPECT_FALSE(reader.OnEntryStart());
  EXPECT_FALSE(reader.OnEntryEnd());
}

TEST_F(UnZipperTest, ExtractsWhatTheWriterWrote) {
  const platform::TDateTime stamp =
      platform::EncodeDate(2024, 5, 17) + platform::EncodeTime(10, 30, 0, 0);
  const std::string text = Text(200000);
  const std::string random = Random(150000);
  // In order: a folder, text, random bytes under a backslash name and an empty file. Index i of
  // this array matches entry i of the reader's list.
  const std::pair<std::string, std::string> members[] = {
      {"docs/", ""}, {"docs/readme.txt", text}, {"bin\\data.bin", random}, {"empty.txt", ""}};
  {
    // The block ends the writer and its streams before the archive is read. unique_ptr keeps each
    // stream at a fixed address as the vector grows, and the vector outlives WriteArchive.
    std::vector<std::unique_ptr<platform::TMemoryStream>> streams;
    TZipper writer;
    writer.SetFileName(ArchivePath());
    for (const auto& [name, content] : members) {
      streams.push_back(std::make_unique<platform::TMemoryStream>(codec_support::BytesOf(content)));
      writer.Entries().AddStream(*streams.back(), name).SetDateTime(stamp);
    }
    writer.WriteArchive();
  }

  Extract();

  // bin\data.bin lands as bin/data.bin, and the folder bin/ is created though the archive has no
  // entry for it.
  EXPECT_EQ(TreeOf(Output()), (Tree{{"bin/", ""},
                                    {"bin/data.bin", random},
                                    {"docs/", ""},
                                    {"docs/readme.txt", text},
                                    {"empty.txt", ""}}));
  // Three starts for four entries, because the folder entry docs/ creates a folder and raises no
  // start.
  EXPECT_EQ(started_.size(), 3u);
  EXPECT_FALSE(reader_.Extracting());
  ASSERT_EQ(reader_.Entries().Count(), 4);
  for (int i = 0; i < 4; ++i) {
    const TZipFileEntry& entry = reader_.Entries().EntryAt(i);
    const auto& [name, content] = members[i];
    EXPECT_EQ(entry.ArchiveFileName(), name);
    // DiskFileName is expected to equal the stored name, backslash included, even though the file
    // landed under bin/.
    EXPECT_EQ(entry.DiskFileName().Utf8(), name);
    EXPECT_EQ(entry.Size(), static_cast<std::int32_t>(content.size()));
    EXPECT_EQ(entry.DateTime(), stamp);
  }
}

// The path rules: where each entry of an archive lands.
struct PathCase {
  const char* label;
  std::vector<HandEntry> entries;
  std::string override_name;
  Tree expected;
  std::size_t files_started;
};

// Makes gtest print the case label rather than the raw bytes of the struct.
void PrintTo(const PathCase& c, std::ostream* out) { *out << c.label; }

class UnZipperPathTest : public UnZipperTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(UnZipperPathTest, PlacesEachEntryByTheRules) {
  const PathCase& c = GetParam();
  Save({.entries = c.entries});
  // Set after Save, so only extraction sees the override; the fixture clears it afterwards.
  OutputNameOverride = c.override_name;
  Extract();
  EXPECT_EQ(TreeOf(Output()), c.expected);
  EXPECT_EQ(started_.size(), c.files_started);
  ExpectNothingOutsideTheOutput();
}

// Nested names create each folder, and backslashes separate folders too. A name containing a colon
// keeps only what follows its last colon or separator, so C:\evil\x.dll gives x.dll and
// dir/file:alt gives alt. Leading separators are dropped, so \\server\s.txt gives server/s.txt. An
// entry without content gives an empty file under either method. With the override, one.txt and
// then sub/two.txt are both written to data.bin, which ends holding the later "second", while f/
// keeps its name.
INSTANTIATE_TEST_SUITE_P(
    Names, UnZipperPathTest,
    ::testing::Values(
        PathCase{"NestedNameCreatesItsFolders",
                 {{.name = "a/b/c.txt", .content = "c"}},
                 "",
                 {{"a/", ""}, {"a/b/", ""}, {"a/b/c.txt", "c"}},
                 1},
        PathCase{"FolderEntryCreatesAFolderOnly",
                 {{.name = "docs/"}, {.name = "docs/deeper/"}},
                 "",
                 {{"docs/", ""}, {"docs/deeper/", ""}},
                 0},
        PathCase{"BackslashesSeparateFolders",
                 {{.name = "a\\b.txt", .content = "b"}},
                 "",
                 {{"a/", ""}, {"a/b.txt", "b"}},
                 1},
        PathCase{"DriveAndFoldersAreDroppedFromANameWithAColon",
                 {{.name = "C:\\evil\\x.dll", .content = "x"},
                  {.name = "dir/file:alt", .content = "alt"}},
                 "",
                 {{"x.dll", "x"}, {"alt", "alt"}},
                 2},
        PathCase{"LeadingSeparatorStaysInsideTheOutputFolder",
                 {{.name = "/rooted.txt", .content = "r"},
                  {.name = "\\\\server\\s.txt", .content = "s"}},
                 "",
                 {{"rooted.txt", "r"}, {"server/", ""}, {"server/s.txt", "s"}},
                 2},
        PathCase{"EmptyStoredEntryGivesAnEmptyFile",
                 {{.name = "empty"}, {.name = "deflated empty", .method = kMethodDeflated}},
                 "",
                 {{"empty", ""}, {"deflated empty", ""}},
                 2},
        PathCase{"OverrideNamesEveryFileButNoFolder",
                 {{.name = "f/"},
                  {.name = "one.txt", .content = "first"},
                  {.name = "sub/two.txt", .content = "second", .method = kMethodDeflated}},
                 "data.bin",
                 {{"f/", ""}, {"data.bin", "second"}},
                 2}),
    [](const ::testing::TestParamInfo<PathCase>& test) { return std::string(test.param.label); });

// Selection matches stored names without regard to case: README.TXT selects readme.txt alone.
TEST_F(UnZipperTest, FileNamesSelectEntriesWithoutRegardToCase) {
  Save({.entries = {{.name = "readme.txt", .content = "read me"},
                    {.name = "other.txt", .content = "other"}}});
  reader_.FileNames().Add("README.TXT");
  Extract();
  EXPECT_EQ(TreeOf(Output()), (Tree{{"readme.txt", "read me"}}));
  ASSERT_EQ(reader_.Entries().Count(), 2);
  // The entry that was not selected keeps what the central directory gave it.
  const TZipFileEntry& other = reader_.Entries().EntryAt(1);
  EXPECT_EQ(other.ArchiveFileName(), "other.txt");
  EXPECT_EQ(other.DiskFileName(), Path(""));
  // The second local header starts after the first one's 30 fixed bytes, its 10-byte name
  // readme.txt and its 7 stored bytes: 30 + 10 + 7 = 47.
  EXPECT_EQ(other.HeaderOffset(), 30 + 10 + 7);
  // Size and DiskFileName stay at 0 and empty for an entry that was not extracted.
  EXPECT_EQ(other.Size(), 0);
}

TEST_F(UnZipperTest, FileNamesThatMatchNothingExtractNothing) {
  Save({.entries = {{.name = "readme.txt", .content = "read me"}}});
  reader_.FileNames().Add("missing.txt");
  Extract();
  // Not even the output folder is created when the selection matches no entry.
  EXPECT_FALSE(fs::exists(Output()));
  EXPECT_EQ(reader_.Entries().Count(), 1);
}

TEST_F(UnZipperTest, AnArchiveOfOnlyAnEndRecordExtractsNothing) {
  // An empty HandArchive holds only the end record.
  Save({});
  Extract();
  EXPECT_FALSE(fs::exists(Output()));
  EXPECT_EQ(reader_.Entries().Count(), 0);
}

TEST_F(UnZipperTest, ASecondRunExtractsEachEntryOnce) {
  Save({.entries = {{.name = "a.txt", .content = "a"}, {.name = "b.txt", .content = "b"}}});
  Extract();
  // Runs again with the same settings. That gives four starts in all, two per run, while the entry
  // list is rebuilt and still counts two.
  reader_.ExtractAll();
  EXPECT_EQ(started_.size(), 4u);
  EXPECT_EQ(reader_.Entries().Count(), 2);
  EXPECT_EQ(TreeOf(Output()), (Tree{{"a.txt", "a"}, {"b.txt", "b"}}));
}

TEST_F(UnZipperTest, WithoutAnOutputFolderTheCurrentFolderReceivesTheEntries) {
  Save({.entries = {{.name = "f/"},
                    {.name = "f/x.txt", .content = "x"},
                    {.name = "/y.txt", .content = "y"}}});
  fs::create_directory(Output());
  const fs::path previous = fs::current_path();
  // The current folder is moved into out, and no output folder is set on the reader.
  fs::current_path(Output());
  reader_.SetFileName(ArchivePath());
  EXPECT_NO_THROW(reader_.ExtractAll());
  // EXPECT_NO_THROW does not leave the test early, so the previous current folder is always
  // restored before the checks.
  fs::current_path(previous);
  // The leading "/" of /y.txt is dropped, so y.txt lands in the current folder rather than at the
  // file system root.
  EXPECT_EQ(TreeOf(Output()), (Tree{{"f/", ""}, {"f/x.txt", "x"}, {"y.txt", "y"}}));
  ExpectNothingOutsideTheOutput();
}

// Archives whose records do not fit them: refused before anything is extracted.
struct CorruptCase {
  const char* label;
  // Builds the archive bytes when the test runs.
  std::function<std::string()> bytes;
};

void PrintTo(const CorruptCase& c, std::ostream* out) { *out << c.label; }

class UnZipperCorruptArchiveTest : public UnZipperTest,
                                   public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(UnZipperCorruptArchiveTest, IsRefusedBeforeAnythingIsExtracted) {
  WriteTextFile(ArchivePath(), GetParam().bytes());
  const std::string message = MessageOf<EZipError>([&] { Extract(); });
  EXPECT_EQ(message, "Corrupt ZIP file " + ArchivePath().Utf8());
  // A refusal of the records comes before the output folder is made, and Extracting is false again
  // afterwards.
  EXPECT_FALSE(fs::exists(Output()));
  EXPECT_FALSE(reader_.Extracting());
}

// A good first entry, so that a refusal after it would show as its file.
HandArchive WithFirst(HandEntry entry) {
  return {.entries = {{.name = "first.txt", .content = "first"}, std::move(entry)}};
}

std::function<std::string()> Built(HandArchive archive) {
  // The lambda holds its own copy of the archive, so the case stays valid after Built returns.
  return [archive] { return archive.Bytes(); };
}

// A two-entry archive whose end record is changed by edit; WithCentral and WithLocal change the
// second entry's central or local record instead.
std::function<std::string()> WithEnd(std::function<void(EndOfCentralDirectory&)> edit) {
  HandArchive archive = WithFirst({.name = "second.txt", .content = "second"});
  archive.edit_end = std::move(edit);
  return Built(archive);
}

std::function<std::string()> WithCentral(std::function<void(CentralFileHeader&)> edit) {
  return Built(WithFirst({.name = "second.txt", .content = "second", .edit_central = edit}));
}

std::function<std::string()> WithLocal(std::function<void(LocalFileHeader&)> edit) {
  return Built(WithFirst({.name = "second.txt", .content = "second", .edit_local = edit}));
}

// Every case gives the same "Corrupt ZIP file" message. The cases cover: a file too short for an
// end record; bytes after it; an end record whose signature, counts, directory size, offset or
// disk number disagree with the records; entries sharing a local record or running their data into
// the next; central records with a bad signature, a name or comment past the end, or an empty
// name; local headers past the end or wrapping round; local records with a bad signature, an empty
// name, a size past the end or wrapping round, or an extra field past the end.
INSTANTIATE_TEST_SUITE_P(
    Records, UnZipperCorruptArchiveTest,
    ::testing::Values(
        CorruptCase{"Empty", [] { return std::string(); }},
        CorruptCase{"ShorterThanAnEndRecord", [] { return HandArchive{}.Bytes().substr(1); }},
        CorruptCase{"ArchiveComment",
                    [] {
                      // An archive comment is refused as corrupt, like the stray byte of
                      // TrailingByte.
                      return HandArchive{.entries = {{.name = "a", .content = "a"}},
                                         .trailer = "hello"}
                          .Bytes();
                    }},
        CorruptCase{"TrailingByte",
                    [] { return WithFirst({.name = "b", .content = "b"}).Bytes() + "x"; }},
        CorruptCase{"EndRecordWithoutItsSignature", WithEnd([](auto& end) { end.signature = 0; })},
        CorruptCase{"DirectoryOffsetPastTheEnd",
                    WithEnd([](auto& end) { end.directory_offset = 0x10000; })},
        CorruptCase{"DirectoryOffsetNear4GiB",
                    WithEnd([](auto& end) { end.directory_offset = 0xFFFFFFF0; })},
        CorruptCase{"MoreRecordsCountedThanThereAre",
                    WithEnd([](auto& end) { end.disk_entries = end.total_entries = 3; })},
        // A count short of the records would drop the others silently.
        CorruptCase{"FewerRecordsCountedThanThereAre",
                    WithEnd([](auto& end) { end.disk_entries = end.total_entries = 1; })},
        CorruptCase{"CountsThatDisagree", WithEnd([](auto& end) { end.total_entries = 3; })},
        CorruptCase{"DirectorySizeShort", WithEnd([](auto& end) { end.directory_size -= 1; })},
        CorruptCase{"DirectorySizeLong", WithEnd([](auto& end) { end.directory_size += 1; })},
        CorruptCase{"DirectoryOffsetShort", WithEnd([](auto& end) { end.directory_offset -= 1; })},
        CorruptCase{"SpansDisks", WithEnd([](auto& end) { end.disk_number = 1; })},
        // Entries that share their local record or data: a small archive would expand to
        // any size.
        CorruptCase{"TwoEntriesOfOneLocalRecord",
                    WithCentral([](auto& central) { central.local_header_offset = 0; })},
        CorruptCase{
            "DataRunningIntoTheNextEntry",
            Built({.entries = {{.name = "a.txt",
                                .content = "aaaa",
                                .edit_local = [](auto& local) { local.compressed_size = 40; },
                                .edit_central =
                                    [](auto& central) { central.compressed_size = 40; }},
                               {.name = "b.txt", .content = std::string(40, 'b')}}})},
        CorruptCase{"CentralRecordWithoutItsSignature",
                    WithCentral([](auto& central) { central.signature = 0x04034B50; })},
        CorruptCase{"CentralNamePastTheEnd",
                    WithCentral([](auto& central) { central.file_name_length = 0x8000; })},
        CorruptCase{"CentralCommentPastTheEnd",
                    WithCentral([](auto& central) { central.file_comment_length = 0xFFFF; })},
        CorruptCase{"EmptyCentralName", Built(WithFirst({.name = "", .local_name = "named"}))},
        CorruptCase{"LocalHeaderPastTheEnd",
                    WithCentral([](auto& central) { central.local_header_offset = 0x10000; })},
        // 0xFFFFFFF0 + 30 wraps round to 14 in 32 bits.
        CorruptCase{"LocalHeaderOffsetThatWrapsRound",
                    WithCentral([](auto& central) { central.local_header_offset = 0xFFFFFFF0; })},
        CorruptCase{"CompressedSizePastTheEnd",
                    WithCentral([](auto& central) { central.compressed_size = 0xFFFFFFF0; })},
        // Every local header is read before the first entry is extracted.
        CorruptCase{"LocalHeaderWithoutItsSignature",
                    WithLocal([](auto& local) { local.signature = 0x02014B50; })},
        CorruptCase{"EmptyLocalName",
                    Built(WithFirst({.name = "second.txt", .content = "x", .local_name = ""}))},
        CorruptCase{"StoredSizePastTheEnd",
                    WithLocal([](auto& local) { local.compressed_size = 0x10000; })},
        // With 32-bit sums the data's end would wrap round to a place inside the archive.
        CorruptCase{"StoredSizeThatWrapsRound",
                    WithLocal([](auto& local) { local.compressed_size = 0xFFFFFFF0; })},
        CorruptCase{"ExtraFieldPastTheEnd",
                    WithLocal([](auto& local) { local.extra_field_length = 0xFFFF; })}),
    [](const ::testing::TestParamInfo<CorruptCase>& test) {
      // The label names each instance, so labels may hold only letters, digits and underscores.
      return std::string(test.param.label);
    });

// Entries whose bytes disagree with their central record: the output file goes again.
struct CorruptEntryCase {
  const char* label;
  HandEntry entry;  // named "second.txt"
};

void PrintTo(const CorruptEntryCase& c, std::ostream* out) { *out << c.label; }

class UnZipperCorruptEntryTest : public UnZipperTest,
                                 public ::testing::WithParamInterface<CorruptEntryCase> {};

TEST_P(UnZipperCorruptEntryTest, DeletesTheOutputAndRefusesTheEntry) {
  Save(WithFirst(GetParam().entry));
  // These faults show only while the data is decoded, so first.txt is already written. second.txt
  // was created and raised its start before it was deleted.
  const std::string message = MessageOf<EZipError>([&] { Extract(); });
  EXPECT_EQ(message, "Corrupt entry \"second.txt\" in ZIP file " + ArchivePath().Utf8());
  EXPECT_EQ(TreeOf(Output()), (Tree{{"first.txt", "first"}}));
  EXPECT_EQ(started_.size(), 2u) << "the file was created, then deleted";
  EXPECT_FALSE(reader_.Extracting());
}

const std::string& SecondContent() {
  // Built once and shared by reference, so every case and every expected tree compare against the
  // same content.
  static const std::string content = Text(50000, 2);
  return content;
}

HandEntry Second(std::uint16_t method, std::function<void(CentralFileHeader&)> edit) {
  // Only the central record is edited; the local header keeps the builder's true values.
  return {.name = "second.txt", .content = SecondContent(), .method = method, .edit_central = edit};
}

// Flipping the CRC's lowest bit is caught under either method. So is a stored entry whose recorded
// size is one short of or one over its real size, and a deflated entry recorded as 1000 bytes or
// one byte more than it inflates to. In the last case the local header carries the CRC of the
// damaged "secoNd", yet the central CRC of "second" decides.
INSTANTIATE_TEST_SUITE_P(
    Entries, UnZipperCorruptEntryTest,
    ::testing::Values(
        CorruptEntryCase{"StoredWithAWrongCrc",
                         Second(kMethodStored, [](auto& central) { central.crc32 ^= 1; })},
        CorruptEntryCase{"DeflatedWithAWrongCrc",
                         Second(kMethodDeflated, [](auto& central) { central.crc32 ^= 1; })},
        CorruptEntryCase{
            "StoredLargerThanRecorded",
            Second(kMethodStored, [](auto& central) { central.uncompressed_size -= 1; })},
        CorruptEntryCase{
            "DeflatedLargerThanRecorded",
            Second(kMethodDeflated, [](auto& central) { central.uncompressed_size = 1000; })},
        CorruptEntryCase{
            "StoredSmallerThanRecorded",
            Second(kMethodStored, [](auto& central) { central.uncompressed_size += 1; })},
        CorruptEntryCase{
            "DeflatedSmallerThanRecorded",
            Second(kMethodDeflated, [](auto& central) { central.uncompressed_size += 1; })},
        // The local header agrees with the damaged bytes; the central record rules.
        CorruptEntryCase{"LocalHeaderAgreesButNotTheCentralRecord",
                         {.name = "second.txt",
                          .content = "second",
                          .edit_local = [](auto& local) { local.crc32 = CrcOf("secoNd"); },
                          .data = "secoNd"}}),
    [](const ::testing::TestParamInfo<CorruptEntryCase>& test) {
      return std::string(test.param.label);
    });

// Archives of other writers: only the central record is trusted for sizes and CRC-32.
struct CentralRulesCase {
  const char* label;
  HandEntry entry;
};

void PrintTo(const CentralRulesCase& c, std::ostream* out) { *out << c.label; }

class UnZipperCentralRulesTest : public UnZipperTest,
                                 public ::testing::WithParamInterface<CentralRulesCase> {};

// Each entry differs from a usual one in its local header, extra fields or descriptor, yet must
// extract to exactly the shared content.
TEST_P(UnZipperCentralRulesTest, ExtractsTheEntryExactly) {
  Save(WithFirst(GetParam().entry));
  Extract();
  EXPECT_EQ(TreeOf(Output()), (Tree{{"first.txt", "first"}, {"second.txt", SecondContent()}}));
}

// The 16 bytes a writer that does not know the sizes in advance puts after the data.
std::string DataDescriptor(std::uint32_t crc, std::uint32_t compressed, std::uint32_t size) {
  // Four little-endian 32-bit fields at offsets 0, 4, 8 and 12: the signature, the CRC, the
  // compressed size and the size.
  std::array<std::uint8_t, 16> bytes{};
  StoreU32(bytes, 0, 0x08074B50);
  StoreU32(bytes, 4, crc);
  StoreU32(bytes, 8, compressed);
  StoreU32(bytes, 12, size);
  return {bytes.begin(), bytes.end()};
}

void AsDataDescriptorWriterLeavesIt(LocalFileHeader& local) {
  // Flag value 8 marks the CRC and sizes as following the data, and the local fields are zeroed as
  // such a writer leaves them.
  local.flags |= 8;
  local.crc32 = 0;
  local.compressed_size = 0;
  local.uncompressed_size = 0;
}

// The builder counts all data bytes; the descriptor is not part of the compressed data.
void WithoutTheDescriptor(CentralFileHeader& central) { central.compressed_size -= 16; }

// LocalCrcAndSizeWrong puts a zero CRC and a size of 7 in the local header alone. The descriptor
// cases append 16 descriptor bytes to the data, so the central compressed size is set 16 below
// what the builder counted. For a stored entry that central size is the only way the reader learns
// where the data ends. The last case gives each record different extra fields and adds a file
// comment.
INSTANTIATE_TEST_SUITE_P(
    Writers, UnZipperCentralRulesTest,
    ::testing::Values(
        CentralRulesCase{"LocalCrcAndSizeWrong",
                         {.name = "second.txt",
                          .content = SecondContent(),
                          .method = kMethodDeflated,
                          .edit_local =
                              [](auto& local) {
                                local.crc32 = 0;
                                local.uncompressed_size = 7;
                              }}},
        CentralRulesCase{
            "DeflatedWithADataDescriptor",
            {.name = "second.txt",
             .content = SecondContent(),
             .method = kMethodDeflated,
             .edit_local = AsDataDescriptorWriterLeavesIt,
             .edit_central = WithoutTheDescriptor,
             .data = hand_archive::Deflated(SecondContent()) +
                     DataDescriptor(
                         CrcOf(SecondContent()),
                         static_cast<std::uint32_t>(hand_archive::Deflated(SecondContent()).size()),
                         static_cast<std::uint32_t>(SecondContent().size()))}},
        // The stored size then comes from the central record.
        CentralRulesCase{
            "StoredWithADataDescriptor",
            {.name = "second.txt",
             .content = SecondContent(),
             .edit_local = AsDataDescriptorWriterLeavesIt,
             .edit_central = WithoutTheDescriptor,
             .data = SecondContent() +
                     DataDescriptor(CrcOf(SecondContent()),
                                    static_cast<std::uint32_t>(SecondContent().size()),
                                    static_cast<std::uint32_t>(SecondContent().size()))}},
        CentralRulesCase{"ExtraFieldsAndAComment",
                         {.name = "second.txt",
                          .content = SecondContent(),
                          .method = kMethodDeflated,
                          .local_extra = std::string("\x55\x54\x05\x00\x01\x02\x03\x04\x05", 9),
                          .central_extra = std::string("\x55\x54\x01\x00\x07", 5),
                          .comment = "a file comment"}}),
    [](const ::testing::TestParamInfo<CentralRulesCase>& test) {
      return std::string(test.param.label);
    });

// Names that lead out of the output folder.
class UnZipperUnsafeNameTest : public UnZipperTest,
                               public ::testing::WithParamInterface<const char*> {};

TEST_P(UnZipperUnsafeNameTest, IsRefusedBeforeAnythingIsExtracted) {
  const std::string name = GetParam();
  Save(WithFirst({.name = name, .content = "escaped"}));
  fs::create_directories(Output() / "inner");
  reader_.SetFileName(ArchivePath());
  // The output folder is out/inner, so a name that climbs one level would write into out, where
  // the tree check sees it.
  reader_.SetOutputFolder(folder_ / "out/inner");
  const std::string message = MessageOf<EZipError>([&] { reader_.ExtractAll(); });
  EXPECT_EQ(message, "Unsafe entry name \"" + name + "\" in ZIP file " + ArchivePath().Utf8());
  // Only the empty inner folder is left: first.txt, though valid, is not written either.
  EXPECT_EQ(TreeOf(Output()), (Tree{{"inner/", ""}}));
  ExpectNothingOutsideTheOutput();
}

// Parent steps with either separator, alone, trailing or deep enough to leave the folder after a
// descent. Device names appear with or without an extension, a trailing space or dot, as a folder
// or after a colon.
INSTANTIATE_TEST_SUITE_P(Names, UnZipperUnsafeNameTest,
                         ::testing::Values("../x.txt", "..\\x.txt", "a/../../x.txt",
                                           "a\\..\\..\\x.txt", "..", "a/..", "../", "../b/",
                                           "a/b/../../../c/",
                                           // Windows devices: the bytes would go to them.
                                           "CON", "nul.txt", "a/COM1.log", "LPT9", "con .txt",
                                           "AUX.", "dir/x:PRN", "CONOUT$", "aux/x.txt"));

TEST_F(UnZipperTest, AnUnsafeNameInTheLocalHeaderAloneIsRefusedToo) {
  // Only local_name is unsafe, while the central name x.txt is fine. The reader still checks the
  // local name and quotes it in the message.
  Save(WithFirst({.name = "x.txt", .content = "escaped", .local_name = "../x.txt"}));
  fs::create_directories(Output() / "inner");
  reader_.SetFileName(ArchivePath());
  reader_.SetOutputFolder(folder_ / "out/inner");
  const std::string message = MessageOf<EZipError>([&] { reader_.ExtractAll(); });
  EXPECT_EQ(message, "Unsafe entry name \"../x.txt\" in ZIP file " + ArchivePath().Utf8());
  EXPECT_EQ(TreeOf(Output()), (Tree{{"inner/", ""}}));
  ExpectNothingOutsideTheOutput();
}

TEST_F(UnZipperTest, AnArchiveThatNeedsZip64IsRefusedBeforeAnythingIsExtracted) {
  // As writers give an archive of more than 65,535 entries: a ZIP64 end record and its
  // locator between the directory and the end record.
  std::string bytes = WithFirst({.name = "second.txt", .content = "second"}).Bytes();
  // A 20-byte locator with only its signature set and every other field zero.
  std::array<std::uint8_t, 20> locator{};
  StoreU32(locator, 0, 0x07064B50);
  // Inserted just before the end record, between it and the central directory; the end record
  // itself is not changed.
  bytes.insert(bytes.size() - EndOfCentralDirectory::kSize,
               std::string(locator.begin(), locator.end()));
  WriteTextFile(ArchivePath(), bytes);
  const std::string message = MessageOf<EZipError>([&] { Extract(); });
  EXPECT_EQ(message, "ZIP file " + ArchivePath().Utf8() + " needs ZIP64, which is not supported");
  EXPECT_FALSE(fs::exists(Output()));
}

TEST_F(UnZipperTest, AnEncryptedEntryIsRefusedBeforeAnythingIsExtracted) {
  // Only the central record carries the encryption flag, and that alone makes the reader refuse
  // the whole archive before writing anything.
  Save(WithFirst({.name = "secret.txt", .content = "x", .edit_central = [](auto& central) {
                    central.flags |= 1;
                  }}));
  const std::string message = MessageOf<EZipError>([&] { Extract(); });
  EXPECT_EQ(message, "Encrypted entry \"secret.txt\" in ZIP file " + ArchivePath().Utf8() +
                         " is not supported");
  EXPECT_FALSE(fs::exists(Output()));
}

// The file keeps its entry's time, so that an archive survives a round trip through a folder.
TEST_F(UnZipperTest, EachFileGetsItsEntrysModificationTime) {
  Save({.entries = {{.name = "a.txt",
                     .content = "a",
                     .edit_local =
                         [](auto& local) {
                           local.last_mod_date = 0x5264;  // 2021-03-04
                           local.last_mod_time = 0x28C3;  // 05:06:06
                         }},
                    {.name = "b.txt", .content = "b", .edit_local = [](auto& local) {
                       local.last_mod_date = 0x279F;  // 1999-12-31
                       local.last_mod_time = 0xBF7D;  // 23:59:58
                     }}}});
  Extract();
  // DOS times count seconds in twos, and both times have even seconds, so the round trip through
  // the file system can match exactly.
  for (const auto& [name, date, time] :
       {std::tuple{"a.txt", 0x5264, 0x28C3}, std::tuple{"b.txt", 0x279F, 0xBF7D}}) {
    const std::optional<platform::FileInfo> info =
        platform::QueryFile(Path(OutputPath().Utf8() + "/" + name));
    ASSERT_TRUE(info) << name;
    // PackDosDateTime turns the file's write time back into DOS fields for comparison with the
    // values stored above.
    const DosDateTime stamp = PackDosDateTime(info->last_write);
    EXPECT_EQ(stamp.date, date) << name;
    EXPECT_EQ(stamp.time, time) << name;
  }
}

TEST_F(UnZipperTest, AnUnsupportedMethodLeavesAnEmptyFile) {
  // Method 12 is neither stored nor deflated. The file is created before the method is rejected,
  // so odd.bin stays empty.
  Save({.entries = {{.name = "odd.bin", .content = "odd", .method = 12}}});
  const std::string message = MessageOf<EZipError>([&] { Extract(); });
  EXPECT_EQ(message, "Unsupported compression format 12");
  EXPECT_EQ(TreeOf(Output()), (Tree{{"odd.bin", ""}}));
}

TEST_F(UnZipperTest, AnImpossibleDateFailsBeforeTheFileIsCreated) {
  Save({.entries = {{.name = "a.txt", .content = "a", .edit_local = [](auto& local) {
                       local.last_mod_date = 0;
                     }}}});
  const std::string message = MessageOf<platform::EConvertError>([&] { Extract(); });
  // A date of 0 has year field 0, read as 1980, and month and day 0. The conversion refuses it
  // before any folder or file is made.
  EXPECT_EQ(message, "1980-0-0 is not a valid date specification");
  EXPECT_FALSE(fs::exists(Output()));
}

TEST_F(UnZipperTest, ANameEndingInABackslashIsAFileThatCannotBeCreated) {
  Save({.entries = {{.name = "a\\", .content = "a"}}});
  const std::string message = MessageOf<platform::EFCreateError>([&] { Extract(); });
  EXPECT_EQ(message,
            "Unable to create file \"" + OutputPath().Utf8() + platform::kHostDelimiter + "a\\\"");
}

TEST_F(UnZipperTest, AMissingArchiveCannotBeOpened) {
  const std::string message = MessageOf<platform::EFOpenError>([&] { Extract(); });
  EXPECT_EQ(message, "Unable to open file \"" + ArchivePath().Utf8() + "\"");
  // Opening fails before extraction begins, and Extracting reports false afterwards.
  EXPECT_FALSE(reader_.Extracting());
}

TEST_F(UnZipperTest, PathsCannotChangeWhileExtracting) {
  Save({.entries = {{.name = "a.txt", .content = "a"}, {.name = "b.txt", .content = "b"}}});
  std::string caught;
  // For a.txt the handler catches the refusal itself; for b.txt the refusal escapes the handler
  // and ends ExtractAll.
  reader_.SetOnEntryStart([&](TUnZipper& sender, const std::string& path) {
    if (path.ends_with("a.txt")) {
      caught = MessageOf<EZipError>([&] { sender.SetFileName(Path("other.zip")); });
    } else {
      sender.SetOutputFolder(Path("elsewhere"));
    }
  });
  const std::string message = MessageOf<EZipError>([&] { Extract(); });
  EXPECT_EQ(caught, "Changing output file name is not allowed while (un)zipping");
  // Changing the output folder is refused with the same text as changing the file name.
  EXPECT_EQ(message, caught);
  // Both refused calls left the paths as Extract set them.
  EXPECT_EQ(reader_.FileName(), ArchivePath());
  EXPECT_EQ(reader_.OutputFolder(), OutputPath());
  EXPECT_FALSE(reader_.Extracting());
  // The file whose handler raised stays, as created.
  EXPECT_EQ(TreeOf(Output()), (Tree{{"a.txt", "a"}, {"b.txt", ""}}));
}

TEST_F(UnZipperTest, ClearEmptiesFileNamesAndEntries) {
  Save({.entries = {{.name = "a.txt", .content = "a"}}});
  Extract();
  reader_.FileNames().Add("a.txt");
  // Clear empties both the selection list and the entry list built by the last run.
  reader_.Clear();
  EXPECT_TRUE(reader_.FileNames().Empty());
  EXPECT_EQ(reader_.Entries().Count(), 0);
}

}  // namespace
}  // namespace zip
