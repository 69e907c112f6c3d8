// installation_names: the names of the launcher and its bundle that the benchmark's scripts use,
// one NAME=value line each, as launcher/installation_names.h has them: run_bench reads them and
// hands them to install_steps.sh through its environment. The run-time archive is named as the
// bundle stores it, which the scripts' unzip needs, comparing names with regard to case.
#include <cstdio>

#include "launcher/installation_names.h"
#include "platform/path.h"

int main() {
  // A folder as the scripts name it, without the delimiter the launcher's paths go on from.
  const platform::Path dictionary_folder =
      platform::Path(launcher::kDictionaryFolder).WithoutTrailingDelimiters();
  const struct {
    const char* variable;
    const char* value;
  } names[] = {
      {"KORVANTEL_INSTALL_FOLDER", launcher::kInstallFolder},
      {"KORVANTEL_BUNDLE_ARCHIVE", launcher::kBundleArchive},
      {"KORVANTEL_APPLICATION", launcher::kApplication},
      {"KORVANTEL_RUNTIME_ARCHIVE", launcher::kStoredRuntimeArchive},
      {"KORVANTEL_DICTIONARY_ARCHIVE", launcher::kDictionaryArchive},
      {"KORVANTEL_DICTIONARY_FOLDER", dictionary_folder.Utf8().c_str()},
      {"KORVANTEL_TABLE", launcher::kTable},
      {"KORVANTEL_PROGRAM", launcher::kProgram},
  };
  for (const auto& [variable, value] : names) std::printf("%s=%s\n", variable, value);
  return 0;
}
