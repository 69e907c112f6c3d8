/*
 * FolderNames passes its file, folder and query operations to the POSIX calls together with its
 * Knowledge, a cache of each folder's names keyed by path. Known asks Unchanged first, which
 * compares the folder's present stat with the state stored when it was read and drops the entry on
 * any difference or on a failed stat. Only then does Read list the folder again and count a
 * reading. Created keeps an entry current after the operation's own change. Find and Spelling map
 * a name through its ASCII lower-case key.
 */
#include "platform/posix/folder_names.h"

#include <dirent.h>

#include "platform/ascii_case.h"
#include "platform/posix/host_path.h"
#include "platform/posix/known_names.h"

namespace platform {

namespace {

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The size too: tmpfs dates a deletion or a hard link in a folder by the entry's own inode,
// which can leave the folder's times as they were; its size, counted by entries, changes.
bool SameState(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && SameTime(a.st_mtim, b.st_mtim) &&
         SameTime(a.st_ctim, b.st_ctim) && a.st_size == b.st_size;
}

// An empty folder path is the current directory.
const char* SystemPath(const std::string& folder) { return folder.empty() ? "." : folder.c_str(); }

}  // namespace

FolderNames::FolderNames() : knowledge_(std::make_unique<Knowledge>()) {}
FolderNames::~FolderNames() = default;

NativeFile FolderNames::MakeFile(const Path& path) {
  return posix::OpenFile(path, FileAccess::kCreate, FileShare::kExclusive, Known());
}

bool FolderNames::MakeFolder(const Path& path) { return posix::CreateFolder(path, Known()); }

std::optional<FileInfo> FolderNames::Query(const Path& path) {
  return posix::QueryFile(path, Known());
}

void FolderNames::Knowledge::Folder::Add(const std::string& name) {
  // try_emplace keeps the first spelling per key: of "Readme" and "README", whichever readdir
  // gives first is stored under "readme", while spelt holds both.
  names.try_emplace(AsciiLowerCase(name), name);
  spelt.insert(name);
}

FolderNames::Knowledge::Folder* FolderNames::Knowledge::Unchanged(const std::string& folder) {
  const auto known = folders_.find(folder);
  if (known == folders_.end()) return nullptr;
  struct stat now;
  // A folder that can no longer be stat-ed counts as changed.
  if (::stat(SystemPath(folder), &now) == 0 && SameState(known->second.state, now)) {
    return &known->second;
  }
  folders_.erase(known);
  return nullptr;
}

FolderNames::Knowledge::Folder* FolderNames::Knowledge::Read(const std::string& folder) {
  const posix::DirectoryHandle directory(::opendir(SystemPath(folder)));
  Folder read;
  // The state of the very folder read, taken before its first entry.
  if (!directory || ::fstat(::dirfd(directory.get()), &read.state) != 0) return nullptr;
  ++readings_;
  while (const dirent* entry = ::readdir(directory.get())) read.Add(entry->d_name);
  // Replaces any stale entry for the same path.
  return &(folders_.insert_or_assign(folder, std::move(read)).first->second);
}

FolderNames::Knowledge::Folder* FolderNames::Knowledge::Known(const std::string& folder) {
  Folder* known = Unchanged(folder);
  return known != nullptr ? known : Read(folder);
}

std::string FolderNames::Knowledge::Folder::InSomeCase(std::string_view name) const {
  const auto found = names.find(AsciiLowerCase(name));
  return found == names.end() ? std::string() : found->second;
}

std::string FolderNames::Knowledge::Find(const std::string& folder, std::string_view name) {
  const Folder* known = Known(folder);
  return known != nullptr ? known->InSomeCase(name) : std::string();
}

std::optional<std::string> FolderNames::Knowledge::Spelling(const std::string& folder,
                                                            std::string_view name) {
  const Folder* known = Known(folder);
  if (known == nullptr) return std::nullopt;
  std::string spelt(name);
  // The exact spelling comes first: in a folder holding "a" and "A", asking for "A" gives "A",
  // where InSomeCase might give "a".
  return known->spelt.contains(spelt) ? spelt : known->InSomeCase(name);
}

bool FolderNames::Knowledge::Current(const std::string& folder) {
  return Unchanged(folder) != nullptr;
}

void FolderNames::Knowledge::Created(const std::string& folder, const std::string& name) {
  const auto known = folders_.find(folder);
  // A folder never read has nothing to update; the next lookup reads it.
  if (known == folders_.end()) return;
  struct stat now;
  // Only device and inode are compared, because the operation's own change has just moved the
  // times and size; another folder at the path drops the entry.
  if (::stat(SystemPath(folder), &now) != 0 || now.st_dev != known->second.state.st_dev ||
      now.st_ino != known->second.state.st_ino) {
    folders_.erase(known);
    return;
  }
  known->second.state = now;
  known->second.Add(name);
}

}  // namespace platform
