// Changes to folders and entries.
#include "platform/native.h"
#include "platform/path.h"
#include "platform/windows/fault_point.h"
#include "platform/windows/file_time.h"
#include "platform/windows/folder_listing.h"
#include "platform/windows/handles.h"
#include "platform/windows/wide_text.h"

namespace platform {

namespace {

DWORD Attributes(const Path& path) { return ::GetFileAttributesW(windows::WidePath(path).c_str()); }

}  // namespace

bool CreateFolder(const Path& path) {
  if (windows::FailsHere(FileOperation::kCreateFolder)) return false;
  return ::CreateDirectoryW(windows::WidePath(path).c_str(), nullptr) != FALSE;
}

bool RemoveEmptyFolder(const Path& path) {
  if (windows::FailsHere(FileOperation::kRemoveFolder)) return false;
  return ::RemoveDirectoryW(windows::WidePath(path).c_str()) != FALSE;
}

// A link to a folder is removed as an empty folder is, which takes the link and never what
// it points to; the system deletes a link to a file as any file.
bool DeleteFileEntry(const Path& path) {
  if (windows::FailsHere(FileOperation::kDelete)) return false;
  const DWORD attributes = Attributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && RemoveEmptyFolder(path);
  }
  return ::DeleteFileW(windows::WidePath(path).c_str()) != FALSE;
}

namespace {

// What the system holds of the file reaches the disk.
bool Flush(const Path& path) {
  if (windows::FailsHere(FileOperation::kFlush)) return false;
  // Closed before the move: a file held open without delete sharing cannot move.
  const windows::UniqueHandle file(windows::NullWhenInvalid(
      ::CreateFileW(windows::WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
  return file && ::FlushFileBuffers(file.get());
}

bool Move(const Path& from, const Path& to, DWORD flags) {
  return ::MoveFileExW(windows::WidePath(from).c_str(), windows::WidePath(to).c_str(), flags) !=
         FALSE;
}

// The attributes a user may have given the file (hidden, say), which its replacement takes
// over; read-only is not among them, as nothing replaces a read-only file.
constexpr DWORD kTakenOverAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                                       FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_SYSTEM;

// The system's replacement, which also gives the new file the old one's security and creation
// time. Where it had already taken the old file away and failed to move the new one in, the
// move is finished here.
bool Replace(const Path& from, const Path& to) {
  constexpr DWORD kFlags = REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS;
  if (::ReplaceFileW(windows::WidePath(to).c_str(), windows::WidePath(from).c_str(), nullptr,
                     kFlags, nullptr, nullptr)) {
    return true;
  }
  if (::GetLastError() != ERROR_UNABLE_TO_MOVE_REPLACEMENT) return false;
  return Move(from, to, MOVEFILE_WRITE_THROUGH);
}

}  // namespace

// The new data reach the disk before the name moves: after a crash the target is either the
// old file or the complete new one. A target that exists in another case keeps its stored
// spelling, as on every host.
bool ReplaceFileAtomically(const Path& from, const Path& to) {
  if (!Flush(from)) return false;
  Path target = to;
  if (const std::optional<Path> stored = windows::StoredName(to)) target = to.Folder() + *stored;
  if (windows::FailsHere(FileOperation::kReplace)) return false;
  const DWORD old_attributes = Attributes(target);
  if (old_attributes == INVALID_FILE_ATTRIBUTES) return Move(from, target, MOVEFILE_WRITE_THROUGH);
  // A folder, or a link, is never replaced by a file (wine's replacement would take a folder).
  if ((old_attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    ::SetLastError(ERROR_ALREADY_EXISTS);
    return false;
  }
  const DWORD taken_over = old_attributes & kTakenOverAttributes;
  ::SetFileAttributesW(windows::WidePath(from).c_str(),
                       taken_over != 0 ? taken_over : FILE_ATTRIBUTE_NORMAL);
  return Replace(from, target);
}

bool RenameFile(const Path& from, const Path& to) {
  if (windows::FailsHere(FileOperation::kReplace)) return false;
  return Move(from, to, MOVEFILE_WRITE_THROUGH);
}

bool SetLastWriteTime(const Path& path, TDateTime local_time) {
  if (windows::FailsHere(FileOperation::kSetTime)) return false;
  const std::optional<FILETIME> written = windows::FromLocalDateTime(local_time);
  if (!written) return false;
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  // Backup semantics let a folder be opened too.
  const windows::UniqueHandle entry(windows::NullWhenInvalid(
      ::CreateFileW(windows::WidePath(path).c_str(), FILE_WRITE_ATTRIBUTES, kShareAll, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)));
  return entry && ::SetFileTime(entry.get(), nullptr, nullptr, &*written) != FALSE;
}

bool OthersMayWrite(const Path& /*path*/) { return false; }

bool MakeDeletable(const Path& path) {
  const DWORD attributes = Attributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if ((attributes & FILE_ATTRIBUTE_READONLY) == 0) return true;
  return ::SetFileAttributesW(windows::WidePath(path).c_str(),
                              attributes & ~DWORD{FILE_ATTRIBUTE_READONLY}) != FALSE;
}

}  // namespace platform
