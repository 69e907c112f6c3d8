// An installation found at start is what an earlier run left, as one launcher at a time owns
// the folder: it is never run as found. A run killed while its application ran left that
// session's unsaved work there, which is saved first, as that run's own end would have saved
// it; then the leftover goes, and the run installs afresh.
#pragma once

#include "platform/path.h"

namespace launcher {

// Saves and removes what the earlier run left in `install_dir`; `launcher_dir` takes copies of
// that session's work that cannot go beside the earlier run's files. Both end with a delimiter.
// Raises ELaunchError, before anything of this run's user is touched, when that session's
// application is still running, when its work cannot be saved or the leftover cannot be removed;
// and when its work went into copies, after saying where.
void ReclaimLeftover(const platform::Path& install_dir, const platform::Path& launcher_dir);

}  // namespace launcher
