// NativeFile over POSIX descriptors; paths are the system's own bytes.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/native.h"
#include "platform/posix/fault_point.h"
#include "platform/posix/host_path.h"
#include "platform/posix/known_names.h"
#include "platform/posix/local_time.h"

namespace platform {

static_assert(sizeof(off_t) == sizeof(std::int64_t), "files beyond 2 GiB need a 64-bit off_t");

namespace {

int OpenFlags(FileAccess access) {
  switch (access) {
    case FileAccess::kRead:
      return O_RDONLY;
    case FileAccess::kCreate:
      return O_RDWR | O_CREAT;  // emptied only once the lock is held
    case FileAccess::kCreateNew:
      return O_RDWR | O_CREAT | O_EXCL;
  }
  return O_RDONLY;
}

// Share modes as advisory locks. A writer conflicts with every other opener even when it
// lets others read, as on Windows, where its write access collides with their deny-write.
bool LockAsShared(int descriptor, FileAccess access, FileShare share) {
  const bool shared = share == FileShare::kDenyWrite && access == FileAccess::kRead;
  if (::flock(descriptor, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0) return true;
  // A file system without locks leaves the file unguarded rather than unopenable.
  return errno != EWOULDBLOCK;
}

int Descriptor(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

namespace posix {

NativeFile OpenFile(const Path& path, FileAccess access, FileShare share,
                    FolderNames::Knowledge* known) {
  if (FailsHere(FileOperation::kOpen)) return {};
  int descriptor = -1;
  const auto open = [&](const std::string& resolved) {
    descriptor = ::open(resolved.c_str(), OpenFlags(access) | O_CLOEXEC, 0666);
    return descriptor >= 0;
  };
  if (access == FileAccess::kRead) {
    // A name that exists as spelt, the common case, costs no lookup.
    const std::string spelt = ToPosixSeparators(path.Utf8());
    if (spelt.empty()) return {};
    if (!open(spelt)) {
      if (errno != ENOENT && errno != ENOTDIR) return {};
      const std::string resolved = ResolvePath(path.Utf8(), known);
      if (resolved == spelt || !open(resolved)) return {};
    }
  } else if (!CreateResolved(path.Utf8(), known, open)) {
    return {};
  }
  NativeFile file(descriptor);
  // Closed keeping errno, which tells a caller whether the refusal may pass.
  const auto refuse = [&file](int error) {
    file.Close();
    errno = error;
    return NativeFile();
  };
  struct stat info;
  if (::fstat(descriptor, &info) != 0) return refuse(errno);
  if (S_ISDIR(info.st_mode)) return refuse(EISDIR);
  if (!LockAsShared(descriptor, access, share)) return refuse(errno);
  // Only a file that holds data is emptied: ext4 takes truncating to zero as the start of a
  // replacement and writes the file back to disk at its close, which would cost every new file.
  if (access == FileAccess::kCreate && S_ISREG(info.st_mode) && info.st_size > 0 &&
      ::ftruncate(descriptor, 0) != 0) {
    return refuse(errno);
  }
  return file;
}

}  // namespace posix

NativeFile NativeFile::Open(const Path& path, FileAccess access, FileShare share) {
  return posix::OpenFile(path, access, share, nullptr);
}

std::optional<std::size_t> NativeFile::Read(void* buffer, std::size_t count) {
  if (posix::FailsHere(FileOperation::kRead)) return std::nullopt;
  ssize_t got;
  do {
    got = ::read(Descriptor(handle_), buffer, count);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return std::nullopt;
  return static_cast<std::size_t>(got);
}

std::optional<std::size_t> NativeFile::ReadAt(std::int64_t offset, void* buffer,
                                              std::size_t count) {
  if (posix::FailsHere(FileOperation::kRead)) return std::nullopt;
  ssize_t got;
  do {
    got = ::pread(Descriptor(handle_), buffer, count, offset);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return std::nullopt;
  return static_cast<std::size_t>(got);
}

std::optional<std::size_t> NativeFile::Write(const void* buffer, std::size_t count) {
  if (posix::FailsHere(FileOperation::kWrite)) return std::nullopt;
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t put = ::write(Descriptor(handle_), bytes + done, count - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && done == 0) return std::nullopt;
    if (put <= 0) break;  // the medium took part of it: a short count tells the caller
    done += static_cast<std::size_t>(put);
  }
  return done;
}

std::optional<std::int64_t> NativeFile::Seek(std::int64_t offset, SeekOrigin origin) {
  static_assert(SEEK_SET == static_cast<int>(SeekOrigin::kBeginning) &&
                SEEK_CUR == static_cast<int>(SeekOrigin::kCurrent) &&
                SEEK_END == static_cast<int>(SeekOrigin::kEnd));
  const off_t position = ::lseek(Descriptor(handle_), offset, static_cast<int>(origin));
  if (position < 0) return std::nullopt;
  return position;
}

std::optional<std::int64_t> NativeFile::Size() const {
  struct stat info;
  if (::fstat(Descriptor(handle_), &info) != 0) return std::nullopt;
  return info.st_size;
}

std::optional<TDateTime> NativeFile::LastWriteTime() const {
  struct stat info;
  if (::fstat(Descriptor(handle_), &info) != 0) return std::nullopt;
  return posix::ToLocalDateTime(info.st_mtim);
}

bool NativeFile::SetLastWriteTime(TDateTime local_time) {
  if (posix::FailsHere(FileOperation::kSetTime)) return false;
  const std::optional<timespec> modified = posix::FromLocalDateTime(local_time);
  if (!modified) return false;
  const timespec times[2] = {{0, UTIME_OMIT}, *modified};
  return ::futimens(Descriptor(handle_), times) == 0;
}

bool NativeFile::Flush() {
  return IsOpen() && !posix::FailsHere(FileOperation::kFlush) && ::fsync(Descriptor(handle_)) == 0;
}

bool NativeFile::Close() {
  if (!IsOpen()) return true;
  // A failed close still lets the descriptor go.
  const bool faulted = posix::FailsHere(FileOperation::kClose);
  const int result = ::close(Descriptor(handle_));
  handle_ = kClosed;
  return result == 0 && !faulted;
}

}  // namespace platform
