// Copying one file so that a failed copy leaves the destination as it was.
#pragma once

#include <cstdint>

#include "platform/path.h"

#include "platform/temporary_file.h"

namespace platform {

enum CopyFlag : std::uint32_t {
  kCopyOverwrite = 1,
  kCopyCreateFolder = 2,
  kCopyKeepTime = 4,
};
// Copies one file; true when the copy is complete, false when the flags forbid it (an
// existing destination without kCopyOverwrite, a folder kCopyCreateFolder cannot create).
// The source is opened letting others read it; one that another program holds for a moment
// is waited for (in_use_retry.h). The destination
// is replaced only by a complete copy, written under a temporary name beside it. Raises
// EFOpenError "Unable to open file "%s"" (source), EFCreateError "Unable to create file "%s""
// (destination), EReadError "Unable to read file "%s"" (source) and EWriteError "Unable to
// write to file "%s"" (destination).
bool CopyFileContents(const Path& source, const Path& destination, std::uint32_t flags);

// The same copy into `destination`, a temporary file still open, which is closed complete
// when this returns, for a caller that decides itself where it goes.
void CopyFileInto(const Path& source, TemporaryFile& destination);

}  // namespace platform
