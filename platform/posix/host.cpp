// Process-level host services: arguments, environment, current directory, waiting, and the
// failure report's output.
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>

#include "platform/ascii_case.h"
#include "platform/native.h"
#include "platform/path.h"
#include "platform/posix/local_time.h"

namespace platform {

namespace {

// The arguments as InitializeHost received them: the platform's record of its command line.
std::vector<std::string>& Arguments() {
  static std::vector<std::string> arguments;
  return arguments;
}

void WriteToStandardError(std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = ::write(STDERR_FILENO, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(put));
  }
}

}  // namespace

void InitializeHost(int argc, char** argv) {
  Arguments().assign(argv, argv + argc);
  // A write to a pipe whose reader has gone (the gate of a program that died before its
  // release, a closed standard error) fails with EPIPE, to be reported as any failure, instead
  // of ending the launcher without a word or its clean-up. Started programs get the default
  // back (process_start.cpp).
  std::signal(SIGPIPE, SIG_IGN);
}

Path CurrentDirectory() {
  std::string buffer(256, '\0');
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(buffer.find('\0'));
  return Path(std::move(buffer));
}

std::size_t PathRootLength(std::string_view path) {
  return !path.empty() && IsPathDelimiter(path.front()) ? 1 : 0;
}

std::optional<std::string> EnvironmentVariable(std::string_view name) {
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view definition(*entry);
    const std::size_t equals = definition.find('=');
    if (equals != std::string_view::npos &&
        EqualIgnoringAsciiCase(definition.substr(0, equals), name)) {
      return std::string(definition.substr(equals + 1));
    }
  }
  return std::nullopt;
}

// Never a folder other users can write to, such as a shared /tmp: one of them could plant an
// installation there for the launcher to run. TMPDIR is the user's own choice.
Path FallbackTempFolder() {
  for (const char* name : {"TMPDIR", "XDG_RUNTIME_DIR"}) {
    const char* folder = std::getenv(name);
    if (folder != nullptr && *folder != '\0') return Path(folder);
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    const passwd* user = ::getpwuid(::getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  return home != nullptr && *home != '\0' ? Path(home) + "/.cache" : Path();
}

std::string CommandLineArgument(std::size_t index) {
  return index < Arguments().size() ? Arguments()[index] : std::string();
}

void SleepMilliseconds(unsigned milliseconds) {
  timespec left{static_cast<std::time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1'000'000};
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

TDateTime LocalTimeNow() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return posix::ToLocalDateTime(now);
}

// Share modes are advisory locks here (native_file.cpp): a lock held elsewhere is the only
// sharing violation, and a busy file the system's own.
bool LastRefusalMayPass() {
  return errno == EWOULDBLOCK || errno == EAGAIN || errno == EBUSY || errno == ETXTBSY;
}

void ShowErrorText(const std::string& caption, const std::string& text) {
  std::string block = caption + "\n" + text;
  if (block.back() != '\n') block += '\n';
  WriteToStandardError(block);
}

}  // namespace platform
