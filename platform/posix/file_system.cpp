// Changes to folders and entries, each on the path resolved by Windows rules.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/native.h"
#include "platform/posix/host_path.h"
#include "platform/posix/local_time.h"

namespace platform {

bool CreateFolder(const std::string& path, Encoding /*encoding*/, FolderNames* names) {
  return posix::CreateResolved(path, names, [](const std::string& resolved) {
    return ::mkdir(resolved.c_str(), 0777) == 0;
  });
}

bool RemoveEmptyFolder(const std::string& path, Encoding /*encoding*/) {
  const std::string resolved = posix::ResolvePath(path);
  return !resolved.empty() && ::rmdir(resolved.c_str()) == 0;
}

bool DeleteFileEntry(const std::string& path, Encoding /*encoding*/) {
  const std::string resolved = posix::ResolvePath(path);
  return !resolved.empty() && ::unlink(resolved.c_str()) == 0;
}

namespace {

// Waits until what the system holds of the file or folder `path` has reached the disk.
bool Synchronize(const std::string& path, int flags) {
  const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool synchronized = ::fsync(descriptor) == 0;
  ::close(descriptor);
  return synchronized;
}

}  // namespace

// The new data reach the disk before the name moves, and the move before this returns: after
// a crash the target is either the old file or the complete new one.
bool ReplaceFileAtomically(const std::string& from, const std::string& to, Encoding /*encoding*/) {
  const std::string source = posix::ResolvePath(from);
  const std::string target = posix::ResolvePath(to);
  if (source.empty() || target.empty() || !Synchronize(source, O_RDONLY) ||
      std::rename(source.c_str(), target.c_str()) != 0) {
    return false;
  }
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  Synchronize(folder, O_RDONLY | O_DIRECTORY);  // the move is made; only its durability waits
  return true;
}

bool SetLastWriteTime(const std::string& path, Encoding /*encoding*/, TDateTime local_time) {
  const std::string resolved = posix::ResolvePath(path);
  const std::optional<timespec> modified = posix::FromLocalDateTime(local_time);
  if (resolved.empty() || !modified) return false;
  const timespec times[2] = {{0, UTIME_OMIT}, *modified};
  return ::utimensat(AT_FDCWD, resolved.c_str(), times, 0) == 0;
}

}  // namespace platform
