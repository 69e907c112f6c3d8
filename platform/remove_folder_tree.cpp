// RemoveFolderTree: deletes as much of a tree as it can and reports whether all of it went.
// A link is an entry of its own, so nothing outside the tree is ever reached through one.
#include "platform/remove_folder_tree.h"

#include <vector>

#include "platform/files.h"
#include "platform/in_use_retry.h"
#include "platform/native.h"
#include "platform/path.h"

namespace platform {

namespace {

// `folder` made absolute against the current directory, with doubled delimiters collapsed,
// "." and ".." resolved and a trailing delimiter; empty when no current directory is known.
std::string CleanFolderName(const std::string& folder) {
  std::string full = folder;
  if (PathRootLength(full) == 0) {
    const Path current = CurrentDirectory();
    if (current.Empty()) return {};
    full = current.WithTrailingDelimiter().Utf8() + full;
  }
  const std::size_t root_length = PathRootLength(full);
  std::vector<std::string_view> segments;
  const std::string_view rest = std::string_view(full).substr(root_length);
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = start;
    while (end < rest.size() && !IsPathDelimiter(rest[end])) ++end;
    const std::string_view segment = rest.substr(start, end - start);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::string cleaned = IncludeTrailingPathDelimiter(full.substr(0, root_length));
  for (const std::string_view segment : segments) {
    cleaned += segment;
    cleaned += '\\';
  }
  return cleaned;
}

bool RemoveTree(const Path& folder, bool only_children);

// `folder` is clean and ends with a delimiter.
bool RemoveEntry(const Path& folder, const FileInfo& entry) {
  const Path path = folder + entry.name;
  const bool is_folder =
      (entry.attributes & kAttrDirectory) != 0 && (entry.attributes & kAttrSymLink) == 0;
  // A read-only file that a program left in its own folder would be refused for good, which
  // no wait mends; on POSIX, a folder its owner may not write to keeps what it holds.
  if ((entry.attributes & kAttrReadOnly) != 0) MakeDeletable(path);
  return is_folder ? RemoveTree(path.WithTrailingDelimiter(), false) : RemoveFile(path);
}

// `folder` is clean and ends with a delimiter.
bool RemoveTree(const Path& folder, bool only_children) {
  bool complete = true;
  // The whole listing is taken first, so that deleting cannot disturb the enumeration.
  for (const FileInfo& entry : ListFolder(folder + "*.*")) {
    if (entry.name == Path(".") || entry.name == Path("..")) continue;
    // Goes on past an entry that stays, so that as little as possible is left behind.
    complete = RemoveEntry(folder, entry) && complete;
  }
  if (only_children) return complete;
  if (!complete) {
    // Tried all the same, once: an entry that vanished meanwhile may have left it empty.
    RemoveEmptyFolder(folder);
    return false;
  }
  // A file whose holder let it be deleted stays listed until the holder lets go.
  return RetryWhileInUse([&folder] { return RemoveEmptyFolder(folder); });
}

}  // namespace

bool RemoveFolderTree(const Path& folder_name, bool only_children) {
  // An empty name would make the current directory the tree.
  if (folder_name.Empty()) return false;
  const std::string folder = CleanFolderName(folder_name.Utf8());
  if (folder.empty()) return false;
  // A link in the folder's place is no tree of its own: only the link itself may go.
  const Path entry(folder.substr(0, folder.size() - 1));
  const std::optional<FileInfo> info = QueryFile(entry);
  if (info && (info->attributes & kAttrSymLink) != 0) {
    return !only_children && DeleteFileEntry(entry);
  }
  return RemoveTree(Path(folder), only_children);
}

bool RemoveListedEntry(const Path& folder, const FileInfo& entry) {
  const std::string clean = CleanFolderName(folder.Utf8());
  return !clean.empty() && RemoveEntry(Path(clean), entry);
}

}  // namespace platform
