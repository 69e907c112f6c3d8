#include "packaging/file_version.h"

#include <gtest/gtest.h>

#include <string>

#include "packaging/packaging_error.h"
#include "tests/failure_support.h"

namespace packaging {
namespace {

TEST(FileVersionTest, FourNumbersOfSixteenBits) {
  EXPECT_EQ(ParseFileVersion("1.2.3.4"), (FileVersion{1, 2, 3, 4}));
  EXPECT_EQ(ParseFileVersion("0.0.0.0"), (FileVersion{0, 0, 0, 0}));
  // 65535 is the largest value each part takes; the refused "1.2.3.65536" is one above it.
  EXPECT_EQ(ParseFileVersion("65535.65535.65535.65535"), (FileVersion{65535, 65535, 65535, 65535}));
  // "020" is read as twenty rather than refused, and is written back as "20".
  EXPECT_EQ(FileVersionText(ParseFileVersion("10.020.3.4")), "10.20.3.4");
}

TEST(FileVersionTest, AnythingElseIsRefusedByName) {
  for (const char* text :
       {"", "1", "1.2.3", "1.2.3.4.5", "1.2.3.", ".1.2.3", "1..2.3", "1.2.3.65536", "1.2.3.-4",
        "1.2.3.+4", "1.2.3. 4", "1.2.3.4 ", "1.2.3.4a", "1,2,3,4", "v1.2.3.4"}) {
    EXPECT_EQ(test_support::MessageOf<EPackagingError>([text] { ParseFileVersion(text); }, text),
              "The version \"" + std::string(text) +
                  "\" cannot be built into the launcher: a version is four numbers from 0 to "
                  "65535 joined by dots, as 1.2.3.4");
  }
}

}  // namespace
}  // namespace packaging
