// A stream that gathers what is written to another stream and hands it on in large pieces, so
// that many small records cost one call to the system instead of one each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/stream.h"

namespace platform {

class TBufferedWriteStream : public TStream {
 public:
  // `target` is written from its current position on.
  explicit TBufferedWriteStream(TStream& target, std::size_t capacity = kCopyBlockSize);
  // Hands on what is still gathered, so that a failure part way leaves the target as far as it
  // was written; a failure here has nobody to tell: Flush() is how to learn of one.
  ~TBufferedWriteStream() override;

  // Gathered; a full buffer, or a block as large as the buffer, goes to the target at once.
  // A failure of the target raises EWriteError "Stream write error", also for bytes gathered
  // by an earlier call, which are dropped then.
  std::size_t Write(const void* buffer, std::size_t count) override;
  // Hands on what is gathered.
  void Flush();

  // Reads, seeks and the size see what was written: the gathered bytes are handed on first,
  // except for a read at a place before them.
  std::size_t Read(void* buffer, std::size_t count) override;
  std::size_t ReadAt(std::int64_t position, void* buffer, std::size_t count) override;
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
  std::int64_t Size() override;

 private:
  TStream& target_;
  std::size_t capacity_;
  std::vector<std::uint8_t> gathered_;
  // Where the gathered bytes go. The target is put there before each use, since a read at a
  // given place may move it (some streams read so, and some systems).
  std::int64_t target_position_;
};

}  // namespace platform
