#include "launcher/session_end.h"

#include "launcher/installation_names.h"
#include "launcher/launch_error.h"
#include "platform/exception.h"
#include "platform/native.h"
#include "platform/remove_folder_tree.h"

namespace launcher {

namespace {

// Everything in the installation but its record.
void RemoveAllButRecord(const platform::Path& install_dir) {
  for (const platform::FileInfo& entry : platform::ListFolder(install_dir + "*")) {
    if (entry.name == platform::Path(".") || entry.name == platform::Path("..") ||
        entry.name == platform::Path(kProgressRecord)) {
      continue;
    }
    platform::RemoveListedEntry(install_dir, entry);
  }
}

}  // namespace

std::optional<std::string> EndSession(const platform::Path& install_dir, ProgressRecord record,
                                      const SaveOutcome& saved, const SaveLeads& leads) {
  if (saved.kept_in_installation) throw ELaunchError(leads.kept + saved.Notes());
  std::optional<std::string> message;
  if (!saved.notes.empty()) {
    message = (saved.in_place ? leads.in_place : leads.aside) + saved.Notes();
  }
  record.progress = Progress::kSaved;
  record.application.reset();
  record.boot.clear();
  record.untold.clear();
  if (message) record.untold.push_back(*message);
  try {
    WriteProgressRecord(install_dir, record);
  } catch (const platform::Exception&) {
    // The record still says the work is unsaved: the next start saves it again, and finds it in
    // place or in the copies named here.
    if (message) throw ELaunchError(*message);
    return std::nullopt;
  }
  if (message) {
    RemoveAllButRecord(install_dir);
  } else {
    platform::RemoveFolderTree(install_dir, false);
  }
  return message;
}

}  // namespace launcher
