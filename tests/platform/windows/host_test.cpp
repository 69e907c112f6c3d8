// The process-level host services on the Windows API.
#include <gtest/gtest.h>

#include "platform/folders.h"
#include "platform/native.h"
#include "tests/platform/environment_guard.h"
#include "tests/platform/scratch_folder.h"
#include "tests/platform/windows/windows_test_support.h"

namespace platform {
namespace {

using testing::EnvironmentGuard;
using testing::ScratchFolder;
using Value = std::optional<std::string>;

// The variable is set in mixed case and found when asked for in all upper or all lower case. A
// name one letter short finds nothing, so only the whole name matches, whatever its case.
TEST(EnvironmentTest, NamesMatchWithoutRegardToCase) {
  EnvironmentGuard environment;
  environment.Set("Korvantel_Mixed_Case", "value");
  EXPECT_EQ(EnvironmentVariable("KORVANTEL_MIXED_CASE"), "value");
  EXPECT_EQ(EnvironmentVariable("korvantel_mixed_case"), "value");
  EXPECT_EQ(EnvironmentVariable("KORVANTEL_MIXED_CAS"), std::nullopt);
  EXPECT_EQ(EnvironmentVariable("NO_SUCH_VARIABLE_HERE"), std::nullopt);
}

// TempFolder uses TEMP unless it is empty or unset, then TMP, then the profile folder. A backslash
// is added only when the value lacks a final delimiter, and a trailing '/' counts as one. So
// "C:\\Temp" gives "C:\\Temp\\", while "C:/ends/in/slash/" stays as it is.
TEST(EnvironmentTest, TempFolderTakesTempThenTmpThenTheSystemsRule) {
  const struct {
    Value temp, tmp;
    const char* folder;
  } cases[] = {
      {"C:\\Temp", "D:\\Tmp", "C:\\Temp\\"},
      {"", "D:\\Tmp", "D:\\Tmp\\"},
      {std::nullopt, "D:\\Tmp\\", "D:\\Tmp\\"},
      {"C:/ends/in/slash/", std::nullopt, "C:/ends/in/slash/"},
      // GetTempPathW's: the user's profile folder, never the current drive's root.
      {"", "", "C:\\Users\\probe\\"},
      {std::nullopt, std::nullopt, "C:\\Users\\probe\\"},
  };
  for (const auto& c : cases) {
    EnvironmentGuard environment;
    environment.Set("TEMP", c.temp);
    environment.Set("TMP", c.tmp);
    // USERPROFILE is fixed so that the cases where both variables are empty or unset have a known
    // answer.
    environment.Set("USERPROFILE", "C:\\Users\\probe");
    EXPECT_EQ(TempFolder().Utf8(), c.folder)
        << c.temp.value_or("(none)") << " " << c.tmp.value_or("(none)");
  }
}

// For the share path, 15 counts two delimiters, "server" (6), a delimiter, "share" (5) and a
// delimiter. A lone leading delimiter gives 1, the current drive's root. A digit before the colon
// is not a drive, so "1:\\x" gives 0.
TEST(PathRootTest, KnowsDrivesSharesAndTheCurrentDrivesRoot) {
  const struct {
    const char* path;
    std::size_t root;
  } cases[] = {
      {"C:\\Users\\x", 3},
      {"c:/x", 3},
      {"C:\\", 3},
      {"C:", 2},
      {"C:relative", 2},
      {"\\\\server\\share\\x", 15},
      {"//server/share", 14},
      {"\\\\server", 8},
      {"\\korvantel42\\", 1},
      {"relative\\x", 0},
      {"", 0},
      {"1:\\x", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(PathRootLength(c.path), c.root) << c.path;
}

// SetUp saves the process's current folder and TearDown restores it, so the folder changes made in
// these tests do not carry into later tests.
class CurrentFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_GT(::GetCurrentDirectoryW(MAX_PATH, previous_), 0u); }
  void TearDown() override { ::SetCurrentDirectoryW(previous_); }
  ScratchFolder folder_;
  wchar_t previous_[MAX_PATH];
};

TEST_F(CurrentFolderTest, IsGivenInUtf8WhateverTheCodePageHolds) {
  // "José" is in the Windows-1252 code page, "中文" in none of the Western ones.
  for (const std::wstring& name : {std::wstring(L"Jos\u00e9"), std::wstring(L"\u4e2d\u6587")}) {
    const std::filesystem::path folder = folder_.Path() / name;
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    ASSERT_TRUE(::SetCurrentDirectoryW(folder.c_str()));
    const std::u8string utf8 = folder.u8string();
    // The expected value comes from std::filesystem's own UTF-8 form, which has no trailing
    // delimiter.
    EXPECT_EQ(CurrentFolder().Utf8(), std::string(utf8.begin(), utf8.end()));
  }
}

TEST_F(CurrentFolderTest, AtADriveRootItEndsWithTheDelimiter) {
  ASSERT_TRUE(::SetCurrentDirectoryW(L"C:\\"));
  EXPECT_EQ(CurrentFolder().Utf8(), "C:\\");
}

}  // namespace
}  // namespace platform
