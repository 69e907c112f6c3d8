/*
 * Checks CopyFileContents, which copies a file's bytes under flags for overwriting, for creating
 * the destination's folder and for keeping the modification time. The copy must leave only the
 * source and the destination behind, and match the destination's name in any case while keeping
 * its stored name. It waits for a source that another process holds only for a moment. It fails
 * with EFOpenError or EFCreateError, or returns false, without touching an existing destination.
 * Leftover temporary files named after the destination are removed unless they are held open or
 * are not plain files.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/copy_file.h"
#include "platform/exception.h"
#include "platform/file_stream.h"
#include "platform/native.h"
#include "tests/failure_support.h"
#include "tests/platform/scratch_folder.h"

namespace platform {
namespace {

using test_support::FailureOf;
using test_support::MessageOf;
using testing::Fs;
using testing::NamesIn;
using testing::ReadTextFile;
using testing::ScratchFolder;
using testing::WriteTextFile;
using Names = std::vector<std::string>;

// i*7 alone would repeat every 256 bytes; adding i/251 shifts the values every 251 bytes, so a
// block written at the wrong place would show in the comparison.
std::string Pattern(std::size_t size) {
  std::string data(size, '\0');
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return data;
}

class CopyFileTest : public ::testing::Test {
 protected:
  // Platform paths for the code under test; the tests reach the same files through Fs or
  // folder_.Path().
  Path Source() const { return folder_ / "source.bin"; }
  Path Destination() const { return folder_ / "destination.bin"; }
  ScratchFolder folder_;
};

TEST_F(CopyFileTest, CopiesEveryByteAndLeavesNothingElse) {
  // Empty, one byte, 4096 and one past it, and 100000, each over an older and longer destination,
  // so a copy that kept the old tail or left a temporary file fails.
  for (const std::size_t size : {0u, 1u, 4096u, 4097u, 100'000u}) {
    WriteTextFile(Source(), Pattern(size));
    WriteTextFile(Destination(), "an old destination that is longer than some sources");
    EXPECT_TRUE(CopyFileContents(Source(), Destination(), kCopyOverwrite));
    EXPECT_EQ(ReadTextFile(Destination()), Pattern(size)) << size;
    EXPECT_EQ(NamesIn(folder_.Path()), (Names{"destination.bin", "source.bin"}));
  }
}

TEST_F(CopyFileTest, ADestinationInAnotherCaseIsReplacedInPlace) {
  WriteTextFile(Source(), "new");
  WriteTextFile(Destination(), "old");
  // Named in capitals, the destination is still replaced in place and keeps its stored lowercase
  // name.
  EXPECT_TRUE(CopyFileContents(Source(), folder_ / "DESTINATION.BIN", kCopyOverwrite));
  EXPECT_EQ(NamesIn(folder_.Path()), (Names{"destination.bin", "source.bin"}));
  EXPECT_EQ(ReadTextFile(Destination()), "new");
}

// Files of the temporary names that a killed run left go; one another process holds open, and
// anything that is not a plain file, stay.
TEST_F(CopyFileTest, LeftoversOfTheTemporaryNameAreReclaimedAndLiveOnesKept) {
  WriteTextFile(Source(), "new");
  const Path held = Destination() + ".~0.tmp";
  WriteTextFile(held, "being written by someone else");
  // ".~1.tmp2" goes as well, so names with a longer suffix also count as leftovers.
  for (const char* leftover : {".~1.tmp", ".~1.tmp2", ".~3.tmp"}) {
    WriteTextFile(Fs(Destination()).string() + leftover, "left by a killed run");
  }
  // A folder under a temporary name is not a plain file, so it must stay.
  std::filesystem::create_directory(Fs(Destination() + ".~2.tmp"));
  {
    // Held without sharing, as a live copy holds its temporary file; read once let go.
    const NativeFile holder = NativeFile::Open(held, FileAccess::kRead, FileShare::kExclusive);
    ASSERT_TRUE(holder.IsOpen());
    EXPECT_TRUE(CopyFileContents(Source(), Destination(), kCopyOverwrite));
  }
  EXPECT_EQ(ReadTextFile(Destination()), "new");
  EXPECT_EQ(ReadTextFile(held), "being written by someone else");
  // Only the held file and the folder remain beside the source and the destination.
  EXPECT_EQ(NamesIn(folder_.Path()),
            (std::vector<std::string>{"destination.bin", "destination.bin.~0.tmp",
                                      "destination.bin.~2.tmp", "source.bin"}));
}

TEST_F(CopyFileTest, WithoutOverwriteAnExistingDestinationStays) {
  WriteTextFile(Source(), "new");
  // With no flags, a destination that does not yet exist is still created.
  EXPECT_TRUE(CopyFileContents(Source(), Destination(), 0));
  EXPECT_EQ(ReadTextFile(Destination()), "new");
  WriteTextFile(Source(), "newer");
  // An existing destination, in any case, makes the copy return false rather than raise, and its
  // content stays "new".
  EXPECT_FALSE(CopyFileContents(Source(), folder_ / "DESTINATION.bin", 0));
  EXPECT_EQ(ReadTextFile(Destination()), "new");
}

TEST_F(CopyFileTest, CreatesTheDestinationsFolderOnlyWhenAsked) {
  WriteTextFile(Source(), "data");
  const Path nested = folder_ / "a\\b\\copy.bin";
  // Without kCopyCreateFolder, a missing chain of folders raises EFCreateError naming the whole
  // destination path.
  EXPECT_EQ(MessageOf<EFCreateError>([&] { CopyFileContents(Source(), nested, kCopyOverwrite); }),
            "Unable to create file \"" + nested.Utf8() + "\"");
  EXPECT_TRUE(CopyFileContents(Source(), nested, kCopyOverwrite | kCopyCreateFolder));
  EXPECT_EQ(ReadTextFile(folder_.Path() / "a" / "b" / "copy.bin"), "data");

  WriteTextFile(folder_.Path() / "blocker", "");
  // A plain file standing where a folder must go makes the copy return false even with
  // kCopyCreateFolder.
  EXPECT_FALSE(CopyFileContents(Source(), folder_ / "blocker\\copy.bin", kCopyCreateFolder));
}

TEST_F(CopyFileTest, TheTimeFlagCarriesTheSourcesModificationTime) {
  WriteTextFile(Source(), "dated");
  const TDateTime moment = EncodeDate(2003, 4, 5) + EncodeTime(6, 7, 8, 0);
  ASSERT_TRUE(SetLastWriteTime(Source(), moment));
  ASSERT_TRUE(CopyFileContents(Source(), Destination(), kCopyOverwrite | kCopyKeepTime));
  // The kept time must match the source's within 1e-8 of TDateTime's units.
  EXPECT_NEAR(QueryFile(Destination())->last_write, moment, 1e-8);

  ASSERT_TRUE(CopyFileContents(Source(), Destination(), kCopyOverwrite));
  // Without kCopyKeepTime the destination gets a time of its own, well after the old moment.
  EXPECT_GT(QueryFile(Destination())->last_write, moment + 365);
}

TEST_F(CopyFileTest, AMissingSourceFailsAndLeavesNothing) {
  const std::optional<EFOpenError> failure =
      FailureOf<EFOpenError>([&] { CopyFileContents(Source(), Destination(), kCopyOverwrite); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->ClassName(), "EFOpenError");
  EXPECT_EQ(failure->Message(), "Unable to open file \"" + Source().Utf8() + "\"");
  // Nothing is created, not even an empty destination or a temporary file.
  EXPECT_TRUE(NamesIn(folder_.Path()).empty());
}

// A scanner or an indexer holds a file for a moment: a source whose holder lets go is copied;
// one held throughout is refused once the wait is over, and the destination stays as it was.
TEST_F(CopyFileTest, ASourceHeldWithoutSharingIsWaitedFor) {
  WriteTextFile(Source(), "held for a moment");
  {
    NativeFile holder = NativeFile::Open(Source(), FileAccess::kRead, FileShare::kExclusive);
    ASSERT_TRUE(holder.IsOpen());
    // The holder lets go after 200 ms on another thread, while the copy is already waiting for it.
    std::thread letting_go([&holder] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      holder.Close();
    });
    EXPECT_TRUE(CopyFileContents(Source(), Destination(), kCopyOverwrite));
    letting_go.join();
  }
  EXPECT_EQ(ReadTextFile(Destination()), "held for a moment");

  WriteTextFile(Source(), "held throughout");
  const NativeFile holder = NativeFile::Open(Source(), FileAccess::kRead, FileShare::kExclusive);
  ASSERT_TRUE(holder.IsOpen());
  // Held throughout, the wait ends in EFOpenError, and the earlier destination and the folder
  // listing stay unchanged.
  EXPECT_THROW(CopyFileContents(Source(), Destination(), kCopyOverwrite), EFOpenError);
  EXPECT_EQ(ReadTextFile(Destination()), "held for a moment");
  EXPECT_EQ(NamesIn(folder_.Path()), (Names{"destination.bin", "source.bin"}));
}

TEST_F(CopyFileTest, ReadersMayShareTheSource) {
  WriteTextFile(Source(), "shared");
  // A reader that shares reading but denies writing does not stop the copy.
  NativeFile reader = NativeFile::Open(Source(), FileAccess::kRead, FileShare::kDenyWrite);
  ASSERT_TRUE(reader.IsOpen());
  EXPECT_TRUE(CopyFileContents(Source(), Destination(), kCopyOverwrite));
  EXPECT_EQ(ReadTextFile(Destination()), "shared");
}

TEST_F(CopyFileTest, AFolderInTheDestinationsPlaceIsLeftAlone) {
  WriteTextFile(Source(), "data");
  std::filesystem::create_directory(Fs(Destination()));
  WriteTextFile(Fs(Destination()) / "inside", "kept");
  // A folder at the destination's name is not replaced: the copy raises EFCreateError naming it,
  // and the folder's content is kept.
  EXPECT_EQ(
      MessageOf<EFCreateError>([&] { CopyFileContents(Source(), Destination(), kCopyOverwrite); }),
      "Unable to create file \"" + Destination().Utf8() + "\"");
  EXPECT_EQ(ReadTextFile(Fs(Destination()) / "inside"), "kept");
  EXPECT_EQ(NamesIn(folder_.Path()), (Names{"destination.bin", "source.bin"}));
}

}  // namespace
}  // namespace platform
