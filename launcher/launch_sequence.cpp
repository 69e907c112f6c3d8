#include "launcher/launch_sequence.h"

#include <optional>
#include <string>

#include "launcher/bundle_routines.h"
#include "launcher/dictionary.h"
#include "launcher/installation_names.h"
#include "launcher/launch_error.h"
#include "launcher/leftover.h"
#include "launcher/progress_record.h"
#include "launcher/save_check.h"
#include "launcher/session_end.h"
#include "launcher/session_save.h"
#include "platform/command_line.h"
#include "platform/copy_file.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/instance_lock.h"
#include "platform/native.h"
#include "platform/process.h"
#include "platform/remove_folder_tree.h"
#include "platform/startup.h"
#include "resources/bundle.h"

namespace launcher {

namespace {

constexpr std::int32_t kFolderMode = 0;

// One launcher at a time owns the installation: a second one would run from a folder the first
// deletes, and pack whatever it finds there over the user's dictionary.
constexpr char kInUse[] =
    "The installation folder \"%s\" is in use by another launcher; close that one first";
constexpr char kCannotLock[] =
    "The installation folder \"%s\" cannot be locked for this launcher alone";
constexpr char kLinkInPlace[] =
    "The installation folder \"%s\" is a link; a link is not an installation, so nothing was "
    "installed or run";

// The installation folder goes however the run ends, unless it holds work of the session that
// could not be saved anywhere else: then it stays, for the next start to save.
class Installation {
 public:
  explicit Installation(platform::Path dir) : dir_(std::move(dir)) {}
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;
  ~Installation() {
    if (!keep_) platform::RemoveFolderTree(dir_, false);
  }

  void Keep(bool keep) { keep_ = keep; }

 private:
  platform::Path dir_;
  bool keep_ = false;
};

void RequireNoLinkAt(const platform::Path& install_dir) {
  const platform::Path folder = install_dir.WithoutTrailingDelimiters();
  const std::optional<platform::FileInfo> found = platform::QueryFile(folder);
  if (found && (found->attributes & platform::kAttrSymLink) != 0) {
    throw ELaunchError(platform::Format(kLinkInPlace, folder.Utf8().c_str()));
  }
}

// The application and its run time, from the bundle.
void Install(const resources::ResourceRegistry& registry, const platform::Path& install_dir) {
  platform::MakeFolderChain(install_dir);  // a folder not made shows as the bundle is saved
  SaveResourceToFile(registry, resources::kBundleResourceName, install_dir + kBundleArchive);
  ExtractArchive(install_dir + kBundleArchive, install_dir, kFolderMode);
  platform::RemoveFile(install_dir + kBundleArchive);
  ExtractArchive(install_dir + kRuntimeArchive, install_dir, kFolderMode);
  platform::RemoveFile(install_dir + kRuntimeArchive);
}

// The user's files brought in; gives the record of the session they begin, with what the
// user's files were.
ProgressRecord BringIn(const platform::Path& launcher_dir, const platform::Path& install_dir) {
  ProgressRecord record;
  record.launcher_dir = launcher_dir;
  record.program = CurrentIdentity(launcher_dir + kProgram);
  if (platform::FileIsPresent(launcher_dir + kDictionaryArchive)) {
    record.dictionary =
        BringInDictionary(launcher_dir + kDictionaryArchive, install_dir + kDictionaryArchive);
  } else {
    RequireFlatDictionary(install_dir + kDictionaryArchive);
  }
  ExtractArchive(install_dir + kDictionaryArchive, DictionaryFolderIn(install_dir), kFolderMode);
  if (platform::FileIsPresent(launcher_dir + kTable)) {
    platform::CopyFileContents(launcher_dir + kTable, install_dir + kTable,
                               platform::kCopyOverwrite);
  }
  return record;
}

// The application takes its paths in the system code page: where the folders' names are
// beyond it (a letter the code page lacks, a path longer than such a program takes), it is
// started from their short forms, the same folders by names it can use.
void RunApplication(const platform::Path& install_dir, const platform::Path& launcher_dir,
                    const std::string& first_argument, platform::ProcessStartHandler on_started) {
  const platform::Path application = install_dir + kApplication;
  platform::TProcess process;
  process.Parameters.push_back(first_argument);
  process.Executable =
      "\"" + platform::PathForCodePagePrograms(application).value_or(application).Utf8() + "\"";
  if (const std::optional<platform::Path> folder = platform::PathForCodePagePrograms(launcher_dir);
      folder && *folder != launcher_dir) {
    process.CurrentDirectory = *folder;
  }
  auto options = process.Options();
  options.insert(platform::ProcessOption::kWaitOnExit);
  process.SetOptions(options);
  process.OnStarted = std::move(on_started);
  process.Launch();
}

// Every path is a plain concatenation of one of the two folders and a literal. Gives what the
// user must be told once the run is over, the installation reduced to its record until then.
std::optional<std::string> InstallRunAndSave(const resources::ResourceRegistry& registry,
                                             const platform::Path& launcher_dir,
                                             const platform::Path& install_dir) {
  RequireNoLinkAt(install_dir);
  if (std::optional<std::string> untold = ReclaimLeftover(install_dir, launcher_dir)) {
    return untold;
  }
  RequireSavable(launcher_dir);

  Installation installation(install_dir);
  const std::string first_argument = platform::ArgumentAt(1);
  Install(registry, install_dir);
  ProgressRecord record = BringIn(launcher_dir, install_dir);
  WriteProgressRecord(install_dir, record);

  // Recorded before the application can do anything, so that a run killed from now on leaves
  // a record that says which session's work the installation holds.
  RunApplication(install_dir, launcher_dir, first_argument,
                 [&](const platform::ProcessIdentity& started) {
                   record.progress = Progress::kRunning;
                   record.application = started;
                   record.boot = platform::BootIdentity();
                   WriteProgressRecord(install_dir, record);
                 });
  installation.Keep(true);

  const SaveOutcome saved = SaveSession({.install_dir = install_dir,
                                         .launcher_dir = launcher_dir,
                                         .dictionary = record.dictionary,
                                         .program = record.program},
                                        launcher_dir);
  return EndSession(install_dir, record, saved, kRunLeads);
}

}  // namespace

int LaunchSequence(const resources::ResourceRegistry& registry) {
  // Formed before anything can fail, so the clean-up never meets a partial folder name.
  const platform::Path temp_folder = platform::TempFolder();
  const platform::Path launcher_dir = platform::CurrentFolder().WithTrailingDelimiter();
  // Without a temporary folder, the root, never the current folder: that is the user's.
  const platform::Path temp_root = temp_folder.WithTrailingDelimiter();
  const platform::Path install_dir = (temp_root + kInstallFolder).WithTrailingDelimiter();
  // Taken before the installation is looked at; a launcher that cannot have it stops at once
  // and, as the installation is not its own, leaves it alone. The lock lies beside the
  // installation, in a temporary folder that may not exist yet.
  if (!temp_folder.Empty()) platform::MakeFolderChain(temp_folder);
  const platform::InstanceLock lock(temp_root + kInstallFolder + ".lock");
  if (lock.Result() != platform::InstanceLock::Outcome::kHeld) {
    const std::string folder = install_dir.WithoutTrailingDelimiters().Utf8();
    const bool in_use = lock.Result() == platform::InstanceLock::Outcome::kHeldElsewhere;
    throw ELaunchError(platform::Format(in_use ? kInUse : kCannotLock, folder.c_str()));
  }
  const std::optional<std::string> untold = InstallRunAndSave(registry, launcher_dir, install_dir);
  if (!untold) return 0;
  platform::ShowFailureReport(std::make_exception_ptr(ELaunchError(*untold)));
  // Seen: the record of what was to be told goes, and the installation with it.
  platform::RemoveFolderTree(install_dir, false);
  return platform::kFailureExitCode;
}

}  // namespace launcher
