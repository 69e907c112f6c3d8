#include "launcher/launch_sequence.h"

#include <string>

#include "launcher/bundle_routines.h"
#include "launcher/dictionary.h"
#include "launcher/installation_names.h"
#include "launcher/launch_error.h"
#include "launcher/leftover.h"
#include "launcher/progress_record.h"
#include "launcher/save_check.h"
#include "launcher/session_save.h"
#include "launcher/text_encoding.h"
#include "platform/command_line.h"
#include "platform/copy_file.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/instance_lock.h"
#include "platform/native.h"
#include "platform/process.h"
#include "platform/remove_folder_tree.h"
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
  explicit Installation(std::string dir_utf8) : dir_utf8_(std::move(dir_utf8)) {}
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;
  ~Installation() {
    if (!keep_) platform::RemoveFolderTree(dir_utf8_, false);
  }

  void Keep(bool keep) { keep_ = keep; }

 private:
  std::string dir_utf8_;
  bool keep_ = false;
};

std::string WithoutTrailingDelimiters(std::string path) {
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  return path;
}

void RequireNoLinkAt(const std::string& install_dir) {
  const std::string folder = WithoutTrailingDelimiters(install_dir);
  const std::optional<platform::FileInfo> found =
      platform::QueryFile(folder, platform::Encoding::kSystemCodePage);
  if (found && (found->attributes & platform::kAttrSymLink) != 0) {
    throw ELaunchError(platform::Format(kLinkInPlace, folder.c_str()));
  }
}

// The application and its run time, from the bundle.
void Install(const resources::ResourceRegistry& registry, const std::string& install_dir,
             const std::string& install_dir_utf8) {
  platform::MakeFolderChain(install_dir_utf8);
  SaveResourceToFile(registry, resources::kBundleResourceName, install_dir + kBundleArchive);
  ExtractArchive(install_dir_utf8 + "\\" + kBundleArchive, install_dir_utf8, kFolderMode);
  platform::RemoveFile(install_dir_utf8 + kBundleArchive);
  ExtractArchive(install_dir_utf8 + "\\" + kRuntimeArchive, install_dir_utf8, kFolderMode);
  platform::RemoveFile(install_dir_utf8 + "\\" + kRuntimeArchive);
}

// The user's files brought in; gives the record of the session they begin, with what the
// user's files were.
ProgressRecord BringIn(const std::string& launcher_dir, const std::string& install_dir,
                       const std::string& install_dir_utf8) {
  ProgressRecord record;
  record.launcher_dir = launcher_dir;
  record.program = CurrentIdentity(launcher_dir + kProgram);
  if (platform::FileIsPresent(launcher_dir + kDictionaryArchive, platform::Encoding::kUtf8)) {
    record.dictionary =
        BringInDictionary(launcher_dir + kDictionaryArchive, install_dir_utf8 + kDictionaryArchive);
  } else {
    RequireFlatDictionary(install_dir + kDictionaryArchive);
  }
  ExtractArchive(install_dir_utf8 + "\\" + kDictionaryArchive, install_dir_utf8 + kDictionaryFolder,
                 kFolderMode);
  if (platform::FileIsPresent(launcher_dir + kTable, platform::Encoding::kUtf8)) {
    platform::CopyFileContents(launcher_dir + kTable, install_dir_utf8 + kTable,
                               platform::kCopyOverwrite);
  }
  return record;
}

void RunApplication(const std::string& install_dir, const std::string& first_argument,
                    platform::ProcessStartHandler on_started) {
  platform::TProcess process;
  process.Parameters.push_back(first_argument);
  process.Executable = "\"" + install_dir + kApplication + "\"";
  auto options = process.Options();
  options.insert(platform::ProcessOption::kWaitOnExit);
  process.SetOptions(options);
  process.OnStarted = std::move(on_started);
  process.Launch();
}

// `launcher_dir` is UTF-8, `install_dir` in the system code page (`install_dir_utf8` is the
// same folder); each path is formed as a plain concatenation and converted whole where an
// operation wants the other encoding.
void InstallRunAndSave(const resources::ResourceRegistry& registry, const std::string& launcher_dir,
                       const std::string& install_dir, const std::string& install_dir_utf8) {
  // Asked before anything runs: a user file that cannot be looked for must stop the run before
  // the application has worked on it, not after.
  ToSystemCodePage(launcher_dir);
  RequireNoLinkAt(install_dir);
  ReclaimLeftover(install_dir_utf8, launcher_dir);
  RequireSavable(launcher_dir);

  Installation installation(install_dir_utf8);
  const std::string first_argument = platform::ArgumentAt(1);
  Install(registry, install_dir, install_dir_utf8);
  ProgressRecord record = BringIn(launcher_dir, install_dir, install_dir_utf8);
  WriteProgressRecord(install_dir_utf8, record);

  // Recorded before the application can do anything, so that a run killed from now on leaves
  // a record that says which session's work the installation holds.
  RunApplication(install_dir, first_argument, [&](const platform::ProcessIdentity& started) {
    record.progress = Progress::kRunning;
    record.application = started;
    WriteProgressRecord(install_dir_utf8, record);
  });
  installation.Keep(true);

  const SaveOutcome saved = SaveSession(
      {install_dir_utf8, launcher_dir, record.dictionary, record.program}, launcher_dir);
  if (!saved.kept_in_installation) {
    installation.Keep(false);
    record.progress = Progress::kSaved;
    try {
      WriteProgressRecord(install_dir_utf8, record);
    } catch (const platform::Exception&) {
      // A record left at "running" only makes a next start save the same work again.
    }
  }
  if (!saved.in_place) {
    throw ELaunchError("Not all of your work could be saved in place. " + saved.Notes());
  }
}

}  // namespace

void LaunchSequence(const resources::ResourceRegistry& registry) {
  // Formed before anything can fail, so the clean-up never meets a partial folder name.
  const std::string temp_folder = platform::TempFolder();
  const std::string launcher_dir = platform::CurrentFolder() + "\\";
  const std::string install_dir = temp_folder + "\\" + kInstallFolder + "\\";
  // Taken before the installation is looked at; a launcher that cannot have it stops at once
  // and, as the installation is not its own, leaves it alone. The lock lies beside the
  // installation, in a temporary folder that may not exist yet.
  if (!temp_folder.empty()) platform::MakeFolderChain(ToUtf8(temp_folder));
  const platform::InstanceLock lock(temp_folder + "\\" + kInstallFolder + ".lock",
                                    platform::Encoding::kSystemCodePage);
  if (lock.Result() != platform::InstanceLock::Outcome::kHeld) {
    const std::string folder = WithoutTrailingDelimiters(install_dir);
    const bool in_use = lock.Result() == platform::InstanceLock::Outcome::kHeldElsewhere;
    throw ELaunchError(platform::Format(in_use ? kInUse : kCannotLock, folder.c_str()));
  }
  InstallRunAndSave(registry, launcher_dir, install_dir, ToUtf8(install_dir));
}

}  // namespace launcher
