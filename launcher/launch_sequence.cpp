#include "launcher/launch_sequence.h"

#include <string>

#include "launcher/bundle_routines.h"
#include "launcher/dictionary.h"
#include "launcher/launch_error.h"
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

// The names the launcher works with, each once. Both folders end with a delimiter, and some
// paths below add one of their own all the same: the doubled delimiter goes to the system as it
// stands, which takes it for one.
constexpr char kInstallFolder[] = "korvantel42";
constexpr char kApplication[] = "korvantel.exe";
constexpr char kBundleArchive[] = "korvantelprincipal.zip";
// The bundle stores "Yap.zip"; names match without regard to case.
constexpr char kRuntimeArchive[] = "yap.zip";
constexpr char kDictionaryArchive[] = "vevivur.zip";
constexpr char kDictionaryFolder[] = "vevivur\\";
constexpr char kTable[] = "trad_dyn.csv";
constexpr char kProgram[] = "trad_dyn.pl";

// One launcher at a time owns the installation: a second one would run from a folder the first
// deletes, and pack whatever it finds there over the user's dictionary.
constexpr char kInUse[] =
    "The installation folder \"%s\" is in use by another launcher; close that one first";
constexpr char kCannotLock[] =
    "The installation folder \"%s\" cannot be locked for this launcher alone";
constexpr char kLinkInPlace[] =
    "The installation folder \"%s\" is a link; a link is not an installation, so nothing was "
    "installed or run";

void RunApplication(const std::string& install_dir, const std::string& first_argument) {
  platform::TProcess process;
  process.Parameters.push_back(first_argument);
  process.Executable = "\"" + install_dir + kApplication + "\"";
  auto options = process.Options();
  options.insert(platform::ProcessOption::kWaitOnExit);
  process.SetOptions(options);
  process.Launch();
}

// Removes the installation however the run ends; the removal itself never raises.
class InstallationCleanUp {
 public:
  explicit InstallationCleanUp(std::string install_dir_utf8)
      : install_dir_utf8_(std::move(install_dir_utf8)) {}
  InstallationCleanUp(const InstallationCleanUp&) = delete;
  InstallationCleanUp& operator=(const InstallationCleanUp&) = delete;
  ~InstallationCleanUp() { platform::RemoveFolderTree(install_dir_utf8_, false); }

 private:
  std::string install_dir_utf8_;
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

// `launcher_dir` is UTF-8, `install_dir` in the system code page (`install_dir_utf8` is the
// same folder); each path is formed as a plain concatenation and converted whole where an
// operation wants the other encoding.
void InstallRunAndCarryBack(const resources::ResourceRegistry& registry,
                            const std::string& launcher_dir, const std::string& install_dir,
                            const std::string& install_dir_utf8) {
  // Asked before anything runs: a user file that cannot be looked for must stop the run before
  // the application has worked on it, not after.
  const std::string launcher_dir_system = ToSystemCodePage(launcher_dir);
  RequireNoLinkAt(install_dir);
  std::string first_argument;

  if (!platform::FileIsPresent(install_dir + "\\" + kApplication)) {
    platform::MakeFolderChain(install_dir_utf8);
    first_argument = platform::ArgumentAt(1);
    SaveResourceToFile(registry, resources::kBundleResourceName, install_dir + kBundleArchive);
    ExtractArchive(install_dir_utf8 + "\\" + kBundleArchive, install_dir_utf8, kFolderMode);
    platform::RemoveFile(install_dir_utf8 + kBundleArchive);
    ExtractArchive(install_dir_utf8 + "\\" + kRuntimeArchive, install_dir_utf8, kFolderMode);
    platform::RemoveFile(install_dir_utf8 + "\\" + kRuntimeArchive);
    if (platform::FileIsPresent(launcher_dir_system + kDictionaryArchive)) {
      // Refused before it is copied or the application sees it: the user's file stays as it is.
      RequireFlatDictionary(launcher_dir_system + kDictionaryArchive);
      platform::CopyFileContents(launcher_dir + kDictionaryArchive,
                                 install_dir_utf8 + kDictionaryArchive, platform::kCopyOverwrite);
    } else {
      RequireFlatDictionary(install_dir + kDictionaryArchive);
    }
    ExtractArchive(install_dir_utf8 + "\\" + kDictionaryArchive,
                   install_dir_utf8 + kDictionaryFolder, kFolderMode);
    if (platform::FileIsPresent(launcher_dir_system + kTable)) {
      platform::CopyFileContents(launcher_dir + kTable, install_dir_utf8 + kTable,
                                 platform::kCopyOverwrite);
    }
  }

  RunApplication(install_dir, first_argument);

  if (platform::FileIsPresent(install_dir + kProgram)) {
    platform::CopyFileContents(install_dir_utf8 + kProgram, launcher_dir + kProgram,
                               platform::kCopyOverwrite);
  }
  // Only a user who keeps a dictionary archive gets it back.
  if (platform::FileIsPresent(launcher_dir_system + kDictionaryArchive)) {
    PackFolder(install_dir_utf8 + kDictionaryFolder, launcher_dir + "\\" + kDictionaryArchive);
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
  const std::string install_dir_utf8 = ToUtf8(install_dir);
  const InstallationCleanUp clean_up(install_dir_utf8);
  InstallRunAndCarryBack(registry, launcher_dir, install_dir, install_dir_utf8);
}

}  // namespace launcher
