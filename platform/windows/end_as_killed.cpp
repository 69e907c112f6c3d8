#include "platform/windows/windows_api.h"

namespace platform {

[[noreturn]] void EndAsKilled() {
  ::TerminateProcess(::GetCurrentProcess(), 9);
  ::ExitProcess(9);  // not reached: termination does not return
}

}  // namespace platform
