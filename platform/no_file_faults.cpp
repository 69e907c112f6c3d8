// Every program but the fault-injection build of the launcher: no operation ever fails here.
#include "platform/file_faults.h"

namespace platform {

std::optional<FileFault> InjectedFault(FileOperation /*operation*/) { return std::nullopt; }

}  // namespace platform
