// The names the launcher and its bundle work with, each written once: for the launcher, for the
// build's check and writer of bundles (packaging/), and for the benchmark's scripts, which
// bench/installation_names hands them to. Paths are formed from them by plain concatenation
// with the launcher's folder or the installation folder, both of which end with the host's
// delimiter.
#pragma once

#include "platform/path.h"

namespace launcher {

inline constexpr char kInstallFolder[] = "korvantel42";
inline constexpr char kBundleArchive[] = "korvantelprincipal.zip";
// At the bundle's root, as the bundle stores them.
inline constexpr char kApplication[] = "korvantel.exe";
inline constexpr char kStoredRuntimeArchive[] = "Yap.zip";
inline constexpr char kDictionaryArchive[] = "vevivur.zip";
// The launcher names the run-time archive so: names match without regard to case.
inline constexpr char kRuntimeArchive[] = "yap.zip";
inline constexpr char kDictionaryFolder[] = "vevivur";
inline constexpr char kTable[] = "trad_dyn.csv";
inline constexpr char kProgram[] = "trad_dyn.pl";
// The dictionary folder of the installation `install_dir`, ending with a delimiter.
inline platform::Path DictionaryFolderIn(const platform::Path& install_dir) {
  return (install_dir + kDictionaryFolder).WithTrailingDelimiter();
}
// The launcher's own record of how far a run got, kept in the installation folder.
inline constexpr char kProgressRecord[] = "korvantel-launcher.progress";

}  // namespace launcher
