// MakeFolderChain (folders.h) as an output tree (output_tree.h) makes a chain: through its
// FolderNames, each folder made added to `created`, in order.
#pragma once

#include <vector>

#include "platform/folder_names.h"
#include "platform/path.h"

namespace platform {

bool MakeFolderChain(const Path& folder, FolderNames& names, std::vector<Path>& created);

}  // namespace platform
