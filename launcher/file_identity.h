// What a user's file held when the launcher looked at it. The launcher saves over a user's file
// only while it still holds the bytes it held when the session began: any other program's
// change (a sync client's copy from another computer, a restored backup) gives it another
// identity. Times are no part of it: a file touched, or rewritten with the same bytes, or seen
// from another time zone, is the same file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "launcher/sha256.h"
#include "platform/path.h"

namespace launcher {

struct FileIdentity {
  std::int64_t size = 0;
  Sha256Digest sha256{};  // of all its bytes
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(std::span<const std::uint8_t> bytes);

// The identity of the file at `path` as it is now, read whole; nothing when no file is there.
// Raises EFOpenError or EReadError when it cannot be read.
std::optional<FileIdentity> CurrentIdentity(const platform::Path& path);

}  // namespace launcher
