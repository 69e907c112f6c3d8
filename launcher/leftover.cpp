#include "launcher/leftover.h"

#include <optional>

#include "launcher/launch_error.h"
#include "launcher/progress_record.h"
#include "launcher/session_save.h"
#include "platform/exception.h"
#include "platform/native.h"
#include "platform/remove_folder_tree.h"

namespace launcher {

namespace {

// The first entry the folder still holds, depth first; the folder itself when it is empty.
platform::Path FirstEntryLeftIn(const platform::Path& folder) {
  for (const platform::FileInfo& entry : platform::ListFolder(folder + "*")) {
    if (entry.name == platform::Path(".") || entry.name == platform::Path("..")) continue;
    const bool is_folder = (entry.attributes & platform::kAttrDirectory) != 0 &&
                           (entry.attributes & platform::kAttrSymLink) == 0;
    return is_folder ? FirstEntryLeftIn(folder + entry.name + "\\") : folder + entry.name;
  }
  return folder.WithoutTrailingDelimiters();
}

}  // namespace

void ReclaimLeftover(const platform::Path& install_dir, const platform::Path& launcher_dir) {
  const platform::Path folder = install_dir.WithoutTrailingDelimiters();
  if (!platform::QueryFile(folder)) return;

  std::optional<SaveOutcome> saved;
  const std::optional<ProgressRecord> record = ReadProgressRecord(install_dir);
  if (record && record->progress == Progress::kRunning) {
    if (record->application && platform::ProcessIsRunning(*record->application)) {
      throw ELaunchError(platform::Format(
          "The application of an earlier start is still running (process %u) from \"%s\"; "
          "close it, then start the launcher again",
          static_cast<unsigned>(record->application->id), folder.Utf8().c_str()));
    }
    saved =
        SaveSession({install_dir, record->launcher_dir, record->dictionary, record->program, true},
                    launcher_dir);
    if (saved->kept_in_installation) {
      throw ELaunchError("An earlier start was cut short, and its work could not be saved. " +
                         saved->Notes());
    }
  }
  if (!platform::RemoveFolderTree(install_dir, false)) {
    throw ELaunchError(platform::Format(
        "The installation folder \"%s\" is left from an earlier start and cannot be removed: "
        "another program still uses \"%s\". Close it (or restart Windows), then start the "
        "launcher again",
        folder.Utf8().c_str(), FirstEntryLeftIn(install_dir).Utf8().c_str()));
  }
  if (saved && !saved->in_place) {
    throw ELaunchError("An earlier start was cut short; its work is saved, but not in place. " +
                       saved->Notes());
  }
}

}  // namespace launcher
