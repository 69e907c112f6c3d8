/*
 * Tests how the platform reads its host on POSIX: which temp folder it picks from the environment,
 * variable lookup that ignores case, the current folder and the program's arguments. Each
 * environment test sets variables through an EnvironmentGuard held in the test's or loop
 * iteration's scope, so one case's settings belong to that scope alone.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/command_line.h"
#include "platform/folders.h"
#include "platform/native.h"
#include "tests/platform/environment_guard.h"

namespace platform {
namespace {

using testing::EnvironmentGuard;
using Value = std::optional<std::string>;

// Without TEMP and TMP the folder is one of the user's own, never a shared /tmp where another
// user could plant an installation.
TEST(TempFolderTest, TakesTempThenTmpThenTheUsersOwn) {
  // In each row, std::nullopt unsets a variable and "" sets it empty. An empty value is passed
  // over like an absent one: in row two, TEMP is "", so TMP gives "/t/tmp/". A slash is added
  // unless the value already ends in '/' or '\\', and HOME "/home/u/" is joined as given, giving
  // "/home/u//.cache/".
  const struct {
    Value temp, tmp, tmpdir, runtime, home;
    const char* folder;
  } cases[] = {
      {"/t/temp", "/t/tmp", "/t/dir", "/run/u", "/h", "/t/temp/"},
      {"", "/t/tmp", "/t/dir", "/run/u", "/h", "/t/tmp/"},
      {std::nullopt, "C:\\Temp", "/t/dir", "/run/u", "/h", "C:\\Temp/"},
      {"/ends/in/slash/", std::nullopt, std::nullopt, "/run/u", "/h", "/ends/in/slash/"},
      {"C:\\Temp\\", std::nullopt, std::nullopt, "/run/u", "/h", "C:\\Temp\\"},
      {"", "", "/t/dir", "/run/u", "/h", "/t/dir/"},
      {std::nullopt, std::nullopt, "", "/run/u", "/h", "/run/u/"},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt, "/h", "/h/.cache/"},
      {std::nullopt, std::nullopt, std::nullopt, "", "/home/u/", "/home/u//.cache/"},
  };
  for (const auto& c : cases) {
    EnvironmentGuard environment;
    // Lookup ignores case, so any spelling of TEMP or TMP already in the runner's environment
    // would otherwise match before the row's own values.
    for (const char* name : {"TEMP", "temp", "Temp", "TMP", "tmp", "Tmp"}) {
      environment.Set(name, std::nullopt);
    }
    environment.Set("TEMP", c.temp);
    environment.Set("TMP", c.tmp);
    environment.Set("TMPDIR", c.tmpdir);
    environment.Set("XDG_RUNTIME_DIR", c.runtime);
    environment.Set("HOME", c.home);
    // The streamed values name the failing row.
    EXPECT_EQ(TempFolder().Utf8(), c.folder)
        << c.temp.value_or("(none)") << " " << c.tmp.value_or("(none)");
  }
}

TEST(TempFolderTest, VariableNamesMatchWithoutRegardToCase) {
  EnvironmentGuard environment;
  environment.Set("TEMP", std::nullopt);
  environment.Set("TMP", std::nullopt);
  environment.Set("tEmP", "/lower/case");
  EXPECT_EQ(TempFolder().Utf8(), "/lower/case/");
  EXPECT_EQ(EnvironmentVariable("TEMP"), "/lower/case");
  // An absent variable gives std::nullopt, not an empty string.
  EXPECT_EQ(EnvironmentVariable("NO_SUCH_VARIABLE_HERE"), std::nullopt);
}

TEST(HostTest, CurrentFolderIsTheWorkingDirectory) {
  char buffer[4096];
  ASSERT_NE(::getcwd(buffer, sizeof buffer), nullptr);
  EXPECT_EQ(CurrentFolder().Utf8(), buffer);
}

TEST(HostTest, ArgumentsAreThoseTheProgramWasStartedWith) {
  std::string program = "launcher", first = "first argument", second = "second";
  char* argv[] = {program.data(), first.data(), second.data()};
  // ArgumentAt(3) is one past the last of the three arguments, and it gives an empty string.
  InitializeHost(3, argv);
  EXPECT_EQ(ArgumentAt(0), "launcher");
  EXPECT_EQ(ArgumentAt(1), "first argument");
  EXPECT_EQ(ArgumentAt(2), "second");
  EXPECT_EQ(ArgumentAt(3), "");
}

}  // namespace
}  // namespace platform
