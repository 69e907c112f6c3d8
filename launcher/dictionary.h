// The user's dictionary archive is flat: the launcher packs back only the plain files directly
// inside the dictionary folder, so anything deeper would be lost on the first run.
#pragma once

#include <string>
#include <vector>

#include "zip/archive_members.h"

namespace launcher {

// Raises ELaunchError naming the archive and the entry when one of `members`, the entries of
// the dictionary archive `archive_name`, is a folder or lies in one ("/", "\" or ":" in its
// name). The build's check of a bundle applies the same rule to the dictionary it carries.
void RequireFlatDictionary(const std::vector<zip::ArchiveMember>& members,
                           const std::string& archive_name);

// The same for the archive file at `archive` (system code page), and whatever the zip reader
// raises for an archive it refuses.
void RequireFlatDictionary(const std::string& archive);

}  // namespace launcher
