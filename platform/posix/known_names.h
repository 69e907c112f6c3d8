// The file operations of native.h as an output tree's FolderNames makes them (folder_names.h):
// with what it knows of its folders (`known`), or, without it (nullptr), as native.h's own.
#pragma once

#include <optional>

#include "platform/folder_names.h"
#include "platform/native.h"
#include "platform/path.h"

namespace platform::posix {

NativeFile OpenFile(const Path& path, FileAccess access, FileShare share,
                    FolderNames::Knowledge* known);
bool CreateFolder(const Path& path, FolderNames::Knowledge* known);
std::optional<FileInfo> QueryFile(const Path& path, FolderNames::Knowledge* known);

}  // namespace platform::posix
