// check_bundle BUNDLE [MACHINE]: the build's check of a bundle before it is embedded. MACHINE
// (i386 or x86-64) is the one a Windows product runs on, which "korvantel.exe" must be built for.
// Prints one line of what the bundle holds and exits with 0, or one line per fault on the
// standard error and exits with 1.
#include <iostream>
#include <optional>
#include <string>

#include "packaging/bundle_check.h"

int main(int argc, char** argv) {
  std::optional<packaging::WindowsMachine> machine;
  if (argc == 3) machine = packaging::WindowsMachineNamed(argv[2]);
  if ((argc != 2 && argc != 3) || (argc == 3 && !machine)) {
    std::cerr << "usage: check_bundle BUNDLE [i386|x86-64]\n";
    return 2;
  }
  const packaging::BundleCheck check = packaging::CheckBundle(platform::Path(argv[1]), machine);
  if (!check.faults.empty()) {
    std::cerr << "The bundle " << argv[1] << " cannot be built into the launcher:\n";
    for (const std::string& fault : check.faults) std::cerr << "  " << fault << '\n';
    return 1;
  }
  std::cout << check.summary << '\n';
  return 0;
}
