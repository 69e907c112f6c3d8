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

// QueryFile does not follow a link, but a link to a folder carries kAttrDirectory too, so it
// counts as a folder.
bool IsFolder(const Path& path, FolderNames* names) {
  const std::optional<FileInfo> info = names != nullptr ? names->Query(path) : QueryFile(path);
  return info && (info->attributes & kAttrDirectory) != 0;
}

bool MakeFolder(const Path& path, FolderNames* names) {
  return names != nullptr ? names->MakeFolder(path) : CreateFolder(path);
}

// Makes the parent chain before the folder itself, so folders are made and appended to `created`
// outermost first. Example: for "a\b\", with neither present, "a" is made, then "a\b".
bool CreateMissingFolders(std::string_view folder, FolderNames* names, std::vector<Path>* created) {
  while (!folder.empty() && IsPathDelimiter(folder.back())) folder.remove_suffix(1);
  if (folder.empty()) return true;  // a root
  const Path name{std::string(folder)};
  if (IsFolder(name, names)) return true;
  const std::string_view parent = FolderPartOf(folder);
  // The first folder that cannot be made ends the chain, and nothing below it is tried.
  if (!parent.empty() && !CreateMissingFolders(parent, names, created)) return false;
  if (MakeFolder(name, names)) {
    if (created != nullptr) created->push_back(name);
    return true;
  }
  // Another thread or process may have created it in the meantime.
  return IsFolder(name, names);
}

bool MakeChain(const Path& folder, FolderNames* names, std::vector<Path>* created) {
  // Only an empty name raises; every other failure comes back as false.
  if (folder.Empty()) throw EInOutError(kCannotCreateEmptyDirectory);
  return CreateMissingFolders(folder.Utf8(), names, created);
}

}  // namespace

Path CurrentFolder() { return CurrentDirectory(); }

Path TempFolder() {
  Path folder;
  // TEMP wins over TMP, and an empty value counts as unset.
  for (const char* name : {"TEMP", "TMP"}) {
    if (std::optional<std::string> value = EnvironmentVariable(name); value && !value->empty()) {
      folder = Path(std::move(*value));
      break;
    }
  }
  if (folder.Empty()) folder = FallbackTempFolder();
  // An empty result stays empty and gets no delimiter.
  return folder.Empty() ? folder : folder.WithTrailingDelimiter();
}

bool MakeFolderChain(const Path& folder) { return MakeChain(folder, nullptr, nullptr); }

bool MakeFolderChain(const Path& folder, FolderNames& names, std::vector<Path>& created) {
  return MakeChain(folder, &names, &created);
}

}  // namespace platform
