/*
 * Tests TMemoryStream: short reads raise EReadError, CopyFrom with count 0 copies the whole source
 * from its start, a positive count starts at the current position, and writes past the end grow
 * the stream.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <optional>
#include <vector>

#include "platform/exception.h"
#include "platform/memory_stream.h"
#include "tests/failure_support.h"

namespace platform {
namespace {

using test_support::FailureOf;

// Each byte's value is its offset modulo 256, so tests can check positions by content.
std::vector<std::uint8_t> Counting(std::size_t n) {
  std::vector<std::uint8_t> data(n);
  std::iota(data.begin(), data.end(), std::uint8_t{0});
  return data;
}

TEST(StreamTest, ReadBufferFailsWhenFewerBytesArrive) {
  TMemoryStream stream(Counting(10));
  std::uint8_t buffer[16];
  stream.ReadBuffer(buffer, 4);
  EXPECT_EQ(buffer[3], 3);
  const std::optional<EReadError> failure =
      FailureOf<EReadError>([&] { stream.ReadBuffer(buffer, 7); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->ClassName(), "EReadError");
  EXPECT_STREQ(failure->what(), "Stream read error");
  EXPECT_NE(failure->Address(), 0u);
}

TEST(StreamTest, ReadBufferAtReadsExactlyThereOrFails) {
  TMemoryStream stream(Counting(10));
  std::uint8_t buffer[4];
  stream.ReadBufferAt(6, buffer, 4);
  EXPECT_EQ(buffer[0], 6);
  EXPECT_EQ(buffer[3], 9);
  // Offsets 7 through 10 run one byte past the end of the ten bytes.
  EXPECT_THROW(stream.ReadBufferAt(7, buffer, 4), EReadError);
}

TEST(StreamTest, CopyFromZeroCopiesTheWholeSourceFromItsStart) {
  TMemoryStream source(Counting(300'000));
  source.SetPosition(1234);
  TMemoryStream sink;
  EXPECT_EQ(sink.CopyFrom(source, 0), 300'000);
  EXPECT_TRUE(std::ranges::equal(sink.Bytes(), source.Bytes()));
}

TEST(StreamTest, CopyFromCountStartsAtTheCurrentPosition) {
  TMemoryStream source(Counting(100));
  source.SetPosition(90);
  TMemoryStream sink;
  sink.CopyFrom(source, 5);
  EXPECT_EQ(sink.Size(), 5);
  EXPECT_EQ(sink.Bytes()[0], 90);
  // The first copy leaves the source at 95 with 5 bytes left, so a count of 6 fails.
  EXPECT_THROW(sink.CopyFrom(source, 6), EReadError);
}

TEST(StreamTest, MemoryStreamSeeksAndGrows) {
  TMemoryStream stream;
  stream.WriteBuffer("abc", 3);
  EXPECT_EQ(stream.Seek(0, SeekOrigin::kEnd), 3);
  stream.SetPosition(1);
  // Three bytes written at position 1 overwrite "bc" and append one, so the size goes from 3 to 4.
  stream.WriteBuffer("XYZ", 3);
  EXPECT_EQ(stream.Size(), 4);
  EXPECT_EQ(std::string(stream.Bytes().begin(), stream.Bytes().end()), "aXYZ");
}

}  // namespace
}  // namespace platform
