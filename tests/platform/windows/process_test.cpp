// TProcess on CreateProcessA, with a program built beside the tests.
#include "platform/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/exception.h"
#include "platform/native.h"
#include "tests/failure_support.h"
#include "tests/platform/environment_guard.h"
#include "tests/platform/process_start_checks.h"
#include "tests/platform/scratch_folder.h"
#include "tests/platform/windows/windows_test_support.h"

namespace platform {
namespace {

using test_support::MessageOf;
using testing::EnvironmentGuard;
using testing::ProgramBeside;
using testing::ReadTextFile;
using testing::ScratchFolder;
namespace fs = std::filesystem;

// Every test runs with its current folder set to "work" inside the scratch folder. The record file
// lies outside it. PLATFORM_TEST_RECORD points the started program at that file, and TearDown puts
// the old current folder back.
class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(folder_.Path() / "work");
    environment_.Set("PLATFORM_TEST_RECORD", Record().string());
    environment_.Set("PLATFORM_TEST_PAUSE", "300");
    previous_folder_ = fs::current_path();
    fs::current_path(folder_.Path() / "work");
  }
  void TearDown() override { fs::current_path(previous_folder_); }

  fs::path Record() const { return folder_.Path() / "record.txt"; }
  // The path is quoted so that a folder with spaces in its name stays one token of the command
  // line.
  static std::string Recorder() { return "\"" + ProgramBeside("argument_recorder.exe") + "\""; }

  ScratchFolder folder_;
  EnvironmentGuard environment_;
  fs::path previous_folder_;
};

TEST_F(ProcessTest, RunsTheCommandLineInTheLaunchersFolderAndWaitsForItsEnd) {
  TProcess process;
  process.Executable = Recorder();
  process.Parameters = {"two words", "plain", ""};
  process.SetOptions({ProcessOption::kWaitOnExit});
  process.Launch();
  // The program's own exit code (7) raises nothing.
  EXPECT_EQ(ReadTextFile(Record()), process.CommandLine() + "\ntwo words\nplain\n\n" +
                                        (folder_.Path() / "work").string() + "\n");
  // "two words" is quoted and "plain" stays bare. The empty parameter leaves only a trailing
  // space.
  EXPECT_EQ(process.CommandLine(), Recorder() + " \"two words\" plain ");
}

TEST_F(ProcessTest, WithoutWaitOnExitLaunchReturnsAtOnce) {
  TProcess process;
  process.Executable = Recorder();
  process.Launch();
  // This is checked straight after Launch, before polling. The loop then waits up to 200 × 50 ms,
  // about 10 s, for the record to appear.
  EXPECT_FALSE(fs::exists(Record()));
  for (int i = 0; i < 200 && !fs::exists(Record()); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(ReadTextFile(Record()),
            Recorder() + "\n\n\n\n" + (folder_.Path() / "work").string() + "\n");
}

TEST_F(ProcessTest, AProgramThatCannotStartRaisesWithTheCommandLineAndTheSystemsCode) {
  TProcess process;
  process.Executable = "\"" + (folder_ / "missing.exe").Utf8() + "\"";
  process.Parameters = {"an argument"};
  process.SetOptions({ProcessOption::kWaitOnExit});
  // The system's own words follow on a line of their own.
  const std::string first = "Failed to execute " + process.CommandLine() + " : 2";
  const std::string message = MessageOf<EProcess>([&] { process.Launch(); });
  // The cut at first.size() + 2 takes in the "\r\n" that ends the first line. Here 2 is
  // ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(message.substr(0, first.size() + 2), first + "\r\n") << message;
  EXPECT_EQ(message.substr(first.size() + 2), StartRefusalText(ERROR_FILE_NOT_FOUND)) << message;
  // This guards the comparison above, which an empty refusal text would pass trivially.
  EXPECT_FALSE(StartRefusalText(ERROR_FILE_NOT_FOUND).empty());
}

// Refusals wine never gives: the system's words, then what the user can do about them.
TEST(StartRefusalTextTest, PolicyAndAntivirusBlocksSayWhatToDo) {
  const struct {
    DWORD error;
    const char* hint;
  } cases[] = {
      {ERROR_ACCESS_DISABLED_BY_POLICY, "ask its administrator to allow this one"},
      {225, "allow it in that program"},  // ERROR_VIRUS_INFECTED
      {226, "allow it in that program"},  // ERROR_VIRUS_DELETED
  };
  for (const auto& c : cases) {
    const std::string text = StartRefusalText(c.error);
    EXPECT_NE(text.find(c.hint), std::string::npos) << c.error << ": " << text;
  }
  // The plain refusal text has no line break, so no second line is added.
  EXPECT_EQ(StartRefusalText(ERROR_FILE_NOT_FOUND).find("\r\n"), std::string::npos);
}

TEST_F(ProcessTest, OnStartedLearnsTheProgramBeforeItRunsAndCanStopIt) {
  // This overrides the pause of 300 set in SetUp, for this test only.
  environment_.Set("PLATFORM_TEST_PAUSE", "0");
  TProcess process;
  process.Executable = Recorder();
  process.SetOptions({ProcessOption::kWaitOnExit});
  testing::CheckOnStartedLearnsTheProgramBeforeItRunsAndCanStopIt(process, Record());
}

}  // namespace
}  // namespace platform
