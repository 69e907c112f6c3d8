/*
 * Runs the myzip command-line entry point, RunMyzip, with argument vectors and checks its exit
 * code together with the exact text it writes to its output and error streams. Each test prepares
 * files in a scratch folder. It then creates archives with the c command or assembles them byte by
 * byte with HandArchive, whose edit hooks damage single record fields. The l, t and x commands are
 * run on those archives, including the messages they pass on from the reader. The last test checks
 * that malformed command lines give kMyzipUsage.
 */
#include "zip/tools/myzip_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/scratch_folder.h"
#include "tests/zip/hand_archive.h"
#include "zip/records.h"
#include "zip/unzipper.h"

namespace zip::tools {
namespace {

using platform::Path;
namespace fs = std::filesystem;
using hand_archive::CrcOf;
using hand_archive::HandArchive;
using hand_archive::HandEntry;
using platform::testing::NamesIn;
using platform::testing::ReadTextFile;
using platform::testing::ScratchFolder;
using platform::testing::WriteTextFile;

class MyzipTest : public ::testing::Test {
 protected:
  // Empties both streams before each call, so after several calls in one test the streams hold
  // only the latest command's text.
  int Run(const std::vector<std::string>& arguments) {
    output_.str("");
    errors_.str("");
    return RunMyzip(arguments, output_, errors_);
  }

  ScratchFolder folder_;
  std::ostringstream output_;
  std::ostringstream errors_;
};

TEST_F(MyzipTest, CreatesUnderBareNamesAndExtractsThemAgain) {
  fs::create_directories(folder_.Path() / "in" / "deep");
  WriteTextFile(folder_.Path() / "in" / "a.txt", std::string(5000, 'a'));
  WriteTextFile(folder_.Path() / "in" / "deep" / "b.bin", "b");
  // The second input path is spelled with backslashes. The checks below expect both files stored
  // under their bare names, without the in or deep folders.
  EXPECT_EQ(Run({"c", (folder_ / "x.zip").Utf8(), (folder_ / "in/a.txt").Utf8(),
                 (folder_ / "in\\deep\\b.bin").Utf8()}),
            0);
  EXPECT_EQ(errors_.str(), "");

  EXPECT_EQ(Run({"x", (folder_ / "x.zip").Utf8(), (folder_ / "out").Utf8()}), 0);
  EXPECT_EQ(errors_.str(), "");
  // Only the two bare names appear at the top of out.
  EXPECT_EQ(NamesIn(folder_.Path() / "out"), (std::vector<std::string>{"a.txt", "b.bin"}));
  EXPECT_EQ(ReadTextFile(folder_.Path() / "out" / "a.txt"), std::string(5000, 'a'));
  EXPECT_EQ(ReadTextFile(folder_.Path() / "out" / "b.bin"), "b");
}

// "-j 1" keeps a call on one thread; the archive and the files are the same as with the
// library's own choice.
TEST_F(MyzipTest, AThreadLimitGivesTheSameArchiveAndFiles) {
  // Twelve files of 100000 to 111000 bytes, file i filled with the letter 'a' + i.
  std::vector<std::string> files;
  for (int i = 0; i < 12; ++i) {
    const std::string name = "f" + std::to_string(i) + ".txt";
    WriteTextFile(folder_.Path() / name, std::string(static_cast<std::size_t>(100000 + 1000 * i),
                                                     static_cast<char>('a' + i)));
    files.push_back((folder_ / name).Utf8());
  }
  std::vector<std::string> one = {"-j", "1", "c", (folder_ / "one.zip").Utf8()};
  std::vector<std::string> any = {"c", (folder_ / "any.zip").Utf8()};
  one.insert(one.end(), files.begin(), files.end());
  any.insert(any.end(), files.begin(), files.end());
  // "-j 1" comes before the command word, and both runs take the same input list in the same
  // order.
  ASSERT_EQ(Run(one), 0);
  ASSERT_EQ(Run(any), 0);
  // Comparing with == inside EXPECT_TRUE means a failure does not print both archives in full.
  EXPECT_TRUE(ReadTextFile(folder_.Path() / "one.zip") == ReadTextFile(folder_.Path() / "any.zip"));
  ASSERT_EQ(Run({"-j", "1", "x", (folder_ / "any.zip").Utf8(), (folder_ / "out").Utf8()}), 0);
  EXPECT_EQ(NamesIn(folder_.Path() / "out").size(), 12u);
  // f3 holds 100000 + 1000 * 3 = 103000 copies of 'a' + 3, which is 'd'.
  EXPECT_EQ(ReadTextFile(folder_.Path() / "out" / "f3.txt"), std::string(103000, 'd'));
}

TEST_F(MyzipTest, ExtractsUnderStoredNamesWhateverTheOverrideWasLeftAt) {
  WriteTextFile(folder_.Path() / "a.txt", "a");
  ASSERT_EQ(Run({"c", (folder_ / "x.zip").Utf8(), (folder_ / "a.txt").Utf8()}), 0);
  // The global override is set only after the archive exists, and extraction is still expected to
  // use the stored name a.txt.
  OutputNameOverride = "other.txt";
  EXPECT_EQ(Run({"x", (folder_ / "x.zip").Utf8(), (folder_ / "out").Utf8()}), 0);
  EXPECT_EQ(NamesIn(folder_.Path() / "out"), std::vector<std::string>{"a.txt"});
}

TEST_F(MyzipTest, FailsWithTheLibrarysMessage) {
  EXPECT_EQ(Run({"c", (folder_ / "x.zip").Utf8(), (folder_ / "missing").Utf8()}), kMyzipFailed);
  EXPECT_EQ(errors_.str(), "File \"" + (folder_ / "missing").Utf8() + "\" does not exist.\n");
  // A failed create leaves no partial archive behind.
  EXPECT_FALSE(fs::exists(folder_.Path() / "x.zip"));

  WriteTextFile(folder_.Path() / "bad.zip", "not an archive, but longer than an end record");
  EXPECT_EQ(Run({"x", (folder_ / "bad.zip").Utf8(), (folder_ / "out").Utf8()}), kMyzipFailed);
  // This message names the archive without quotes, unlike the missing-file message above.
  EXPECT_EQ(errors_.str(), "Corrupt ZIP file " + (folder_ / "bad.zip").Utf8() + "\n");
}

// A folder, a stored file and a deflated one, all dated 2015-07-11 13:45:30.
HandArchive ThreeEntries() {
  return {
      .entries = {{.name = "docs/"},
                  {.name = "docs/a.txt", .content = "stored text"},
                  {.name = "b.txt", .content = std::string(3000, 'b'), .method = kMethodDeflated}}};
}

TEST_F(MyzipTest, ListsEachEntrysSizesMethodDateAndCrc) {
  const HandArchive archive = ThreeEntries();
  WriteTextFile(folder_.Path() / "x.zip", archive.Bytes());
  // The compressed size of b.txt comes from the builder's own deflater, so the expected listing
  // does not hard-code it.
  const std::string deflated_size =
      std::to_string(hand_archive::Deflated(std::string(3000, 'b')).size());
  EXPECT_EQ(Run({"l", (folder_ / "x.zip").Utf8()}), 0);
  EXPECT_EQ(errors_.str(), "");
  // Sizes fill ten-character columns and CRCs eight hex digits. The total line adds the sizes, 0 +
  // 11 + 3000 = 3011, and the compressed sizes, 0 + 11 + the deflated size of b.txt.
  EXPECT_EQ(
      output_.str(),
      platform::Format("      Size Compressed Method   Date and time       CRC-32   Name\n"
                       "         0          0 stored   2015-07-11 13:45:30 00000000 docs/\n"
                       "        11         11 stored   2015-07-11 13:45:30 %08x docs/a.txt\n"
                       "      3000 %10s deflated 2015-07-11 13:45:30 %08x b.txt\n"
                       "      3011 %10d 3 entries\n",
                       unsigned{CrcOf("stored text")}, deflated_size.c_str(),
                       unsigned{CrcOf(std::string(3000, 'b'))}, 11 + std::stoi(deflated_size)));
}

TEST_F(MyzipTest, TestsEveryEntryWithoutWritingIt) {
  WriteTextFile(folder_.Path() / "x.zip", ThreeEntries().Bytes());
  EXPECT_EQ(Run({"t", (folder_ / "x.zip").Utf8()}), 0);
  EXPECT_EQ(errors_.str(), "");
  EXPECT_EQ(output_.str(),
            "testing: docs/  OK\ntesting: docs/a.txt  OK\ntesting: b.txt  OK\n"
            "No errors in " +
                (folder_ / "x.zip").Utf8() + ": 3 entries, 3011 bytes\n");
  // The t command reads every entry but writes no file: the folder still holds only the archive.
  EXPECT_EQ(NamesIn(folder_.Path()), std::vector<std::string>{"x.zip"});
}

// Each archive that the reader refuses, and what list, test and extract make of it: an empty
// message where the command succeeds.
struct RefusedCase {
  const char* label;
  HandArchive archive;
  // printf-style formats whose %s takes the archive path; an empty one means the command succeeds.
  const char* list;
  const char* test;
};

TEST_F(MyzipTest, ListAndTestRefuseWhatTheReaderRefusesWithItsMessages) {
  // CorruptCrc and Method12 separate the commands: l reads only records and succeeds, while t
  // decodes the data and fails. The Method12 message carries no archive path.
  const std::vector<RefusedCase> cases = {
      {"ArchiveComment",
       {.entries = {{.name = "a", .content = "a"}}, .trailer = "comment"},
       "Corrupt ZIP file %s",
       "Corrupt ZIP file %s"},
      {"Encrypted",
       {.entries = {{.name = "a",
                     .content = "a",
                     .edit_local = [](LocalFileHeader& h) { h.flags |= 1; },
                     .edit_central = [](CentralFileHeader& h) { h.flags |= 1; }}}},
       "Encrypted entry \"a\" in ZIP file %s is not supported",
       "Encrypted entry \"a\" in ZIP file %s is not supported"},
      {"UnsafeName",
       {.entries = {{.name = "../a", .content = "a"}}},
       "Unsafe entry name \"../a\" in ZIP file %s",
       "Unsafe entry name \"../a\" in ZIP file %s"},
      // The listing reads the records only; a test reads the data too.
      {"CorruptCrc",
       {.entries = {{.name = "a", .content = "abc", .data = "abd"}}},
       "",
       "Corrupt entry \"a\" in ZIP file %s"},
      {"Method12",
       {.entries = {{.name = "a",
                     .content = "a",
                     .edit_local = [](LocalFileHeader& h) { h.compression_method = 12; },
                     .edit_central = [](CentralFileHeader& h) { h.compression_method = 12; }}}},
       "",
       "Unsupported compression format 12"},
  };
  for (const RefusedCase& refused : cases) {
    SCOPED_TRACE(refused.label);
    const std::string archive = (folder_ / (std::string(refused.label) + ".zip")).Utf8();
    WriteTextFile(archive, refused.archive.Bytes());
    const std::pair<const char*, const char*> runs[] = {{"l", refused.list}, {"t", refused.test}};
    for (const auto& [command, message] : runs) {
      const std::string expected = platform::Format(message, archive.c_str());
      // An empty expected message means success: exit code 0 and nothing on the error stream.
      EXPECT_EQ(Run({command, archive}), expected.empty() ? 0 : kMyzipFailed) << command;
      EXPECT_EQ(errors_.str(), expected.empty() ? "" : expected + "\n") << command;
    }
    // Extracting refuses it with the same message as testing.
    EXPECT_EQ(Run({"x", archive, (folder_ / "out").Utf8()}), kMyzipFailed);
    EXPECT_EQ(errors_.str(), platform::Format(refused.test, archive.c_str()) + "\n");
  }
}

TEST_F(MyzipTest, RefusesAnyOtherCommandLine) {
  // Wrong argument counts for each command, the unknown command v, a zero or non-numeric -j value,
  // and a -j with nothing after it.
  const std::vector<std::vector<std::string>> wrong = {{},
                                                       {"x"},
                                                       {"x", "a.zip"},
                                                       {"x", "a.zip", "out", "more"},
                                                       {"c", "a.zip"},
                                                       {"t", "a", "b"},
                                                       {"l"},
                                                       {"l", "a.zip", "b"},
                                                       {"t"},
                                                       {"v", "a.zip"},
                                                       {"-j", "0", "x", "a.zip", "out"},
                                                       {"-j", "many", "x", "a.zip", "out"},
                                                       {"-j"}};
  for (const std::vector<std::string>& arguments : wrong) {
    EXPECT_EQ(Run(arguments), kMyzipUsage) << arguments.size();
    // rfind with position 0 can match only at the start, so this checks that the error text begins
    // with the usage line.
    EXPECT_EQ(errors_.str().rfind("usage: myzip", 0), 0u);
  }
}

}  // namespace
}  // namespace zip::tools
