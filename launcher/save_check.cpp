/*
 * Checks, before anything runs, that the save can work in the launcher's folder. A probe file is
 * created there for exclusive use, closed and removed; then the dictionary archive and the program
 * there are refused if marked read-only. The probe's name is padded to the length of the longest
 * name the save writes, so a name the folder refuses for its length is refused here first. Each
 * failure raises ELaunchError with a message saying what to do.
 */
#include "launcher/save_check.h"

#include "launcher/installation_names.h"
#include "launcher/launch_error.h"
#include "launcher/session_save.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/native.h"

namespace launcher {

namespace {

// Of a fixed name, so that one a killed run left is simply taken again and goes.
constexpr char kProbeStem[] = "korvantel-launcher save check";
constexpr char kProbeExtension[] = ".tmp";

platform::Path ProbeName() {
  std::string name = kProbeStem;
  const std::size_t length = LongestSavedName();
  const std::size_t extension = sizeof kProbeExtension - 1;
  // Pads with "~" so the whole name is LongestSavedName() long: a 29-character stem and ".tmp"
  // under a longest of 40 take 7. A name already that long or longer gets no padding.
  if (name.size() + extension < length) name.append(length - name.size() - extension, '~');
  return platform::Path(name + kProbeExtension);
}

void RequireNewFileTaken(const platform::Path& launcher_dir) {
  const platform::Path probe = launcher_dir + ProbeName();
  platform::NativeFile file = platform::NativeFile::Open(probe, platform::FileAccess::kCreate,
                                                         platform::FileShare::kExclusive);
  // A create that cannot be closed counts as not taken.
  const bool taken = file.IsOpen() && file.Close();
  if (!taken) {
    throw ELaunchError(platform::Format(
        "The launcher's folder \"%s\" takes no new file such as \"%s\", so your work could not "
        "be saved there; nothing was run. Start the launcher from a folder you may write to",
        launcher_dir.Utf8().c_str(), probe.Utf8().c_str()));
  }
  // The save removes its temporary files as the probe goes; one left is taken again next time.
  if (!platform::RemoveFile(probe)) {
    throw ELaunchError(platform::Format(
        "The launcher's folder \"%s\" lets no file such as \"%s\" be removed, so your work "
        "could not be saved there; nothing was run. Start the launcher from a folder you may "
        "write to",
        launcher_dir.Utf8().c_str(), probe.Utf8().c_str()));
  }
}

void RequireWritable(const platform::Path& path) {
  const std::optional<platform::FileInfo> info = platform::QueryFile(path);
  // An absent file passes, as there is nothing to overwrite.
  if (info && (info->attributes & platform::kAttrReadOnly) != 0) {
    throw ELaunchError(platform::Format(
        "\"%s\" is read-only, so your work could not be saved to it; nothing was run. Clear its "
        "read-only mark (in its properties) and start again",
        path.Utf8().c_str()));
  }
}

}  // namespace

void RequireSavable(const platform::Path& launcher_dir) {
  RequireNewFileTaken(launcher_dir);
  RequireWritable(launcher_dir + kDictionaryArchive);
  RequireWritable(launcher_dir + kProgram);
}

}  // namespace launcher
