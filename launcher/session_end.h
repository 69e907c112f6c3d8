// What follows the save of a session, for a run and for the recovery of a killed one alike:
// the record says that the work is saved, and what the user has yet to learn of it, before
// anything of the installation goes, so that a kill at any moment leaves a record that tells
// the truth. What the user has yet to learn stays recorded until it has been shown.
#pragma once

#include <optional>
#include <string>

#include "launcher/progress_record.h"
#include "launcher/session_save.h"

namespace launcher {

// How a message about a saved session begins, for each way the save went.
struct SaveLeads {
  const char* kept;      // some of the work stays in the installation
  const char* aside;     // all of it is saved, some of it in copies
  const char* in_place;  // all of it is in place, with something to tell
};

inline constexpr SaveLeads kRunLeads = {"Not all of your work could be saved in place. ",
                                        "Not all of your work could be saved in place. ",
                                        "Your work is saved. "};

// Ends the session that `record` describes after its save: gives the message the user must
// see, if any, with the installation `install_dir` reduced to its record until then; without
// one, the installation is removed. Raises ELaunchError with the message when some of the work
// stays in the installation, or when the record cannot say that the rest is saved: the
// installation then stays for the next start.
std::optional<std::string> EndSession(const platform::Path& install_dir, ProgressRecord record,
                                      const SaveOutcome& saved, const SaveLeads& leads);

}  // namespace launcher
