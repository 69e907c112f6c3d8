/*
 * Builds the exact-count reads, writes and block copies of a byte stream on top of the Read,
 * Write, Seek and ReadAt that each stream supplies. Partial transfers loop until the count is met.
 */
#include "platform/stream.h"

#include <algorithm>
#include <memory>

#include "platform/exception.h"

namespace platform {

// The size is the end's offset. The position is put back afterwards, so callers see it unmoved.
std::int64_t TStream::Size() {
  const std::int64_t position = Position();
  const std::int64_t size = Seek(0, SeekOrigin::kEnd);
  SetPosition(position);
  return size;
}

std::size_t TStream::ReadAt(std::int64_t position, void* buffer, std::size_t count) {
  SetPosition(position);
  return Read(buffer, count);
}

void TStream::ReadBuffer(void* buffer, std::size_t count) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const std::size_t got = Read(bytes + done, count - done);
    if (got == 0) throw EReadError(kStreamReadError);
    done += got;
  }
}

void TStream::ReadBufferAt(std::int64_t position, void* buffer, std::size_t count) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  // Each step asks ReadAt at the start plus what is done, so no shared position is relied on
  // between steps.
  for (std::size_t done = 0; done < count;) {
    const std::size_t got =
        ReadAt(position + static_cast<std::int64_t>(done), bytes + done, count - done);
    if (got == 0) throw EReadError(kStreamReadError);
    done += got;
  }
}

void TStream::WriteBuffer(const void* buffer, std::size_t count) {
  if (Write(buffer, count) != count) throw EWriteError(kStreamWriteError);
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
  // A zero count rewinds the source first. An empty source then gives 0 below, without allocating.
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  const std::size_t block = static_cast<std::size_t>(
      std::min<std::int64_t>(count, static_cast<std::int64_t>(kCopyBlockSize)));
  if (block == 0) return 0;
  auto buffer = std::make_unique_for_overwrite<unsigned char[]>(block);
  std::int64_t left = count;
  while (left > 0) {
    // For 300000 bytes the steps are 131072, 131072 and 37856.
    const auto step = static_cast<std::size_t>(std::min<std::int64_t>(left, std::int64_t(block)));
    source.ReadBuffer(buffer.get(), step);
    WriteBuffer(buffer.get(), step);
    left -= static_cast<std::int64_t>(step);
  }
  return count;
}

}  // namespace platform
