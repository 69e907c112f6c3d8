/*
 * Runs bodies through RunProgram on POSIX with standard error sent to a scratch file, then checks
 * the exit code and the text written there. A normal end gives zero and no text. A throwing body
 * gives 217 and the FailureReport text under an "Error" line. StartupTest::Run passes a two-entry
 * argv, so the body can read ArgumentAt(1).
 */
#include "platform/startup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/command_line.h"
#include "platform/error_text_writer.h"
#include "platform/exception.h"
#include "platform/failure_report.h"
#include "platform/native.h"
#include "tests/platform/scratch_folder.h"

namespace platform {
namespace {

using testing::ScratchFolder;

// Standard error goes to a file while the object lives.
class StandardErrorCapture {
 public:
  // The current standard error is duplicated first so that Restore can put it back. The file is
  // truncated and opened owner-only, and its own descriptor is closed once dup2 has made
  // descriptor 2 refer to it.
  explicit StandardErrorCapture(std::filesystem::path file)
      : file_(std::move(file)), saved_(::dup(STDERR_FILENO)) {
    const int descriptor = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(descriptor, STDERR_FILENO);
    ::close(descriptor);
  }
  StandardErrorCapture(const StandardErrorCapture&) = delete;
  StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;
  ~StandardErrorCapture() { Restore(); }

  // Standard error is restored before the file is read, so nothing written after this call lands
  // in the file.
  std::string Text() {
    Restore();
    return testing::ReadTextFile(file_);
  }

 private:
  void Restore() {
    // A saved_ of -1 marks a capture that is already restored, so Text followed by the destructor
    // restores only once.
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }
  std::filesystem::path file_;
  int saved_;
};

class StartupTest : public ::testing::Test {
 protected:
  int Run(const std::function<void()>& body) {
    std::string program = "launcher", argument = "the argument";
    char* argv[] = {program.data(), argument.data()};
    StandardErrorCapture capture(folder_.Path() / "stderr.txt");
    const int exit_code = RunProgram(2, argv, [&body] {
      body();
      return 0;
    });
    error_text_ = capture.Text();
    return exit_code;
  }
  ScratchFolder folder_;
  std::string error_text_;
};

TEST_F(StartupTest, ANormalEndGivesZeroAndShowsNothing) {
  std::string seen;
  EXPECT_EQ(Run([&] { seen = ArgumentAt(1); }), 0);
  EXPECT_EQ(seen, "the argument");
  EXPECT_EQ(error_text_, "");
}

TEST_F(StartupTest, AFailureIsReportedUnderTheErrorCaptionAndGives217) {
  const EProcess failure("Failed to execute \"C:\\k\\korvantel.exe\"  : 2");
  EXPECT_EQ(Run([&] { throw failure; }), 217);
  const std::string report = FailureReport(std::make_exception_ptr(failure));
  ASSERT_LT(report.size(), ErrorTextWriter::kBlockSize);
  EXPECT_EQ(error_text_, "Error\n" + report);
  EXPECT_NE(report.find("\r\nEProcess : Failed to execute \"C:\\k\\korvantel.exe\"  : 2\r\n"),
            std::string::npos);
}

// Pieces of a fixed size would break a sentence, and a letter of several bytes, in two.
TEST_F(StartupTest, ALongReportIsShownWholeUnderOneCaption) {
  std::string georgian;
  // 700 three-byte letters give 2100 bytes of path text; the ASSERT below checks that this makes
  // the report longer than two blocks.
  for (int i = 0; i < 700; ++i) georgian += "\xE1\x83\x90";  // U+10D0, three bytes
  const EReadError failure("\"C:\\" + georgian + "\\vevivur.zip\"");
  EXPECT_EQ(Run([&] { throw failure; }), 217);
  const std::string report = FailureReport(std::make_exception_ptr(failure));
  ASSERT_GT(report.size(), 2 * ErrorTextWriter::kBlockSize);
  EXPECT_EQ(error_text_, "Error\n" + report);
}

}  // namespace
}  // namespace platform
