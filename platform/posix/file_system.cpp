// Changes to folders and entries, each on the path resolved by Windows rules.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/native.h"
#include "platform/posix/fault_point.h"
#include "platform/posix/host_path.h"
#include "platform/posix/known_names.h"
#include "platform/posix/local_time.h"

namespace platform {

bool posix::CreateFolder(const Path& path, FolderNames::Knowledge* known) {
  if (FailsHere(FileOperation::kCreateFolder)) return false;
  return CreateResolved(path.Utf8(), known, [](const std::string& resolved) {
    return ::mkdir(resolved.c_str(), 0777) == 0;
  });
}

bool CreateFolder(const Path& path) { return posix::CreateFolder(path, nullptr); }

bool RemoveEmptyFolder(const Path& path) {
  if (posix::FailsHere(FileOperation::kRemoveFolder)) return false;
  const std::string resolved = posix::ResolvePath(path.Utf8());
  return !resolved.empty() && ::rmdir(resolved.c_str()) == 0;
}

bool DeleteFileEntry(const Path& path) {
  if (posix::FailsHere(FileOperation::kDelete)) return false;
  const std::string resolved = posix::ResolvePath(path.Utf8());
  return !resolved.empty() && ::unlink(resolved.c_str()) == 0;
}

namespace {

// Waits until what the system holds of the file or folder `path` has reached the disk.
bool Synchronize(const std::string& path, int flags) {
  if (posix::FailsHere(FileOperation::kFlush)) return false;
  const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool synchronized = ::fsync(descriptor) == 0;
  const int error = errno;
  ::close(descriptor);
  errno = error;
  return synchronized;
}

std::string FolderOf(const std::string& resolved) {
  const std::size_t slash = resolved.rfind('/');
  return slash == std::string::npos ? "." : resolved.substr(0, slash + 1);
}

// The replacement takes over what the user chose for the file it replaces: its permissions
// and, where this process may give them, its owner and group.
void TakeOverPermissions(const std::string& replacement, const std::string& replaced) {
  struct stat old;
  if (::stat(replaced.c_str(), &old) != 0) return;
  ::chmod(replacement.c_str(), old.st_mode & 07777);
  if (::chown(replacement.c_str(), old.st_uid, old.st_gid) != 0) {
    // Not this process's to give: the file stays this user's.
  }
}

}  // namespace

// The new data reach the disk before the name moves, and the move before this returns: after
// a crash the target is either the old file or the complete new one.
bool ReplaceFileAtomically(const Path& from, const Path& to) {
  const std::string source = posix::ResolvePath(from.Utf8());
  const std::string target = posix::ResolvePath(to.Utf8());
  if (source.empty() || target.empty()) return false;
  TakeOverPermissions(source, target);
  if (!Synchronize(source, O_RDONLY) || posix::FailsHere(FileOperation::kReplace) ||
      std::rename(source.c_str(), target.c_str()) != 0) {
    return false;
  }
  Synchronize(FolderOf(target), O_RDONLY | O_DIRECTORY);  // made; only its durability waits
  return true;
}

bool RenameFile(const Path& from, const Path& to) {
  if (posix::FailsHere(FileOperation::kReplace)) return false;
  const std::string source = posix::ResolvePath(from.Utf8());
  const std::string target = posix::ResolvePath(to.Utf8());
  if (source.empty() || target.empty()) return false;
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system that cannot refuse to replace: a second name, then the first one gone.
    if (::link(source.c_str(), target.c_str()) != 0) return false;
    ::unlink(source.c_str());
  }
  Synchronize(FolderOf(target), O_RDONLY | O_DIRECTORY);
  return true;
}

bool SetLastWriteTime(const Path& path, TDateTime local_time) {
  if (posix::FailsHere(FileOperation::kSetTime)) return false;
  const std::string resolved = posix::ResolvePath(path.Utf8());
  const std::optional<timespec> modified = posix::FromLocalDateTime(local_time);
  if (resolved.empty() || !modified) return false;
  const timespec times[2] = {{0, UTIME_OMIT}, *modified};
  return ::utimensat(AT_FDCWD, resolved.c_str(), times, 0) == 0;
}

// A group's write is left alone: a umask of 002 gives it to the user's own folders, whose group
// is the user's alone on most systems.
bool OthersMayWrite(const Path& path) {
  const std::string resolved = posix::ResolvePath(path.Utf8());
  struct stat info;
  if (resolved.empty() || ::lstat(resolved.c_str(), &info) != 0) return false;
  return info.st_uid != ::geteuid() || (info.st_mode & S_IWOTH) != 0;
}

bool MakeDeletable(const Path& path) {
  const std::string resolved = posix::ResolvePath(path.Utf8());
  struct stat info;
  if (resolved.empty() || ::lstat(resolved.c_str(), &info) != 0) return false;
  if (S_ISLNK(info.st_mode) || (info.st_mode & S_IWUSR) != 0) return true;
  return ::chmod(resolved.c_str(), (info.st_mode & 07777) | S_IWUSR) == 0;
}

}  // namespace platform
