// How far a run got, kept in the installation folder so that the next run knows what an
// installation it finds holds. The record is replaced whole in one step each time it changes,
// so a run killed at any moment leaves either the old record or the new one: a leftover
// without one holds nothing that was not saved.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/file_identity.h"
#include "platform/native.h"

namespace launcher {

enum class Progress {
  kInstalled,  // the user's files brought in; the application has not run
  kRunning,    // the application was started: its work is not saved yet
  kSaved,      // the session's work is saved; `untold` says what the user has not been told
};

struct ProgressRecord {
  Progress progress = Progress::kInstalled;
  platform::Path launcher_dir;                           // ending with a delimiter
  std::optional<platform::ProcessIdentity> application;  // while kRunning
  std::string boot;  // the system's boot the application ran in, while kRunning
  // The user's files when the session began; nothing where the user kept none.
  std::optional<FileIdentity> dictionary;
  std::optional<FileIdentity> program;
  // What the save did that the user must learn (copies kept aside, say), until it is shown.
  std::vector<std::string> untold;

  bool operator==(const ProgressRecord&) const = default;
};

// Every byte of the folder's name and of the notes is kept, line breaks included.
std::string Serialize(const ProgressRecord& record);
// Nothing for a text that is not a whole record.
std::optional<ProgressRecord> ParseProgressRecord(std::string_view text);

// Replaces the record in the installation folder `install_dir` (ending with a delimiter).
// Raises EFCreateError or EWriteError when it cannot.
void WriteProgressRecord(const platform::Path& install_dir, const ProgressRecord& record);
// The record there, read while another program holds it for a moment; nothing when there is
// none. Raises EFOpenError or EReadError when one is there that cannot be read whole.
std::optional<ProgressRecord> ReadProgressRecord(const platform::Path& install_dir);

}  // namespace launcher
