// Windows path rules on a POSIX file system, applied once before any path reaches the system.
#pragma once

#include <dirent.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/folder_names.h"

namespace platform::posix {

struct DirectoryCloser {
  void operator()(DIR* directory) const { ::closedir(directory); }
};
using DirectoryHandle = std::unique_ptr<DIR, DirectoryCloser>;

// `path` with "\" turned into "/" and each run of separators collapsed into one.
std::string ToPosixSeparators(std::string_view path);

// The POSIX path of what `path` names under Windows rules: separators as above, and each
// component that does not exist as spelt taken in the spelling its folder holds, when it
// holds the name in another case. A component found nowhere stays as spelt, so the result
// also names the entry to create. A folder is looked in through `known` when given.
std::string ResolvePath(std::string_view path, FolderNames::Knowledge* known = nullptr);

// Resolves `path` as ResolvePath does and has `create` make the entry it names (or open the
// one there), given the resolved path; gives what `create` gives, true when the entry is there.
// `known`, when given, learns of the change instead of reading the folder again.
bool CreateResolved(std::string_view path, FolderNames::Knowledge* known,
                    const std::function<bool(const std::string& resolved)>& create);

// How many times `names` has read a folder; tests show by it what lookups cost.
std::size_t FolderReadings(const FolderNames& names);

}  // namespace platform::posix
