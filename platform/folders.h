// Current, temporary and created folders.
#pragma once

#include <vector>

#include "platform/path.h"

namespace platform {

class FolderNames;

// The current directory, without a trailing delimiter except at a root.
Path CurrentFolder();
// TEMP, else TMP (non-empty values only), else the host's own convention (FallbackTempFolder),
// with a trailing "\" unless it ends in "\" or "/"; empty when none gives a folder.
Path TempFolder();

// Creates the folder and every missing folder above it; false when one cannot be created.
// An empty name raises EInOutError "Cannot create empty directory".
bool MakeFolderChain(const Path& folder);
// Walks `path` from its start and creates the missing folder at each separator; stops
// silently at the first one that cannot be created.
void WalkFolderChain(const Path& path);
// The same two for one operation, which keeps what it learns of its folders in `names`;
// `created`, when given, receives each folder they made, in order.
bool MakeFolderChain(const Path& folder, FolderNames& names, std::vector<Path>* created = nullptr);
void WalkFolderChain(const Path& path, FolderNames& names, std::vector<Path>* created = nullptr);

}  // namespace platform
