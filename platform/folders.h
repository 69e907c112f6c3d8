// Current, temporary and created folders.
#pragma once

#include "platform/path.h"

namespace platform {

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

}  // namespace platform
