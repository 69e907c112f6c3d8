// Real read and write failures in the middle of a copy.
#include <gtest/gtest.h>

#include <optional>

#include "platform/copy_file.h"
#include "platform/exception.h"
#include "tests/failure_support.h"
#include "tests/platform/posix/file_size_limit.h"
#include "tests/platform/scratch_folder.h"

namespace platform {
namespace {

using test_support::FailureOf;
using testing::FileSizeLimit;
using testing::NamesIn;
using testing::ReadTextFile;
using testing::ScratchFolder;
using testing::WriteTextFile;
using Names = std::vector<std::string>;

// Each test starts with the destination holding kPrecious, so a copy that fails partway can be
// checked to have left it untouched.
class CopyFailureTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteTextFile(Destination(), kPrecious); }
  Path Destination() const { return folder_ / "trad_dyn.pl"; }
  static constexpr char kPrecious[] = "the user's own file, which must survive";
  ScratchFolder folder_;
};

TEST_F(CopyFailureTest, AFailingWriteLeavesTheDestinationAsItWas) {
  // The 100,000-byte source is ten times the 10,000-byte limit, so the write must fail partway
  // through the copy.
  WriteTextFile(folder_.Path() / "source.pl", std::string(100'000, 's'));
  const std::optional<EWriteError> failure = FailureOf<EWriteError>(
      [&] {
        // The limit is scoped to the lambda, so the checks after it run without it.
        FileSizeLimit limit(10'000);
        CopyFileContents(folder_ / "source.pl", Destination(), kCopyOverwrite);
      },
      "the copy went past the size limit");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->ClassName(), "EWriteError");
  EXPECT_EQ(failure->Message(), "Unable to write to file \"" + Destination().Utf8() + "\"");
  EXPECT_EQ(ReadTextFile(Destination()), kPrecious);
  // Only the source and the destination remain, so no partial or temporary file is left beside
  // them.
  EXPECT_EQ(NamesIn(folder_.Path()), (Names{"source.pl", "trad_dyn.pl"}));
}

TEST_F(CopyFailureTest, AFailingReadRaisesAndLeavesTheDestinationAsItWas) {
  // Reading a process's memory at address 0 fails with an I/O error.
  const Path unreadable("/proc/self/mem");
  const std::optional<EReadError> failure =
      FailureOf<EReadError>([&] { CopyFileContents(unreadable, Destination(), kCopyOverwrite); },
                            "the copy ended as if complete");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->ClassName(), "EReadError");
  EXPECT_EQ(failure->Message(), "Unable to read file \"/proc/self/mem\"");
  EXPECT_EQ(ReadTextFile(Destination()), kPrecious);
  // The folder holds only the destination: the failed read left no other file behind.
  EXPECT_EQ(NamesIn(folder_.Path()), Names{"trad_dyn.pl"});
}

}  // namespace
}  // namespace platform
