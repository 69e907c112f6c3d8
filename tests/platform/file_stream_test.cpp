/*
 * Checks TFileStream on files in a scratch folder. Open and create failures raise EFOpenError or
 * EFCreateError, quoting the path exactly. A folder opens in neither mode. Create empties an
 * existing file. A file open for reading admits further readers but refuses a create.
 */
#include "platform/file_stream.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/exception.h"
#include "tests/failure_support.h"
#include "tests/platform/scratch_folder.h"

namespace platform {
namespace {

using test_support::FailureOf;
using testing::ReadTextFile;
using testing::ScratchFolder;
using testing::WriteTextFile;

class FileStreamTest : public ::testing::Test {
 protected:
  ScratchFolder folder_;
};

TEST_F(FileStreamTest, FailuresNameThePathExactly) {
  const Path missing = folder_ / "missing.bin";
  const std::optional<EFOpenError> open_failure =
      FailureOf<EFOpenError>([&] { TFileStream stream(missing, FileMode::kOpenRead); });
  ASSERT_TRUE(open_failure);
  EXPECT_EQ(open_failure->ClassName(), "EFOpenError");
  EXPECT_EQ(open_failure->Message(), "Unable to open file \"" + missing.Utf8() + "\"");
  // The folder no-folder does not exist, so the create fails, and the message keeps the path as
  // built.
  const Path unreachable = folder_ / "no-folder\\new.bin";
  const std::optional<EFCreateError> create_failure =
      FailureOf<EFCreateError>([&] { TFileStream stream(unreachable, FileMode::kCreate); });
  ASSERT_TRUE(create_failure);
  EXPECT_EQ(create_failure->ClassName(), "EFCreateError");
  EXPECT_EQ(create_failure->Message(), "Unable to create file \"" + unreachable.Utf8() + "\"");
}

TEST_F(FileStreamTest, AFolderNeverOpensAsAFile) {
  std::filesystem::create_directory(folder_.Path() / "sub");
  // Each temporary stream is built only for the exception it raises; both modes are refused for a
  // folder.
  EXPECT_THROW(TFileStream(folder_ / "sub", FileMode::kOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream(folder_ / "sub", FileMode::kCreate), EFCreateError);
}

TEST_F(FileStreamTest, CreateEmptiesALongerFile) {
  WriteTextFile(folder_.Path() / "f.bin", "a much longer old content");
  {
    TFileStream stream(folder_ / "f.bin", FileMode::kCreate);
    stream.WriteBuffer("new", 3);
    // Size is 3, not the old length, so the create emptied the file before writing.
    EXPECT_EQ(stream.Size(), 3);
  }
  EXPECT_EQ(ReadTextFile(folder_.Path() / "f.bin"), "new");
}

// A reader lets others read too, as scanners and indexers do; no writer comes in meanwhile.
TEST_F(FileStreamTest, AReadingStreamSharesItsFileWithReadersOnly) {
  WriteTextFile(folder_.Path() / "held.bin", "kept");
  {
    TFileStream holder(folder_ / "held.bin", FileMode::kOpenRead);
    // A second reader is let in while the first still holds the file.
    TFileStream second_reader(folder_ / "held.bin", FileMode::kOpenRead);
    // A create needs to write, which the open readers refuse, so it raises instead of truncating.
    EXPECT_THROW(TFileStream(folder_ / "held.bin", FileMode::kCreate), EFCreateError);
  }
  // Read once the holder is gone: where share modes bind every opener, it keeps this one out too.
  EXPECT_EQ(ReadTextFile(folder_.Path() / "held.bin"),
            "kept");  // the refused create emptied nothing
}

}  // namespace
}  // namespace platform
