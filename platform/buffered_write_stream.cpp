/*
 * Implements a write buffer over another stream. Write appends to gathered_, and Flush hands those
 * bytes on at target_position_, which is set on the target before every use and advanced by what
 * was written. Reads, seeks and Size flush first, so the target holds everything written, and the
 * destructor flushes what remains.
 */
#include "platform/buffered_write_stream.h"

#include "platform/exception.h"

namespace platform {

TBufferedWriteStream::TBufferedWriteStream(TStream& target, std::size_t capacity)
    : target_(target), capacity_(capacity), target_position_(target.Position()) {
  gathered_.reserve(capacity_);
}

TBufferedWriteStream::~TBufferedWriteStream() {
  try {
    Flush();
  } catch (const Exception&) {
    // Only the bytes are lost; the caller that needed them has called Flush().
  }
}

std::size_t TBufferedWriteStream::Write(const void* buffer, std::size_t count) {
  // With capacity 4096 and 4000 bytes gathered, a 200-byte write flushes the 4000 and is then
  // gathered itself.
  if (count > capacity_ - gathered_.size()) Flush();
  // A block of the buffer's size or more skips the buffer and goes straight to the target, after
  // the earlier bytes.
  if (count >= capacity_) {
    target_.SetPosition(target_position_);
    target_.WriteBuffer(buffer, count);
    target_position_ += static_cast<std::int64_t>(count);
    return count;
  }
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  gathered_.insert(gathered_.end(), bytes, bytes + count);
  return count;
}

void TBufferedWriteStream::Flush() {
  if (gathered_.empty()) return;
  std::vector<std::uint8_t> pending;
  pending.swap(gathered_);  // gone from here also when the target refuses them
  target_.SetPosition(target_position_);
  target_.WriteBuffer(pending.data(), pending.size());
  target_position_ += static_cast<std::int64_t>(pending.size());
  pending.clear();
  gathered_.swap(pending);  // the buffer serves again
}

std::size_t TBufferedWriteStream::Read(void* buffer, std::size_t count) {
  Flush();
  target_.SetPosition(target_position_);
  const std::size_t got = target_.Read(buffer, count);
  target_position_ += static_cast<std::int64_t>(got);
  return got;
}

std::size_t TBufferedWriteStream::ReadAt(std::int64_t position, void* buffer, std::size_t count) {
  // A read that ends at or before target_position_ lies wholly in bytes already handed on, so it
  // needs no flush.
  if (position + static_cast<std::int64_t>(count) > target_position_) Flush();
  return target_.ReadAt(position, buffer, count);
}

std::int64_t TBufferedWriteStream::Seek(std::int64_t offset, SeekOrigin origin) {
  // Asking for the current position does not flush: it is where the target stands plus the
  // gathered bytes.
  if (origin == SeekOrigin::kCurrent && offset == 0) {
    return target_position_ + static_cast<std::int64_t>(gathered_.size());
  }
  Flush();
  // Flushing first puts the gathered bytes at the old place before the position moves.
  target_position_ = target_.Seek(offset, origin);
  return target_position_;
}

std::int64_t TBufferedWriteStream::Size() {
  Flush();
  return target_.Size();
}

}  // namespace platform
