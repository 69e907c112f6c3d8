// Changes to folders and entries.
#include "platform/native.h"
#include "platform/path.h"
#include "platform/windows/fault_point.h"
#include "platform/windows/file_time.h"
#include "platform/windows/folder_listing.h"
#include "platform/windows/handles.h"
#include "platform/windows/path_call.h"

namespace platform {

namespace {

DWORD Attributes(const std::string& path, Encoding encoding) {
  return windows::CallWithPath(path, encoding, ::GetFileAttributesA, ::GetFileAttributesW);
}

}  // namespace

// The system matches names itself: `names` have nothing to keep.
bool CreateFolder(const std::string& path, Encoding encoding, FolderNames* /*names*/) {
  if (windows::FailsHere(FileOperation::kCreateFolder)) return false;
  return windows::CallWithPath(
      path, encoding, [](const char* name) { return ::CreateDirectoryA(name, nullptr) != FALSE; },
      [](const wchar_t* name) { return ::CreateDirectoryW(name, nullptr) != FALSE; });
}

bool RemoveEmptyFolder(const std::string& path, Encoding encoding) {
  if (windows::FailsHere(FileOperation::kRemoveFolder)) return false;
  return windows::CallWithPath(path, encoding, ::RemoveDirectoryA, ::RemoveDirectoryW) != FALSE;
}

// A link to a folder is removed as an empty folder is, which takes the link and never what
// it points to; the system deletes a link to a file as any file.
bool DeleteFileEntry(const std::string& path, Encoding encoding) {
  if (windows::FailsHere(FileOperation::kDelete)) return false;
  const DWORD attributes = Attributes(path, encoding);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && RemoveEmptyFolder(path, encoding);
  }
  return windows::CallWithPath(path, encoding, ::DeleteFileA, ::DeleteFileW) != FALSE;
}

namespace {

// What the system holds of the file reaches the disk.
bool Flush(const std::string& path, Encoding encoding) {
  if (windows::FailsHere(FileOperation::kFlush)) return false;
  // Closed before the move: a file held open without delete sharing cannot move.
  const windows::UniqueHandle file(windows::NullWhenInvalid(windows::CallWithPath(
      path, encoding,
      [](const char* name) {
        return ::CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
      },
      [](const wchar_t* name) {
        return ::CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
      })));
  return file && ::FlushFileBuffers(file.get());
}

bool Move(const std::string& from, const std::string& to, Encoding encoding, DWORD flags) {
  return windows::CallWithPaths(
      from, to, encoding,
      [flags](const char* source, const char* destination) {
        return ::MoveFileExA(source, destination, flags) != FALSE;
      },
      [flags](const wchar_t* source, const wchar_t* destination) {
        return ::MoveFileExW(source, destination, flags) != FALSE;
      });
}

// The attributes a user may have given the file (hidden, say), which its replacement takes
// over; read-only is not among them, as nothing replaces a read-only file.
constexpr DWORD kTakenOverAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                                       FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_SYSTEM;

// The system's replacement, which also gives the new file the old one's security and creation
// time. Where it had already taken the old file away and failed to move the new one in, the
// move is finished here.
bool Replace(const std::string& from, const std::string& to, Encoding encoding) {
  constexpr DWORD kFlags = REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS;
  const bool replaced = windows::CallWithPaths(
      to, from, encoding,
      [](const char* replaced_name, const char* replacement) {
        return ::ReplaceFileA(replaced_name, replacement, nullptr, kFlags, nullptr, nullptr) !=
               FALSE;
      },
      [](const wchar_t* replaced_name, const wchar_t* replacement) {
        return ::ReplaceFileW(replaced_name, replacement, nullptr, kFlags, nullptr, nullptr) !=
               FALSE;
      });
  if (replaced) return true;
  if (::GetLastError() != ERROR_UNABLE_TO_MOVE_REPLACEMENT) return false;
  return Move(from, to, encoding, MOVEFILE_WRITE_THROUGH);
}

}  // namespace

// The new data reach the disk before the name moves: after a crash the target is either the
// old file or the complete new one. A target that exists in another case keeps its stored
// spelling, as on every host.
bool ReplaceFileAtomically(const std::string& from, const std::string& to, Encoding encoding) {
  if (!Flush(from, encoding)) return false;
  std::string target = to;
  if (const std::optional<std::string> stored = windows::StoredName(to, encoding)) {
    target = ExtractFilePath(to) + *stored;
  }
  if (windows::FailsHere(FileOperation::kReplace)) return false;
  const DWORD old_attributes = Attributes(target, encoding);
  if (old_attributes == INVALID_FILE_ATTRIBUTES) {
    return Move(from, target, encoding, MOVEFILE_WRITE_THROUGH);
  }
  // A folder, or a link, is never replaced by a file (wine's replacement would take a folder).
  if ((old_attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    ::SetLastError(ERROR_ALREADY_EXISTS);
    return false;
  }
  const DWORD taken_over = old_attributes & kTakenOverAttributes;
  const DWORD new_attributes = taken_over != 0 ? taken_over : FILE_ATTRIBUTE_NORMAL;
  windows::CallWithPath(
      from, encoding, [&](const char* name) { return ::SetFileAttributesA(name, new_attributes); },
      [&](const wchar_t* name) { return ::SetFileAttributesW(name, new_attributes); });
  return Replace(from, target, encoding);
}

bool RenameFile(const std::string& from, const std::string& to, Encoding encoding) {
  if (windows::FailsHere(FileOperation::kReplace)) return false;
  return Move(from, to, encoding, MOVEFILE_WRITE_THROUGH);
}

bool SetLastWriteTime(const std::string& path, Encoding encoding, TDateTime local_time) {
  if (windows::FailsHere(FileOperation::kSetTime)) return false;
  const std::optional<FILETIME> written = windows::FromLocalDateTime(local_time);
  if (!written) return false;
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  // Backup semantics let a folder be opened too.
  const windows::UniqueHandle entry(windows::NullWhenInvalid(windows::CallWithPath(
      path, encoding,
      [](const char* name) {
        return ::CreateFileA(name, FILE_WRITE_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr);
      },
      [](const wchar_t* name) {
        return ::CreateFileW(name, FILE_WRITE_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr);
      })));
  return entry && ::SetFileTime(entry.get(), nullptr, nullptr, &*written) != FALSE;
}

}  // namespace platform
