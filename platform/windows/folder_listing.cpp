// Folder listing and entry queries through the system's directory search.
#include "platform/windows/folder_listing.h"

#include "platform/path.h"
#include "platform/windows/file_time.h"
#include "platform/windows/handles.h"
#include "platform/windows/wide_text.h"

namespace platform {

namespace {

constexpr DWORD kSharedAttributeBits = 0x3F;  // read-only to archive, as FileAttribute has them

std::int64_t Size(DWORD high, DWORD low) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
}

FileInfo Describe(const WIN32_FIND_DATAW& found) {
  return FileInfo{Path(windows::WideToUtf8(found.cFileName)),
                  windows::ToFileAttributes(found.dwFileAttributes),
                  Size(found.nFileSizeHigh, found.nFileSizeLow),
                  windows::ToLocalDateTime(found.ftLastWriteTime)};
}

// `path` without trailing delimiters, unless that would leave no more than its root.
Path WithoutTrailingDelimiters(const Path& path) {
  const std::string& text = path.Utf8();
  std::size_t end = text.size();
  while (end > PathRootLength(text) && IsPathDelimiter(text[end - 1])) --end;
  return Path(text.substr(0, end));
}

}  // namespace

// "*" and "*.*" match every name in the system's own search, and any other name only
// itself, without regard to case.
std::vector<FileInfo> ListFolder(const Path& pattern) {
  std::vector<FileInfo> entries;
  WIN32_FIND_DATAW found;
  const windows::SearchHandle search(
      windows::NullWhenInvalid(::FindFirstFileW(windows::WidePath(pattern).c_str(), &found)));
  if (!search) return entries;
  do {
    entries.push_back(Describe(found));
  } while (::FindNextFileW(search.get(), &found));
  return entries;
}

namespace windows {

std::uint32_t ToFileAttributes(DWORD system_attributes) {
  std::uint32_t attributes = system_attributes & kSharedAttributeBits;
  if ((system_attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) attributes |= kAttrSymLink;
  return attributes;
}

std::optional<Path> StoredName(const Path& path) {
  const Path entry = WithoutTrailingDelimiters(path);
  if (entry.Utf8().size() <= PathRootLength(entry.Utf8())) return std::nullopt;
  std::vector<FileInfo> found = ListFolder(entry);
  if (found.size() != 1) return std::nullopt;
  return std::move(found.front().name);
}

}  // namespace windows

// The attribute query looks at the entry itself: a link is not followed.
std::optional<FileInfo> QueryFile(const Path& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(windows::WidePath(path).c_str(), GetFileExInfoStandard, &data)) {
    return std::nullopt;
  }
  Path name = windows::StoredName(path).value_or(WithoutTrailingDelimiters(path).Name());
  if (name.Empty()) name = path;  // a root
  return FileInfo{std::move(name), windows::ToFileAttributes(data.dwFileAttributes),
                  Size(data.nFileSizeHigh, data.nFileSizeLow),
                  windows::ToLocalDateTime(data.ftLastWriteTime)};
}

}  // namespace platform
