#include "platform/posix/host_path.h"

#include <sys/stat.h>

#include <mutex>
#include <optional>

#include "platform/ascii_case.h"
#include "platform/posix/folder_names.h"

namespace platform::posix {

namespace {

bool Exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

std::string Join(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string joined = folder;
  if (joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

// A path (separators converted) split into its folder and its last name, a trailing "/" set
// aside; the folder as a lookup in it spells it ("" for the current folder).
struct FolderAndName {
  std::string folder;
  std::string_view name;
  bool trailing;
};

FolderAndName SplitLast(std::string_view path) {
  const bool trailing = path.size() > 1 && path.back() == '/';
  const std::string_view body = trailing ? path.substr(0, path.size() - 1) : path;
  const std::size_t slash = body.rfind('/');
  return {slash == std::string_view::npos ? ""
          : slash == 0                    ? "/"
                                          : std::string(body.substr(0, slash)),
          slash == std::string_view::npos ? body : body.substr(slash + 1), trailing};
}

// The name `folder` holds that matches `name` in some case; empty when it holds none.
std::string FindInFolder(const std::string& folder, std::string_view name,
                         FolderNames::Knowledge* known) {
  if (known != nullptr) return known->Find(folder, name);
  const DirectoryHandle directory(::opendir(folder.empty() ? "." : folder.c_str()));
  if (!directory) return {};
  while (const dirent* entry = ::readdir(directory.get())) {
    if (EqualIgnoringAsciiCase(entry->d_name, name)) return entry->d_name;
  }
  return {};
}

// `path` (separators already converted) names nothing as spelt.
std::string ResolveMissing(std::string_view path, FolderNames::Knowledge* known) {
  auto [folder, name, trailing] = SplitLast(path);
  // The parent as spelt exists in the common case, so only a missing one costs a walk up.
  const bool folder_respelt = !folder.empty() && !Exists(folder);
  if (folder_respelt) folder = ResolveMissing(folder, known);

  std::string resolved = Join(folder, name);
  if (name != "." && name != ".." && !(folder_respelt && Exists(resolved))) {
    const std::string found = FindInFolder(folder, name, known);
    if (!found.empty()) resolved = Join(folder, found);
  }
  if (trailing) resolved += '/';
  return resolved;
}

std::string Resolve(std::string_view path, FolderNames::Knowledge* known) {
  std::string converted = ToPosixSeparators(path);
  if (converted.empty() || Exists(converted)) return converted;
  return ResolveMissing(converted, known);
}

}  // namespace

std::string ToPosixSeparators(std::string_view path) {
  std::string converted;
  converted.reserve(path.size());
  for (const char c : path) {
    const char separator_or_char = c == '\\' ? '/' : c;
    if (separator_or_char == '/' && !converted.empty() && converted.back() == '/') continue;
    converted += separator_or_char;
  }
  return converted;
}

std::string ResolvePath(std::string_view path, FolderNames::Knowledge* known) {
  if (known == nullptr) return Resolve(path, nullptr);
  const std::lock_guard lock(known->Mutex());
  return Resolve(path, known);
}

bool CreateResolved(std::string_view path, FolderNames::Knowledge* known,
                    const std::function<bool(const std::string& resolved)>& create) {
  if (known == nullptr) {
    const std::string resolved = Resolve(path, nullptr);
    return !resolved.empty() && create(resolved);
  }
  const std::lock_guard lock(known->Mutex());
  // The common case, a folder that exists as spelt, asks the system about it once before the
  // change and once after.
  const std::string converted = ToPosixSeparators(path);
  const FolderAndName spelt = SplitLast(converted);
  if (!spelt.name.empty() && spelt.name != "." && spelt.name != "..") {
    if (const std::optional<std::string> spelling = known->Spelling(spelt.folder, spelt.name)) {
      const std::string name = spelling->empty() ? std::string(spelt.name) : *spelling;
      const bool created = create(Join(spelt.folder, name) + (spelt.trailing ? "/" : ""));
      if (created) known->Created(spelt.folder, name);
      return created;
    }
  }
  const std::string resolved = Resolve(path, known);
  if (resolved.empty()) return false;
  const FolderAndName parts = SplitLast(resolved);
  // The folder's known state is checked just before the change, so that the state after it
  // is recorded only when this change is the one made since.
  const bool current = !parts.name.empty() && known->Current(parts.folder);
  const bool created = create(resolved);
  if (created && current) known->Created(parts.folder, std::string(parts.name));
  return created;
}

std::size_t FolderReadings(const FolderNames& names) {
  return names.Known() != nullptr ? names.Known()->Readings() : 0;
}

}  // namespace platform::posix
