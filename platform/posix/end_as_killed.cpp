#include <signal.h>
#include <unistd.h>

namespace platform {

[[noreturn]] void EndAsKilled() {
  ::kill(::getpid(), SIGKILL);
  ::_exit(137);  // not reached: the signal cannot be caught
}

}  // namespace platform
