/*
 * Checks how SplitCommandLine breaks a line into arguments, how TProcess joins its executable and
 * parameters into one line, and that splitting gives back what joining quoted. It also checks that
 * kRunSuspended drops kWaitOnExit when both are set, and that Launch with no executable raises
 * EProcess with a fixed message.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/exception.h"
#include "platform/process.h"
#include "tests/failure_support.h"

namespace platform {
namespace {

using test_support::FailureOf;
using Arguments = std::vector<std::string>;

// Tab, newline and \001 separate just as a space does. A double quote toggles quoting and is not
// kept, so a"b c"d gives "ab cd". A quote left open runs to the end of the line.
TEST(SplitCommandLineTest, FollowsTheHostsQuotingRule) {
  const struct {
    const char* line;
    Arguments arguments;
  } cases[] = {
      {"", {}},
      {" \t ", {}},
      {"a b", {"a", "b"}},
      {"a\tb\nc\001d", {"a", "b", "c", "d"}},
      {"  lead  and  trail  ", {"lead", "and", "trail"}},
      {"\"a b\" c", {"a b", "c"}},
      {"a\"b c\"d", {"ab cd"}},
      {"a\"\"b", {"ab"}},            // a pair is dropped and does not toggle
      {"\"a \"\"b c\"", {"a b c"}},  // also inside quotes
      {"x \"\" y", {"x", "", "y"}},  // an empty argument of its own
      {"\"open ended", {"open ended"}},
      {"\"C:\\Temp\\\\korvantel42\\korvantel.exe\" ", {"C:\\Temp\\\\korvantel42\\korvantel.exe"}},
      {"caf\xC3\xA9 \xA0x", {"caf\xC3\xA9", "\xA0x"}},  // codes above 127 never separate
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.arguments) << c.line;
}

TEST(ProcessCommandLineTest, QuotesTextsWithASpaceAndNoDoubleQuote) {
  const struct {
    const char* executable;
    Arguments parameters;
    const char* command_line;
  } cases[] = {
      {"prog", {}, "prog"},
      {"my prog", {}, "\"my prog\""},
      {"\"C:\\a b\\korvantel.exe\"", {""}, "\"C:\\a b\\korvantel.exe\" "},
      {"p", {"a b"}, "p \"a b\""},
      {"p", {"say \"hi there\""}, "p say \"hi there\""},
      {"p", {"x", "", "y z"}, "p x  \"y z\""},
      {"p", {"tab\there"}, "p tab\there"},  // only a space asks for quotes
  };
  // An executable already in quotes is left as it stands. An empty parameter adds only its
  // separating space, so "x", "" and "y z" leave two spaces before the quoted "y z".
  for (const auto& c : cases) {
    TProcess process;
    process.Executable = c.executable;
    process.Parameters = c.parameters;
    EXPECT_EQ(process.CommandLine(), c.command_line);
  }
}

TEST(ProcessCommandLineTest, SplittingGivesBackWhatWasQuoted) {
  TProcess process;
  process.Executable = "\"/opt/my app/run\"";
  process.Parameters = {"one", "two words", ""};
  // The empty last parameter is written as nothing, so splitting cannot give it back; only three
  // arguments return.
  EXPECT_EQ(SplitCommandLine(process.CommandLine()),
            (Arguments{"/opt/my app/run", "one", "two words"}));
}

TEST(ProcessOptionsTest, WaitOnExitDoesNotSurviveBesideRunSuspended) {
  TProcess process;
  EXPECT_TRUE(process.Options().empty());
  process.SetOptions({ProcessOption::kWaitOnExit});
  EXPECT_EQ(process.Options(), std::set{ProcessOption::kWaitOnExit});
  process.SetOptions({ProcessOption::kWaitOnExit, ProcessOption::kRunSuspended});
  // kRunSuspended keeps its place and kWaitOnExit is dropped; either flag set alone stays.
  EXPECT_EQ(process.Options(), std::set{ProcessOption::kRunSuspended});
}

TEST(ProcessLaunchTest, RefusesAnEmptyExecutable) {
  TProcess process;
  process.Parameters = {"argument"};
  const std::optional<EProcess> failure =
      FailureOf<EProcess>([&] { process.Launch(); }, "launched nothing");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->ClassName(), "EProcess");
  // ClassName and the message are both fixed, so callers can tell this failure from any other
  // EProcess.
  EXPECT_STREQ(failure->what(), "Cannot execute empty command-line");
}

}  // namespace
}  // namespace platform
