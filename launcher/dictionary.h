// The user's dictionary archive is flat: the launcher packs back only the plain files directly
// inside the dictionary folder, so anything deeper would be lost on the first run.
#pragma once

#include <string>

namespace launcher {

// Raises ELaunchError naming the archive and the entry when an entry of the archive at
// `archive` (system code page) is a folder or lies in one ("/", "\" or ":" in its name), and
// whatever the zip reader raises for an archive it refuses.
void RequireFlatDictionary(const std::string& archive);

}  // namespace launcher
