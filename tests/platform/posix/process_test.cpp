#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <thread>

#include "platform/exception.h"
#include "tests/failure_support.h"
#include "tests/platform/environment_guard.h"
#include "tests/platform/process_start_checks.h"
#include "tests/platform/scratch_folder.h"

namespace platform {
namespace {

using test_support::FailureOf;
using testing::ReadTextFile;
using testing::ScratchFolder;
using testing::WriteTextFile;
namespace fs = std::filesystem;

// Records its arguments, working folder and one variable, after a pause that a launcher
// which does not wait would not sit out.
constexpr char kRecorder[] =
    "#!/bin/sh\n"
    "sleep \"$PLATFORM_TEST_PAUSE\"\n"
    "{ echo \"$#\"; for a in \"$@\"; do echo \"[$a]\"; done; pwd; } > \"$PLATFORM_TEST_OUT.part\"\n"
    "mv \"$PLATFORM_TEST_OUT.part\" \"$PLATFORM_TEST_OUT\"\n";

// SIGPIPE's handling as it was, back when the test ends; the test may change it.
class PipeSignalGuard {
 public:
  PipeSignalGuard() { ::sigaction(SIGPIPE, nullptr, &saved_); }
  PipeSignalGuard(const PipeSignalGuard&) = delete;
  PipeSignalGuard& operator=(const PipeSignalGuard&) = delete;
  ~PipeSignalGuard() { ::sigaction(SIGPIPE, &saved_, nullptr); }

 private:
  struct sigaction saved_ {};
};

// The host as the launcher's start prepares it, from SIGPIPE's default: what earlier tests did
// to the signal proves nothing.
void PrepareHostAsTheLauncher() {
  std::signal(SIGPIPE, SIG_DFL);
  std::string program = "launcher";
  char* argv[] = {program.data()};
  InitializeHost(1, argv);
}

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder_.Path() / "my tools");
    fs::create_directories(folder_.Path() / "work");
    WriteTextFile(folder_.Path() / "my tools" / "Recorder.sh", kRecorder);
    fs::permissions(folder_.Path() / "my tools" / "Recorder.sh",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    environment_.Set("PLATFORM_TEST_OUT", Record().string());
    environment_.Set("PLATFORM_TEST_PAUSE", "0.3");
    previous_folder_ = fs::current_path();
    fs::current_path(folder_.Path() / "work");
  }
  void TearDown() override { fs::current_path(previous_folder_); }

  fs::path Record() const { return folder_.Path() / "record.txt"; }

  ScratchFolder folder_;
  testing::EnvironmentGuard environment_;
  fs::path previous_folder_;
};

TEST_F(ProcessTest, RunsTheProgramWithItsArgumentsAndWaitsForItsEnd) {
  TProcess process;
  // As the launcher names its application: quoted, and in the case of its own choosing.
  process.Executable = "\"" + (folder_ / "my tools\\recorder.SH").Utf8() + "\"";
  process.Parameters = {"two words", "plain", ""};
  process.SetOptions({ProcessOption::kWaitOnExit});
  process.Launch();
  EXPECT_EQ(ReadTextFile(Record()),
            "2\n[two words]\n[plain]\n" + (folder_.Path() / "work").string() + "\n");
  const fs::perms granted = fs::status(folder_.Path() / "my tools" / "Recorder.sh").permissions();
  EXPECT_EQ(granted & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec),
            fs::perms::owner_exec | fs::perms::group_exec);
}

TEST_F(ProcessTest, WithoutWaitOnExitLaunchReturnsAtOnce) {
  environment_.Set("PLATFORM_TEST_PAUSE", "1");
  TProcess process;
  process.Executable = (folder_ / "my tools/Recorder.sh").Utf8();
  process.Launch();
  EXPECT_FALSE(fs::exists(Record()));
  for (int i = 0; i < 200 && !fs::exists(Record()); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(ReadTextFile(Record()), "0\n" + (folder_.Path() / "work").string() + "\n");
}

TEST_F(ProcessTest, AProgramThatCannotStartRaisesWithTheCommandLineAndTheCode) {
  TProcess process;
  process.Executable = (folder_ / "missing.exe").Utf8();
  process.Parameters = {"an argument"};
  process.SetOptions({ProcessOption::kWaitOnExit});
  const std::optional<EProcess> failure = FailureOf<EProcess>([&] { process.Launch(); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->ClassName(), "EProcess");
  EXPECT_EQ(
      failure->Message(),
      "Failed to execute " + (folder_ / "missing.exe").Utf8() +
          " \"an argument\" : 2\r\nNo such file or directory");  // ENOENT, in the system's words
}

TEST_F(ProcessTest, ABareNameIsSearchedForOnThePath) {
  TProcess process;
  process.Executable = "sh";
  process.Parameters = {"-c", "echo found > $PLATFORM_TEST_OUT"};
  process.SetOptions({ProcessOption::kWaitOnExit});
  process.Launch();
  EXPECT_EQ(ReadTextFile(Record()), "found\n");
}

TEST_F(ProcessTest, OnStartedLearnsTheProgramBeforeItRunsAndCanStopIt) {
  environment_.Set("PLATFORM_TEST_PAUSE", "0");
  TProcess process;
  process.Executable = (folder_ / "my tools/Recorder.sh").Utf8();
  process.SetOptions({ProcessOption::kWaitOnExit});
  testing::CheckOnStartedLearnsTheProgramBeforeItRunsAndCanStopIt(process, Record());
}

TEST(HostTest, AfterInitializeHostAWriteToAPipeWithoutReaderFailsWithEpipe) {
  const PipeSignalGuard guard;
  PrepareHostAsTheLauncher();
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  const char byte = 1;
  // Were SIGPIPE still fatal, the test program would end here.
  const ssize_t put = ::write(ends[1], &byte, 1);
  const int error = errno;
  ::close(ends[1]);
  EXPECT_EQ(put, -1);
  EXPECT_EQ(error, EPIPE);
}

// The launcher's own handling of SIGPIPE is no business of the program it starts.
TEST_F(ProcessTest, TheProgramStartsWithSigpipeAtItsDefault) {
  const PipeSignalGuard guard;
  PrepareHostAsTheLauncher();
  TProcess process;
  process.Executable = "sh";
  process.Parameters = {"-c", "exec grep SigIgn /proc/self/status > $PLATFORM_TEST_OUT"};
  process.SetOptions({ProcessOption::kWaitOnExit});
  process.Launch();
  const std::string line = ReadTextFile(Record());  // "SigIgn:\t<hexadecimal mask>"
  ASSERT_NE(line.find(':'), std::string::npos) << line;
  const unsigned long long ignored = std::stoull(line.substr(line.find(':') + 1), nullptr, 16);
  EXPECT_EQ(ignored & (1ULL << (SIGPIPE - 1)), 0U) << line;
}

// The program dies at its gate, before the launcher releases it: it never ran, so the launch
// fails as for a program that cannot start, and the dead child is reaped, not left a zombie.
TEST_F(ProcessTest, AProgramKilledBeforeItIsReleasedFailsToStartAndIsReaped) {
  const PipeSignalGuard guard;
  PrepareHostAsTheLauncher();
  struct Case {
    const char* name;
    // Whether the kill waits until the child is gone, so that the release meets a gate without
    // reader; else the child may still be ending when the launcher releases it.
    bool wait_till_gone;
    int tries;
  };
  // The second case's timing is the system's: several tries make the late death likely.
  for (const Case& death : {Case{"killed and gone", true, 1}, Case{"killed, ending", false, 20}}) {
    for (int attempt = 0; attempt < death.tries; ++attempt) {
      SCOPED_TRACE(death.name);
      TProcess process;
      process.Executable = (folder_ / "my tools/Recorder.sh").Utf8();
      std::optional<pid_t> child;
      process.OnStarted = [&](const ProcessIdentity& identity) {
        child = static_cast<pid_t>(identity.id);
        ASSERT_EQ(::kill(*child, SIGKILL), 0);
        if (death.wait_till_gone) {
          siginfo_t info{};
          ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(*child), &info, WEXITED | WNOWAIT), 0);
        }
      };
      const std::optional<EProcess> failure = FailureOf<EProcess>([&] { process.Launch(); });
      ASSERT_TRUE(child);
      ASSERT_TRUE(failure);
      EXPECT_EQ(failure->Message(), "Failed to execute " + process.CommandLine() + " : " +
                                        std::to_string(EPIPE) + "\r\n" + std::strerror(EPIPE));
      // Reaped already: no such child is left to wait for.
      siginfo_t info{};
      const int waited = ::waitid(P_PID, static_cast<id_t>(*child), &info, WEXITED | WNOHANG);
      const int error = errno;
      EXPECT_EQ(waited, -1);
      EXPECT_EQ(error, ECHILD);
    }
  }
  EXPECT_FALSE(fs::exists(Record()));
}

}  // namespace
}  // namespace platform
