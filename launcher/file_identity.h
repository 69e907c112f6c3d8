// What a user's file held when the launcher looked at it. The launcher saves over a user's file
// only while it still has the identity it had when the session began: any other program's
// change (a sync client's copy from another computer, a restored backup) gives it another.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/datetime.h"
#include "platform/path.h"

namespace launcher {

struct FileIdentity {
  std::int64_t size = 0;
  std::int64_t modified = 0;  // the last-write time, in milliseconds of TDateTime
  std::uint32_t crc32 = 0;    // of all its bytes
  bool operator==(const FileIdentity&) const = default;

  // Whether the two hold the same bytes, whenever they were written.
  bool SameBytes(const FileIdentity& other) const {
    return size == other.size && crc32 == other.crc32;
  }
};

FileIdentity IdentityOf(std::span<const std::uint8_t> bytes, platform::TDateTime modified);

// The identity of the file at `path` as it is now, read whole; nothing when no file is there.
// Raises EFOpenError or EReadError when it cannot be read.
std::optional<FileIdentity> CurrentIdentity(const platform::Path& path);

}  // namespace launcher
