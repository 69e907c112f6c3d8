#include "platform/buffered_write_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/exception.h"
#include "platform/memory_stream.h"
#include "tests/failure_support.h"

namespace platform {
namespace {

using test_support::FailureOf;

// Logs every write it takes; full after `capacity` bytes.
class Target : public TMemoryStream {
 public:
  explicit Target(std::size_t capacity = 1 << 20) : capacity_(capacity) {}

  std::size_t Write(const void* buffer, std::size_t count) override {
    writes.push_back(count);
    const auto held = static_cast<std::size_t>(Size());
    return TMemoryStream::Write(buffer, std::min(count, capacity_ - std::min(capacity_, held)));
  }
  std::string Text() const { return {Bytes().begin(), Bytes().end()}; }

  std::vector<std::size_t> writes;

 private:
  std::size_t capacity_;
};

constexpr std::size_t kCapacity = 16;

TEST(BufferedWriteStreamTest, GathersSmallWritesAndPassesLargeOnesStraightThrough) {
  Target target;
  {
    TBufferedWriteStream stream(target, kCapacity);
    for (const char* piece : {"PK", "0304", "name"}) stream.WriteBuffer(piece, std::strlen(piece));
    EXPECT_TRUE(target.writes.empty());
    EXPECT_EQ(stream.Position(), 10);
    // What no longer fits goes first; a block as large as the buffer goes as it stands.
    const std::string block(kCapacity, 'x');
    stream.WriteBuffer(block.data(), block.size());
    EXPECT_EQ(target.writes, (std::vector<std::size_t>{10, kCapacity}));
    stream.WriteBuffer("end", 3);
    EXPECT_EQ(stream.Position(), 29);
  }  // the rest is handed on when the stream goes
  EXPECT_EQ(target.writes, (std::vector<std::size_t>{10, kCapacity, 3}));
  EXPECT_EQ(target.Text(), "PK0304name" + std::string(kCapacity, 'x') + "end");
}

TEST(BufferedWriteStreamTest, ReadsSeeWhatWasWritten) {
  Target target;
  TBufferedWriteStream stream(target, kCapacity);
  stream.WriteBuffer("0123456789", 10);
  stream.Flush();
  stream.WriteBuffer("abcd", 4);
  char bytes[4] = {};
  // Before what is gathered: read as the target holds it, nothing handed on.
  EXPECT_EQ(stream.ReadAt(2, bytes, 4), 4u);
  EXPECT_EQ(std::string(bytes, 4), "2345");
  EXPECT_EQ(target.writes.size(), 1u);
  // Reaching into it: handed on first.
  EXPECT_EQ(stream.ReadAt(8, bytes, 4), 4u);
  EXPECT_EQ(std::string(bytes, 4), "89ab");
  EXPECT_EQ(stream.Size(), 14);
  stream.SetPosition(12);
  stream.ReadBuffer(bytes, 2);
  EXPECT_EQ(std::string(bytes, 2), "cd");
}

TEST(BufferedWriteStreamTest, ATargetThatTakesLessFailsWithStreamWriteError) {
  Target target(12);
  TBufferedWriteStream stream(target, kCapacity);
  stream.WriteBuffer("0123456789", 10);
  stream.WriteBuffer("abcdef", 6);  // gathered: the failure shows when they are handed on
  const std::optional<EWriteError> failure = FailureOf<EWriteError>([&] { stream.Flush(); });
  ASSERT_TRUE(failure);
  EXPECT_STREQ(failure->what(), "Stream write error");
  // The bytes that failed are dropped, not handed on again.
  EXPECT_NO_THROW(stream.Flush());
  EXPECT_EQ(target.writes.size(), 1u);
}

}  // namespace
}  // namespace platform
