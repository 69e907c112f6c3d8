#include "platform/in_use_retry.h"

#include <algorithm>

#include "platform/native.h"

namespace platform {

namespace {

// Most holders let go within a second; a scanner on a slow disk may take a few.
constexpr unsigned kFirstPause = 10;
constexpr unsigned kLongestPause = 1000;
constexpr unsigned kPatience = 5000;

}  // namespace

bool RetryWhileInUse(const std::function<bool()>& attempt) {
  unsigned waited = 0;
  for (unsigned pause = kFirstPause;; pause = std::min(pause * 2, kLongestPause)) {
    if (attempt()) return true;
    if (waited >= kPatience || !LastRefusalMayPass()) return false;
    SleepMilliseconds(pause);
    waited += pause;
  }
}

NativeFile OpenWhileInUse(const Path& path, FileAccess access, FileShare share) {
  NativeFile file;
  RetryWhileInUse([&] {
    file = NativeFile::Open(path, access, share);
    return file.IsOpen();
  });
  return file;
}

}  // namespace platform
