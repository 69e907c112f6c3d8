/*
 * Checks that a date encodes as a whole count of days from 30 December 1899, with the time of day
 * as the fraction, that decoding returns each part, and that impossible dates and times raise
 * EConvertError naming the values.
 */
#include "platform/datetime.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/exception.h"
#include "tests/failure_support.h"

namespace platform {
namespace {

using test_support::FailureOf;
using test_support::MessageOf;

TEST(DateTimeTest, EncodesDaysSinceDecember30th1899) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
  // Two days on: 30 December is 0, 31 December is 1 and 1 January is 2.
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
  EXPECT_EQ(EncodeDate(1980, 1, 1), 29221.0);
  EXPECT_EQ(EncodeDate(2000, 2, 29), 36585.0);
  // Noon is half a day, so the fraction is 0.5.
  EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
}

TEST(DateTimeTest, DecodeReversesEncodeAcrossTheCalendar) {
  for (int year : {1899, 1900, 1980, 2000, 2024, 2107}) {
    for (int month = 1; month <= 12; ++month) {
      // Day 28 exists in every month, and 23:59:58 sits just before midnight, where a slip in the
      // fraction would carry into the next day.
      const TDateTime value = EncodeDate(year, month, 28) + EncodeTime(23, 59, 58, 0);
      const CalendarDate date = DecodeDate(value);
      const TimeOfDay time = DecodeTime(value);
      EXPECT_EQ(date.year, year);
      EXPECT_EQ(date.month, month);
      EXPECT_EQ(date.day, 28);
      EXPECT_EQ(time.hour, 23);
      EXPECT_EQ(time.minute, 59);
      EXPECT_EQ(time.second, 58);
      EXPECT_EQ(time.millisecond, 0);
    }
  }
}

TEST(DateTimeTest, ImpossibleValuesRaiseConvertErrors) {
  const std::optional<EConvertError> failure =
      FailureOf<EConvertError>([] { EncodeDate(1980, 0, 0); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->ClassName(), "EConvertError");
  // The message repeats the values as given, without zero padding.
  EXPECT_EQ(failure->Message(), "1980-0-0 is not a valid date specification");
  // 2023 is not a leap year, so 29 February is refused.
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  EXPECT_EQ(MessageOf<EConvertError>([] { EncodeTime(24, 0, 0, 0); }),
            "24:0:0.0 is not a valid time specification");
}

}  // namespace
}  // namespace platform
