#include <gtest/gtest.h>

#include <string>

#include "platform/native.h"

namespace platform {
namespace {

// Names that Windows takes for one file have one key; others do not.
TEST(FileNameKeyTest, OneKeyForTheNamesWindowsTakesForOneFile) {
  const struct {
    const char* a;
    const char* b;
    bool one_file;
  } cases[] = {
      {"notes.txt", "NOTES.TXT", true},
      {"\xC3\x84.txt", "\xC3\xA4.txt", true},                          // Ä, ä
      {"\xCE\xA3.txt", "\xCF\x83.txt", true},                          // Σ, σ
      {"\xD0\x96\xD1\x83\xD0\xBA", "\xD0\xB6\xD0\xA3\xD0\x9A", true},  // Жук, жУК
      {"notes.txt", "notes.txt.", true},
      {"notes.txt", "notes.txt ", true},
      {"notes.txt", "notes.txt. . ", true},
      {"notes.txt", "notes.tx", false},
      {"a.txt", ".a.txt", false},
      {"\xC3\x84.txt", "A.txt", false},
      {"notes", " notes", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileNameKey(c.a) == FileNameKey(c.b), c.one_file) << c.a << " | " << c.b;
  }
}

}  // namespace
}  // namespace platform
