// The user's dictionary archive is flat, one file an entry: the launcher packs back only the
// plain files directly inside the dictionary folder, so anything deeper, or an entry whose file
// another one replaces, would be lost on the first run.
#pragma once

#include <string>
#include <vector>

#include "launcher/file_identity.h"
#include "zip/archive_members.h"

namespace launcher {

// Raises ELaunchError naming the archive and the entry when one of `members`, the entries of
// the dictionary archive `archive_name`, is a folder or lies in one ("/", "\" or ":" in its
// name), or when two of them name one file as Windows names files (the same name, names that
// differ only in case, beyond ASCII too, or only in trailing dots and spaces). The build's check of a bundle applies the same rules to the dictionary it carries.
void RequireFlatDictionary(const std::vector<zip::ArchiveMember>& members,
                           const std::string& archive_name);

// The same for the archive file at `archive`, and whatever the zip reader raises for an
// archive it refuses.
void RequireFlatDictionary(const platform::Path& archive);

// Whether the archive at `archive` holds exactly the plain files directly inside `folder`, each
// by its name, size and CRC-32: what packing that folder gives, whenever it was packed. False
// for an archive that cannot be read or that the reader refuses.
bool ArchiveHoldsFolder(const platform::Path& archive, const platform::Path& folder);

// Brings the user's dictionary archive `user_archive` into the installation as `installed`:
// reads it once, refuses it as RequireFlatDictionary does, and writes the very bytes it
// checked. Gives the identity of what it read, by which the save later tells whether another
// program has changed the user's archive meanwhile.
FileIdentity BringInDictionary(const platform::Path& user_archive, const platform::Path& installed);

}  // namespace launcher
