// Deleting a folder and what it holds without following links.
#pragma once

#include "platform/native.h"
#include "platform/path.h"

namespace platform {

// Deletes what the folder holds and, unless `only_children`, the folder itself; true when all
// of it went. The tree is the program's own: read-only entries in it are made deletable. An entry
// that cannot be deleted stays and the rest still goes. Links are deleted as entries and never
// followed, the folder itself too: a link in its place is deleted (or, with `only_children`, left)
// and what it points to is never touched. An empty name deletes nothing. Never raises.
bool RemoveFolderTree(const Path& folder, bool only_children);

// One entry that ListFolder gave for `folder`, removed by the same rules: a folder with all it
// holds, a file or a link itself. True when it went.
bool RemoveListedEntry(const Path& folder, const FileInfo& entry);

}  // namespace platform
