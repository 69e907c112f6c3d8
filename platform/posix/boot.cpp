#include <fstream>
#include <string>

#include "platform/native.h"

namespace platform {

// Linux names each boot with a random identifier of its own.
std::string BootIdentity() {
  std::ifstream file("/proc/sys/kernel/random/boot_id");
  std::string identity;
  std::getline(file, identity);
  return identity;
}

bool IsCurrentBoot(std::string_view recorded) {
  return !recorded.empty() && recorded == BootIdentity();
}

}  // namespace platform
