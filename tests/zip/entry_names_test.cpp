/*
 * Tests the name checks applied to archive member names. HasParentSegment finds a segment that
 * steps up a folder, taking both slash and backslash as separators. HasDeviceSegment finds a
 * segment that names a Windows device. IsUnsafeName is checked against the device cases, where it
 * must give the same answer as HasDeviceSegment. PrintTo makes the cases readable in test
 * listings.
 */
#include "zip/entry_names.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string_view>

namespace zip {
namespace {

struct NameCase {
  std::string_view name;
  // True when the check under test should catch the name.
  bool climbs;
};

// Shown by its name in test listings, bytes beyond ASCII in hexadecimal.
void PrintTo(const NameCase& c, std::ostream* out) {
  *out << '"';
  // Each char is read as an unsigned byte, so bytes 0x80 and above print as hex digits and not as
  // negative values.
  for (const char byte : c.name) {
    const auto code = static_cast<unsigned char>(byte);
    if (code < 0x80) {
      *out << byte;
    } else {
      *out << "\\x" << std::hex << std::uppercase << int{code} << std::dec;
    }
  }
  *out << '"';
}

class ParentSegmentTest : public testing::TestWithParam<NameCase> {};

TEST_P(ParentSegmentTest, FindsADoubleDotSegmentBetweenSeparatorsOrEnds) {
  EXPECT_EQ(HasParentSegment(GetParam().name), GetParam().climbs) << GetParam().name;
}

// Both separators count, mixed too, as do segments at the start or end of the name or after an
// empty segment; dotted names such as "..a", "a..", ".hidden/x" and "C:..x" do not.
INSTANTIATE_TEST_SUITE_P(Names, ParentSegmentTest,
                         testing::Values(NameCase{"..", true}, NameCase{"../x", true},
                                         NameCase{"..\\x", true}, NameCase{"a/../b", true},
                                         NameCase{"a\\..\\b", true}, NameCase{"a/..\\b", true},
                                         NameCase{"a/..", true}, NameCase{"a\\..", true},
                                         NameCase{"../", true}, NameCase{"a/b/../../..", true},
                                         NameCase{"/../x", true}, NameCase{"a//../x", true},
                                         // What Windows would trim to "..".
                                         NameCase{"...", true}, NameCase{".. /x", true},
                                         NameCase{"a/. ./b", true}, NameCase{"a\\.. .", true},
                                         // Dots that do not make a parent segment.
                                         NameCase{"x", false}, NameCase{".", false},
                                         NameCase{"./x", false}, NameCase{". /x", false},
                                         NameCase{"..a", false}, NameCase{"a..", false},
                                         NameCase{"a/..b/c", false}, NameCase{"a/b../c", false},
                                         NameCase{".hidden/x", false}, NameCase{"a/./b", false},
                                         NameCase{"", false}, NameCase{"C:..x", false}));

class DeviceSegmentTest : public testing::TestWithParam<NameCase> {};

// No device case holds a parent segment, so IsUnsafeName must agree with the device check on every
// one of them.
TEST_P(DeviceSegmentTest, FindsAWindowsDeviceNameInAnySegment) {
  EXPECT_EQ(HasDeviceSegment(GetParam().name), GetParam().climbs) << GetParam().name;
  EXPECT_EQ(IsUnsafeName(GetParam().name), GetParam().climbs) << GetParam().name;
}

// `climbs` here: names a device.
INSTANTIATE_TEST_SUITE_P(
    Names, DeviceSegmentTest,
    testing::Values(NameCase{"CON", true}, NameCase{"con", true}, NameCase{"Nul.txt", true},
                    NameCase{"prn.tar.gz", true}, NameCase{"a/AUX", true},
                    NameCase{"a\\COM1.log", true}, NameCase{"COM9", true}, NameCase{"lpt1", true},
                    NameCase{"LPT9.x", true}, NameCase{"CON.", true}, NameCase{"CON ", true},
                    NameCase{"con .txt", true}, NameCase{"NUL...", true}, NameCase{"CONIN$", true},
                    NameCase{"conout$.txt", true}, NameCase{"dir/file:CON", true},
                    NameCase{"CON/x.txt", true}, NameCase{"COM\xB9", true},
                    NameCase{"LPT\xB3.txt", true},
                    // Names that only look like one.
                    NameCase{"CONSOLE", false}, NameCase{"icon.txt", false},
                    NameCase{"COM10", false}, NameCase{"COM0", false}, NameCase{"LPT", false},
                    NameCase{" CON", false}, NameCase{"CON_", false}, NameCase{"a/nul2.txt", false},
                    NameCase{"AUXILIARY.dat", false}, NameCase{"", false},
                    NameCase{"x.CON", false}));

}  // namespace
}  // namespace zip
