/*
 * Tests packing a TDateTime into the two 16-bit words of the DOS date and time format, and
 * unpacking them again. Packing clamps to the range 1980-01-01 through 2107-12-31 23:59:58, and
 * seconds keep a two-second step. Unpacking words whose fields are out of range raises
 * EConvertError, with a message that spells the fields out and checks the date before the time.
 */
#include "zip/dos_datetime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/datetime.h"
#include "platform/exception.h"
#include "tests/failure_support.h"

namespace zip {
namespace {

using platform::EncodeDate;
using platform::EncodeTime;
using platform::TDateTime;
using test_support::FailureOf;

struct PackCase {
  const char* name;
  TDateTime value;
  std::uint16_t date;
  std::uint16_t time;
  TDateTime unpacked;  // what the two words give back
};

// Adds the time of day to the day count, both built by the platform encoders.
TDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
             int millisecond = 0) {
  return EncodeDate(year, month, day) + EncodeTime(hour, minute, second, millisecond);
}

class PackDosDateTimeTest : public testing::TestWithParam<PackCase> {};

TEST_P(PackDosDateTimeTest, PacksAndUnpacks) {
  const PackCase& c = GetParam();
  const DosDateTime packed = PackDosDateTime(c.value);
  EXPECT_EQ(packed.date, c.date);
  EXPECT_EQ(packed.time, c.time);
  // Compared with the expected unpacked value rather than the input, because packing drops
  // milliseconds and odd seconds.
  EXPECT_DOUBLE_EQ(UnpackDosDateTime(packed.date, packed.time), c.unpacked);
}

// Worked example for Ordinary: the date is (2015-1980)<<9 | 7<<5 | 11 = 0x4600+0xE0+0x0B = 0x46EB.
// The time is 13<<11 | 45<<5 | 31/2 = 0x6800+0x5A0+0xF = 0x6DAF, and the halved second is why 31
// comes back as 30.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackDosDateTimeTest,
    testing::Values(
        // Milliseconds and the odd second are dropped.
        PackCase{"Ordinary", At(2015, 7, 11, 13, 45, 31, 600), 0x46EB, 0x6DAF,
                 At(2015, 7, 11, 13, 45, 30)},
        PackCase{"LastSecondOfDay", At(2015, 7, 11, 23, 59, 59), 0x46EB, 0xBF7D,
                 At(2015, 7, 11, 23, 59, 58)},
        PackCase{"FirstMoment", At(1980, 1, 1), 0x0021, 0x0000, At(1980, 1, 1)},
        PackCase{"LastMoment", At(2107, 12, 31, 23, 59, 58), 0xFF9F, 0xBF7D,
                 At(2107, 12, 31, 23, 59, 58)},
        PackCase{"LeapDay", At(2000, 2, 29, 12, 0, 2), 0x285D, 0x6001, At(2000, 2, 29, 12, 0, 2)},
        // A date never set is 1899-12-30: clamped, not wrapped to 2027-12-30.
        PackCase{"Zero", 0.0, 0x0021, 0x0000, At(1980, 1, 1)},
        PackCase{"Before1980", At(1979, 12, 31, 23, 59, 59), 0x0021, 0x0000, At(1980, 1, 1)},
        PackCase{"Negative", -1000.25, 0x0021, 0x0000, At(1980, 1, 1)},
        PackCase{"LastSecondOf2107", At(2107, 12, 31, 23, 59, 59, 999), 0xFF9F, 0xBF7D,
                 At(2107, 12, 31, 23, 59, 58)},
        PackCase{"After2107", At(2108, 1, 1), 0xFF9F, 0xBF7D, At(2107, 12, 31, 23, 59, 58)},
        PackCase{"FarFuture", At(9999, 12, 31, 23, 59, 59), 0xFF9F, 0xBF7D,
                 At(2107, 12, 31, 23, 59, 58)}),
    [](const testing::TestParamInfo<PackCase>& test) { return std::string(test.param.name); });

struct UnpackErrorCase {
  const char* name;
  std::uint16_t date;
  std::uint16_t time;
  // Expected exception text, with fields unpadded, as year-month-day or
  // hour:minute:second.millisecond.
  const char* message;
};

class UnpackDosDateTimeErrorTest : public testing::TestWithParam<UnpackErrorCase> {};

TEST_P(UnpackDosDateTimeErrorTest, RaisesConvertError) {
  const UnpackErrorCase& c = GetParam();
  const std::optional<platform::EConvertError> failure =
      FailureOf<platform::EConvertError>([&] { UnpackDosDateTime(c.date, c.time); }, "no failure");
  // ASSERT ends the case here when nothing was raised, so the lines below never read an empty
  // optional.
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->ClassName(), "EConvertError");
  EXPECT_EQ(failure->Message(), c.message);
}

// Fields follow the same bit layout. Date 0x005E gives month 0x5E>>5 = 2 and day 0x5E&0x1F = 30.
// Time 0x0780 gives minute 0x780>>5 = 60, and 0xC000 gives hour 24. A zero date word is year 1980
// with month 0 and day 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnpackDosDateTimeErrorTest,
    testing::Values(
        UnpackErrorCase{"DateZero", 0x0000, 0x0000, "1980-0-0 is not a valid date specification"},
        UnpackErrorCase{"Hour24", 0x0021, 0xC000, "24:0:0.0 is not a valid time specification"},
        // The date is checked first.
        UnpackErrorCase{"DateBeforeTime", 0x0000, 0xC000,
                        "1980-0-0 is not a valid date specification"},
        UnpackErrorCase{"February30", 0x005E, 0x0000,
                        "1980-2-30 is not a valid date specification"},
        UnpackErrorCase{"Month13", 0x01A1, 0x0000, "1980-13-1 is not a valid date specification"},
        UnpackErrorCase{"Minute60", 0x0021, 0x0780, "0:60:0.0 is not a valid time specification"},
        UnpackErrorCase{"Second60", 0x0021, 0x001E, "0:0:60.0 is not a valid time specification"}),
    [](const testing::TestParamInfo<UnpackErrorCase>& test) {
      return std::string(test.param.name);
    });

}  // namespace
}  // namespace zip
