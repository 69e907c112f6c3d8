// An installation found at start is what an earlier run left, as one launcher at a time owns
// the folder: it is never run as found. A run killed while its application ran left that
// session's unsaved work there, which is saved first, as that run's own end would have saved
// it; a run stopped before it could tell the user what its save did left that in its record,
// which is told now. A record that cannot be read may hide either: what the leftover holds is
// kept beside the user's files. Then the leftover goes, and the run installs afresh.
#pragma once

#include <optional>
#include <string>

#include "platform/path.h"

namespace launcher {

// Saves and removes what the earlier run left in `install_dir`; `launcher_dir` takes copies of
// that session's work that cannot go beside the earlier run's files. Both end with a delimiter.
// Gives what the user must be told before anything else happens, the leftover reduced to its
// record until the user has seen it. Raises ELaunchError, before anything of this run's user is
// touched, when that session's application is still running, when its work cannot be saved
// or the leftover cannot be removed.
std::optional<std::string> ReclaimLeftover(const platform::Path& install_dir,
                                           const platform::Path& launcher_dir);

}  // namespace launcher
