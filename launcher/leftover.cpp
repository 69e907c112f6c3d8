#include "launcher/leftover.h"

#include "launcher/dictionary.h"
#include "launcher/installation_names.h"
#include "launcher/launch_error.h"
#include "launcher/progress_record.h"
#include "launcher/session_end.h"
#include "launcher/session_save.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/native.h"
#include "platform/remove_folder_tree.h"

namespace launcher {

namespace {

constexpr SaveLeads kRecoveryLeads = {
    "An earlier start was cut short, and its work could not be saved. ",
    "An earlier start was cut short; its work is saved, but not in place. ",
    "An earlier start was cut short; its work is saved. "};
constexpr SaveLeads kUnreadableLeads = {
    "An earlier start left work that could not be saved. ",
    "An earlier start left work that is kept beside your files. ", ""};

// The first entry the folder still holds, depth first; the folder itself when it is empty.
platform::Path FirstEntryLeftIn(const platform::Path& folder) {
  for (const platform::FileInfo& entry : platform::ListFolder(folder + "*")) {
    if (entry.name == platform::Path(".") || entry.name == platform::Path("..")) continue;
    const bool is_folder = (entry.attributes & platform::kAttrDirectory) != 0 &&
                           (entry.attributes & platform::kAttrSymLink) == 0;
    return is_folder ? FirstEntryLeftIn((folder + entry.name).WithTrailingDelimiter())
                     : folder + entry.name;
  }
  return folder.WithoutTrailingDelimiters();
}

// Raises when the leftover is still there.
void RequireGone(const platform::Path& install_dir) {
  const platform::Path folder = install_dir.WithoutTrailingDelimiters();
  if (!platform::QueryFile(folder)) return;
  throw ELaunchError(platform::Format(
      "The installation folder \"%s\" is left from an earlier start and cannot be removed: "
      "another program still uses \"%s\". Close it (or restart Windows), then start the "
      "launcher again",
      folder.Utf8().c_str(), FirstEntryLeftIn(install_dir).Utf8().c_str()));
}

// After EndSession: the leftover is gone, or stays for the message the user must see. One that
// stays without a message (its record could not be written, or a file of it is held) is not
// touched again: it stops the run.
std::optional<std::string> Ended(const platform::Path& install_dir,
                                 std::optional<std::string> message) {
  if (!message) RequireGone(install_dir);
  return message;
}

// Why the folder `record` names may no longer be the user's folder of that session (renamed and
// made anew, say): its files are neither those the session began with nor the session's own.
// Empty while it is that folder.
std::string DoubtAbout(const ProgressRecord& record, const platform::Path& install_dir) {
  const platform::Path& folder = record.launcher_dir;
  const std::string doubt = platform::Format(
      "\"%s\" no longer holds the files that the earlier start began with", folder.Utf8().c_str());
  const std::optional<platform::FileInfo> found =
      platform::QueryFile(folder.WithoutTrailingDelimiters());
  if (!found || (found->attributes & platform::kAttrDirectory) == 0) return doubt;
  try {
    const std::optional<FileIdentity> program = CurrentIdentity(folder + kProgram);
    if (program != record.program && program != CurrentIdentity(install_dir + kProgram)) {
      return doubt;
    }
    if (record.dictionary && CurrentIdentity(folder + kDictionaryArchive) != record.dictionary &&
        !ArchiveHoldsFolder(folder + kDictionaryArchive, DictionaryFolderIn(install_dir))) {
      return doubt;
    }
  } catch (const platform::Exception&) {
    // A file another program holds: the save tells it apart.
  }
  return {};
}

// The record cannot say whether the leftover holds a session's unsaved work, nor whose folder
// it came from: whatever work it may hold is kept in copies beside this run's user's files.
std::optional<std::string> KeepUnrecorded(const platform::Path& install_dir,
                                          const platform::Path& launcher_dir,
                                          const std::string& why) {
  // Cut short, as far as anyone can tell: copies an earlier such start kept are taken again.
  Session session{.install_dir = install_dir, .launcher_dir = launcher_dir, .cut_short = true};
  // Any identity will do: the doubt keeps the user's own dictionary from being compared.
  if (platform::QueryFile(install_dir + kDictionaryFolder)) session.dictionary = FileIdentity{};
  session.folder_doubt = platform::Format(
      "the record of an earlier start could not be read (%s), so its work may not be saved",
      why.c_str());
  const SaveOutcome saved = SaveSession(session, launcher_dir);
  ProgressRecord record;
  record.launcher_dir = launcher_dir;
  return Ended(install_dir, EndSession(install_dir, record, saved, kUnreadableLeads));
}

}  // namespace

std::optional<std::string> ReclaimLeftover(const platform::Path& install_dir,
                                           const platform::Path& launcher_dir) {
  const platform::Path folder = install_dir.WithoutTrailingDelimiters();
  if (!platform::QueryFile(folder)) return std::nullopt;
  if (platform::OthersMayWrite(folder)) {
    throw ELaunchError(platform::Format(
        "The installation folder \"%s\" belongs to another user, or every user may write to it, "
        "so it is not this launcher's; nothing was removed or run. Remove it, or set TEMP to a "
        "folder of your own",
        folder.Utf8().c_str()));
  }

  std::optional<ProgressRecord> record;
  try {
    record = ReadProgressRecord(install_dir);
  } catch (const platform::Exception& unreadable) {
    return KeepUnrecorded(install_dir, launcher_dir, unreadable.Message());
  }
  if (record && record->progress == Progress::kRunning) {
    if (record->application && platform::ProcessIsRunning(*record->application)) {
      throw ELaunchError(platform::Format(
          "The application of an earlier start is still running (process %u) from \"%s\"; "
          "close it, then start the launcher again",
          static_cast<unsigned>(record->application->id), folder.Utf8().c_str()));
    }
    const Session session{.install_dir = install_dir,
                          .launcher_dir = record->launcher_dir,
                          .dictionary = record->dictionary,
                          .program = record->program,
                          .cut_short = true,
                          .after_restart = !platform::IsCurrentBoot(record->boot),
                          .folder_doubt = DoubtAbout(*record, install_dir)};
    const SaveOutcome saved = SaveSession(session, launcher_dir);
    return Ended(install_dir, EndSession(install_dir, *record, saved, kRecoveryLeads));
  }
  if (record && !record->untold.empty()) {
    std::string message = "An earlier start could not tell you this:";
    for (const std::string& untold : record->untold) message += " " + untold;
    return message;
  }
  platform::RemoveFolderTree(install_dir, false);
  RequireGone(install_dir);
  return std::nullopt;
}

}  // namespace launcher
