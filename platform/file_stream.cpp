/*
 * Gives TStream's operations over one NativeFile, turning system failures into EReadError, except
 * Write, which reports them as 0 bytes written. The position each call leaves is cached in an
 * atomic, so that a Seek that moves nothing costs no system call. Any failed or positional call
 * marks the cache unknown, and the next Seek then asks the system.
 */
#include "platform/file_stream.h"

#include "platform/exception.h"
#include "platform/in_use_retry.h"

namespace platform {

TFileStream::TFileStream(Path file_name, FileMode mode) : file_name_(std::move(file_name)) {
  // Create opens exclusively; otherwise the file is opened read-only and denies writers.
  const bool create = mode == FileMode::kCreate;
  // A reader lets others read too, as a scanner or an indexer does while it reads.
  file_ = OpenWhileInUse(file_name_, create ? FileAccess::kCreate : FileAccess::kRead,
                         create ? FileShare::kExclusive : FileShare::kDenyWrite);
  if (!file_.IsOpen()) {
    if (create) throw EFCreateError(Format(kUnableToCreateFile, file_name_.Utf8().c_str()));
    throw EFOpenError(Format(kUnableToOpenFile, file_name_.Utf8().c_str()));
  }
}

std::size_t TFileStream::Read(void* buffer, std::size_t count) {
  const auto got = file_.Read(buffer, count);
  if (!got) {
    // After a failed read the file's position cannot be trusted.
    position_ = kUnknown;
    throw EReadError(kStreamReadError);
  }
  if (position_ != kUnknown) position_ += static_cast<std::int64_t>(*got);
  return *got;
}

std::size_t TFileStream::ReadAt(std::int64_t position, void* buffer, std::size_t count) {
  // Marked unknown before the read, since on some systems it moves the position.
  position_ = kUnknown;
  const auto got = file_.ReadAt(position, buffer, count);
  if (!got) throw EReadError(kStreamReadError);
  return *got;
}

std::size_t TFileStream::Write(const void* buffer, std::size_t count) {
  const auto put = file_.Write(buffer, count);
  if (!put) {
    position_ = kUnknown;
    return 0;
  }
  if (position_ != kUnknown) position_ += static_cast<std::int64_t>(*put);
  return *put;
}

std::int64_t TFileStream::Seek(std::int64_t offset, SeekOrigin origin) {
  // Example: with 100 cached, Seek(100, kBeginning) or Seek(0, kCurrent) returns 100 without a
  // system call.
  if (position_ != kUnknown && ((origin == SeekOrigin::kCurrent && offset == 0) ||
                                (origin == SeekOrigin::kBeginning && offset == position_))) {
    return position_;
  }
  const auto position = file_.Seek(offset, origin);
  if (!position) {
    position_ = kUnknown;
    throw EReadError(kStreamReadError);
  }
  position_ = *position;
  return *position;
}

std::int64_t TFileStream::Size() {
  const auto size = file_.Size();
  if (!size) throw EReadError(kStreamReadError);
  return *size;
}

void CloseAndDelete(std::unique_ptr<TFileStream> stream) {
  // Copied, because reset destroys the stream that owns the name.
  const Path file_name = stream->FileName();
  stream.reset();
  DeleteFileEntry(file_name);
}

}  // namespace platform
