// NativeFile over file handles. The share modes are the system's own and bind every opener.
#include <algorithm>

#include "platform/native.h"
#include "platform/windows/fault_point.h"
#include "platform/windows/file_time.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_api.h"

namespace platform {

namespace {

// Very large single transfers fail on some network shares; the data go in pieces instead.
constexpr std::size_t kMaxTransfer = 8u << 20;

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

DWORD DesiredAccess(FileAccess access) {
  return access == FileAccess::kRead ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
}

DWORD Disposition(FileAccess access) {
  switch (access) {
    case FileAccess::kRead:
      return OPEN_EXISTING;
    case FileAccess::kCreate:
      return CREATE_ALWAYS;
    case FileAccess::kCreateNew:
      return CREATE_NEW;
  }
  return OPEN_EXISTING;
}

DWORD ShareMode(FileShare share) { return share == FileShare::kDenyWrite ? FILE_SHARE_READ : 0; }

}  // namespace

static_assert(sizeof(std::intptr_t) == sizeof(HANDLE));

// Without FILE_FLAG_BACKUP_SEMANTICS the system refuses to open a folder.
NativeFile NativeFile::Open(const Path& path, FileAccess access, FileShare share) {
  if (windows::FailsHere(FileOperation::kOpen)) return {};
  const std::wstring wide = windows::WidePath(path);
  const HANDLE handle = ::CreateFileW(wide.c_str(), DesiredAccess(access), ShareMode(share),
                                      nullptr, Disposition(access), FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // A folder refuses as a held file does, but its refusal never passes.
    if (::GetLastError() == ERROR_ACCESS_DENIED) {
      const DWORD attributes = ::GetFileAttributesW(wide.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        ::SetLastError(ERROR_DIRECTORY);
      }
    }
    return {};
  }
  return NativeFile(reinterpret_cast<std::intptr_t>(handle));
}

std::optional<std::size_t> NativeFile::Read(void* buffer, std::size_t count) {
  if (windows::FailsHere(FileOperation::kRead)) return std::nullopt;
  DWORD got = 0;
  const auto asked = static_cast<DWORD>(std::min(count, kMaxTransfer));
  if (!::ReadFile(Handle(handle_), buffer, asked, &got, nullptr)) return std::nullopt;
  return got;
}

// On a handle opened for synchronous access, an offset in the OVERLAPPED block makes the read
// start there; the call still waits for its data.
std::optional<std::size_t> NativeFile::ReadAt(std::int64_t offset, void* buffer,
                                              std::size_t count) {
  if (windows::FailsHere(FileOperation::kRead)) return std::nullopt;
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset));
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  DWORD got = 0;
  const auto asked = static_cast<DWORD>(std::min(count, kMaxTransfer));
  if (!::ReadFile(Handle(handle_), buffer, asked, &got, &at)) {
    return ::GetLastError() == ERROR_HANDLE_EOF ? std::optional<std::size_t>(0) : std::nullopt;
  }
  return got;
}

std::optional<std::size_t> NativeFile::Write(const void* buffer, std::size_t count) {
  if (windows::FailsHere(FileOperation::kWrite)) return std::nullopt;
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    DWORD put = 0;
    const auto piece = static_cast<DWORD>(std::min(count - done, kMaxTransfer));
    if (!::WriteFile(Handle(handle_), bytes + done, piece, &put, nullptr)) {
      if (done == 0) return std::nullopt;
      break;  // the medium took part of it: a short count tells the caller
    }
    if (put == 0) break;
    done += put;
  }
  return done;
}

std::optional<std::int64_t> NativeFile::Seek(std::int64_t offset, SeekOrigin origin) {
  static_assert(FILE_BEGIN == static_cast<int>(SeekOrigin::kBeginning) &&
                FILE_CURRENT == static_cast<int>(SeekOrigin::kCurrent) &&
                FILE_END == static_cast<int>(SeekOrigin::kEnd));
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  LARGE_INTEGER position;
  if (!::SetFilePointerEx(Handle(handle_), distance, &position, static_cast<DWORD>(origin))) {
    return std::nullopt;
  }
  return position.QuadPart;
}

std::optional<std::int64_t> NativeFile::Size() const {
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(Handle(handle_), &size)) return std::nullopt;
  return size.QuadPart;
}

std::optional<TDateTime> NativeFile::LastWriteTime() const {
  FILETIME written;
  if (!::GetFileTime(Handle(handle_), nullptr, nullptr, &written)) return std::nullopt;
  return windows::ToLocalDateTime(written);
}

bool NativeFile::SetLastWriteTime(TDateTime local_time) {
  if (windows::FailsHere(FileOperation::kSetTime)) return false;
  const std::optional<FILETIME> written = windows::FromLocalDateTime(local_time);
  return written && ::SetFileTime(Handle(handle_), nullptr, nullptr, &*written) != FALSE;
}

bool NativeFile::Flush() {
  return IsOpen() && !windows::FailsHere(FileOperation::kFlush) &&
         ::FlushFileBuffers(Handle(handle_)) != FALSE;
}

bool NativeFile::Close() {
  if (!IsOpen()) return true;
  // A failed close still lets the handle go.
  const bool faulted = windows::FailsHere(FileOperation::kClose);
  const BOOL closed = ::CloseHandle(Handle(handle_));
  handle_ = kClosed;
  return closed != FALSE && !faulted;
}

}  // namespace platform
