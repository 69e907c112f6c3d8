// Current, temporary and created folders.
#include "platform/folders.h"

#include <vector>

#include "platform/exception.h"
#include "platform/folder_chain.h"
#include "platform/folder_names.h"
#include "platform/folder_part.h"
#include "platform/native.h"
#include "platform/path.h"

namespace platform {

namespace {

bool IsFolder(const Path& path, FolderNames* names) {
  const std::optional<FileInfo> info = names != nullptr ? names->Query(path) : QueryFile(path);
  return info && (info->attributes & kAttrDirectory) != 0;
}

bool MakeFolder(const Path& path, FolderNames* names) {
  return names != nullptr ? names->MakeFolder(path) : CreateFolder(path);
}

bool CreateMissingFolders(std::string_view folder, FolderNames* names, std::vector<Path>* created) {
  while (!folder.empty() && IsPathDelimiter(folder.back())) folder.remove_suffix(1);
  if (folder.empty()) return true;  // a root
  const Path name{std::string(folder)};
  if (IsFolder(name, names)) return true;
  const std::string_view parent = FolderPartOf(folder);
  if (!parent.empty() && !CreateMissingFolders(parent, names, created)) return false;
  if (MakeFolder(name, names)) {
    if (created != nullptr) created->push_back(name);
    return true;
  }
  // Another thread or process may have created it in the meantime.
  return IsFolder(name, names);
}

bool ForceFolderChain(const Path& folder, FolderNames* names, std::vector<Path>* created) {
  if (folder.Empty()) throw EInOutError(kCannotCreateEmptyDirectory);
  return CreateMissingFolders(folder.Utf8(), names, created);
}

void WalkFolders(const Path& path, FolderNames* names, std::vector<Path>* created) {
  const std::string& text = path.Utf8();
  for (std::size_t at = 1; at < text.size(); ++at) {
    if (!IsPathDelimiter(text[at]) || IsPathDelimiter(text[at - 1])) continue;
    const Path folder(text.substr(0, at));
    if (IsFolder(folder, names)) continue;
    if (MakeFolder(folder, names)) {
      if (created != nullptr) created->push_back(folder);
    } else if (!IsFolder(folder, names)) {  // not made by another
      return;
    }
  }
}

}  // namespace

Path CurrentFolder() { return CurrentDirectory(); }

Path TempFolder() {
  Path folder;
  for (const char* name : {"TEMP", "TMP"}) {
    if (std::optional<std::string> value = EnvironmentVariable(name); value && !value->empty()) {
      folder = Path(std::move(*value));
      break;
    }
  }
  if (folder.Empty()) folder = FallbackTempFolder();
  return folder.Empty() ? folder : folder.WithTrailingDelimiter();
}

bool MakeFolderChain(const Path& folder) { return ForceFolderChain(folder, nullptr, nullptr); }

bool MakeFolderChain(const Path& folder, FolderNames& names, std::vector<Path>& created) {
  return ForceFolderChain(folder, &names, &created);
}

void WalkFolderChain(const Path& path) { WalkFolders(path, nullptr, nullptr); }

void WalkFolderChain(const Path& path, FolderNames& names, std::vector<Path>& created) {
  WalkFolders(path, &names, &created);
}

}  // namespace platform
