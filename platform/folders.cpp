// Current, temporary and created folders.
#include "platform/folders.h"

#include <vector>

#include "platform/exception.h"
#include "platform/folder_part.h"
#include "platform/native.h"
#include "platform/path.h"

namespace platform {

namespace {

bool IsFolder(const std::string& path, Encoding encoding, FolderNames* names) {
  const std::optional<FileInfo> info = QueryFile(path, encoding, names);
  return info && (info->attributes & kAttrDirectory) != 0;
}

bool CreateMissingFolders(std::string_view folder, Encoding encoding, FolderNames* names,
                          std::vector<std::string>* created) {
  while (!folder.empty() && IsPathDelimiter(folder.back())) folder.remove_suffix(1);
  if (folder.empty()) return true;  // a root
  const std::string name(folder);
  if (IsFolder(name, encoding, names)) return true;
  const std::string_view parent = FolderPartOf(folder);
  if (!parent.empty() && !CreateMissingFolders(parent, encoding, names, created)) return false;
  if (CreateFolder(name, encoding, names)) {
    if (created != nullptr) created->push_back(name);
    return true;
  }
  // Another thread or process may have created it in the meantime.
  return IsFolder(name, encoding, names);
}

bool ForceFolderChain(const std::string& folder, Encoding encoding, FolderNames* names,
                      std::vector<std::string>* created) {
  if (folder.empty()) throw EInOutError(kCannotCreateEmptyDirectory);
  return CreateMissingFolders(folder, encoding, names, created);
}

void WalkFolders(const std::string& path, FolderNames* names, std::vector<std::string>* created) {
  for (std::size_t at = 1; at < path.size(); ++at) {
    if (!IsPathDelimiter(path[at]) || IsPathDelimiter(path[at - 1])) continue;
    const std::string folder = path.substr(0, at);
    if (IsFolder(folder, Encoding::kSystemCodePage, names)) continue;
    if (CreateFolder(folder, Encoding::kSystemCodePage, names)) {
      if (created != nullptr) created->push_back(folder);
    } else if (!IsFolder(folder, Encoding::kSystemCodePage, names)) {  // not made by another
      return;
    }
  }
}

}  // namespace

std::string CurrentFolder() { return CurrentDirectoryUtf8(); }

std::string TempFolder() {
  std::string folder;
  for (const char* name : {"TEMP", "TMP"}) {
    if (std::optional<std::string> value = EnvironmentVariable(name); value && !value->empty()) {
      folder = std::move(*value);
      break;
    }
  }
  if (folder.empty()) folder = FallbackTempFolder();
  return folder.empty() ? folder : IncludeTrailingPathDelimiter(folder);
}

bool MakeFolderChain(const std::string& folder_utf8) {
  return ForceFolderChain(folder_utf8, Encoding::kUtf8, nullptr, nullptr);
}

bool MakeFolderChainInCodePage(const std::string& folder) {
  return ForceFolderChain(folder, Encoding::kSystemCodePage, nullptr, nullptr);
}

bool MakeFolderChainInCodePage(const std::string& folder, FolderNames& names,
                               std::vector<std::string>* created) {
  return ForceFolderChain(folder, Encoding::kSystemCodePage, &names, created);
}

void WalkFolderChainInCodePage(const std::string& path) { WalkFolders(path, nullptr, nullptr); }

void WalkFolderChainInCodePage(const std::string& path, FolderNames& names,
                               std::vector<std::string>* created) {
  WalkFolders(path, &names, created);
}

}  // namespace platform
