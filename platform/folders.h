// Current, temporary and created folders.
#pragma once

#include "platform/path.h"

namespace platform {

// The current directory, without a trailing delimiter except at a root.
Path CurrentFolder();
// TEMP, else TMP (non-empty values only), else the host's own convention (FallbackTempFolder),
// with a trailing "\" unless it ends in "\" or "/"; empty when none gives a folder.
Path TempFolder();

// Creates the folder and every missing folder above it, the outermost first: the one way the
// program makes folders. Its failure rule, the same for every caller: the first folder that
// cannot be created (a file in its place, a refusal, a drive that does not exist) ends it, and
// the result is false; nothing raises but an empty name, with EInOutError "Cannot create empty
// directory". A caller whose next step shows a missing folder passes the result over.
bool MakeFolderChain(const Path& folder);

}  // namespace platform
