// Before the application starts, the launcher makes sure that it will be able to save the
// session: a session whose work cannot go back is better not begun.
#pragma once

#include "platform/path.h"

namespace launcher {

// Raises ELaunchError, naming the file and what to do, when the launcher's folder
// `launcher_dir` (ending with a delimiter) takes no new file with a name as long as any the
// save writes there, or when the user's dictionary or program there is read-only.
void RequireSavable(const platform::Path& launcher_dir);

}  // namespace launcher
