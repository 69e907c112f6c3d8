// What the launcher relies on in the bundle it carries, checked by the build before the bundle
// is embedded: a bundle that fails here would fail every first run of every user.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "packaging/windows_executable.h"
#include "platform/path.h"

namespace packaging {

struct BundleCheck {
  // One message per fault, each naming the bundle and the entry; empty for a usable bundle.
  std::vector<std::string> faults;
  // One line of what a usable bundle holds: its entries and sizes, and those of its archives.
  std::string summary;
};

// Reads the bundle file `bundle` with the launcher's own reader and verifies it without writing
// anything out:
// - the bundle, its "Yap.zip" and its "vevivur.zip" each read as the reader reads them (no
//   archive comment, no encryption, safe names), and every entry of the three expands, stored or
//   deflated, to its recorded size and CRC-32;
// - "korvantel.exe", "Yap.zip" and "vevivur.zip" lie at the bundle's root;
// - "vevivur.zip" is flat, as launcher::RequireFlatDictionary has it;
// - for a Windows product (`machine`), "korvantel.exe" is a Windows executable for that machine.
BundleCheck CheckBundle(const platform::Path& bundle, std::optional<WindowsMachine> machine);

}  // namespace packaging
