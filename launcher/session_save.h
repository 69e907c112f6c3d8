// Carrying a session's work back to the user's folder: "trad_dyn.pl" when the application left
// one, and the dictionary folder packed again when the user keeps a dictionary. Nothing of a
// session whose application ran is ever lost: each file goes over the user's own only while
// that still holds the bytes it held when the session began, checked again at each try of the
// replace; otherwise, or when it cannot be replaced, the new file stays beside it under a name
// that says why; failing that, the work stays in the installation for the next start to save.
// A failure with one file never skips the other.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "launcher/file_identity.h"
#include "platform/path.h"

namespace launcher {

struct Session {
  platform::Path install_dir{};   // ending with a delimiter
  platform::Path launcher_dir{};  // where the user's files are, ending with a delimiter
  // The user's files when the session began; nothing where the user kept none. A user without
  // a dictionary gets none back, whatever the application did to the bundle's.
  std::optional<FileIdentity> dictionary{};
  std::optional<FileIdentity> program{};
  // A run of this session was cut short: it may have kept some of the work aside already.
  bool cut_short = false;
  // The system restarted while the application ran: files it had not flushed may not be whole,
  // so each user's file the save replaces is kept beside it.
  bool after_restart = false;
  // Why `launcher_dir` may no longer be the folder of that session; empty while it is. The
  // work then goes into copies in the spare folder, and nothing into `launcher_dir`.
  std::string folder_doubt{};
};

struct SaveOutcome {
  bool in_place = true;               // all of the work is in the user's files
  bool kept_in_installation = false;  // some of it is only in the installation
  // What the user must learn: where each piece of work is that did not go in place, and what
  // happened to the user's files on the way, in plain words.
  std::vector<std::string> notes;

  // The notes, one after the other.
  std::string Notes() const;
};

// The length of the longest name the save may give a file in the user's folder.
std::size_t LongestSavedName();

// Saves the session. A copy that cannot be written beside the user's file is written into
// `spare_dir` (ending with a delimiter) when that is another folder. Never raises.
SaveOutcome SaveSession(const Session& session, const platform::Path& spare_dir);

}  // namespace launcher
