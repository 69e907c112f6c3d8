// An advisory lock (flock) on a file opened close-on-exec: a child started later never holds
// it. The file is removed before the lock is let go; a waiter that locked the removed file
// notices that the name now means another file, or none, and tries again.
#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/host_path.h"

namespace platform {

namespace {

bool SameFile(int descriptor, const std::string& path) {
  struct stat open_file;
  struct stat named;
  return ::fstat(descriptor, &open_file) == 0 && ::stat(path.c_str(), &named) == 0 &&
         open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

}  // namespace

InstanceLock::InstanceLock(const Path& path) : path_(posix::ResolvePath(path.Utf8())) {
  while (!path_.empty()) {
    const int descriptor = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) return;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
      outcome_ = errno == EWOULDBLOCK ? Outcome::kHeldElsewhere : Outcome::kFailed;
      ::close(descriptor);
      return;
    }
    if (SameFile(descriptor, path_)) {
      handle_ = descriptor;
      outcome_ = Outcome::kHeld;
      return;
    }
    ::close(descriptor);
  }
}

InstanceLock::~InstanceLock() {
  if (outcome_ != Outcome::kHeld) return;
  ::unlink(path_.c_str());
  ::close(static_cast<int>(handle_));
}

}  // namespace platform
