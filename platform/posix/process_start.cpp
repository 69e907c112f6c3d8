// Starting a program from a Windows-style command line: the line is split back into the
// argument vector by the rule Windows programs split it with.
//
// The child waits at a gate (a pipe) until the caller has learnt its identity; should this
// process die first, the gate closes and the child ends without having run the program.
//
// Through a second pipe the child reports back: a mark once it has passed the gate, then the
// error should the program fail to start. A successful exec closes that pipe after the mark.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/command_line.h"
#include "platform/native.h"
#include "platform/posix/host_path.h"

namespace platform {

namespace {

// Any program file may run on Windows, as a ".exe" needs no permission of its own; here the
// file gets execute permission wherever it may be read.
void AllowExecution(const std::string& program) {
  struct stat info;
  if (::stat(program.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  if ((info.st_mode & S_IXUSR) != 0) return;
  const mode_t readable = info.st_mode & (S_IRUSR | S_IRGRP | S_IROTH);
  ::chmod(program.c_str(), info.st_mode | S_IXUSR | (readable >> 2));
}

// A pipe whose ends close themselves when the program starts.
struct Pipe {
  int read = -1;
  int write = -1;

  Pipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) == 0) {
      read = ends[0];
      write = ends[1];
    }
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  bool IsOpen() const { return read >= 0; }
  void CloseRead() {
    if (read >= 0) ::close(std::exchange(read, -1));
  }
  void CloseWrite() {
    if (write >= 0) ::close(std::exchange(write, -1));
  }
};

void WaitFor(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

// What /proc says of a process: its state letter and its start, in clock ticks since boot.
struct ProcessStat {
  char state = '?';
  std::uint64_t start = 0;
};

std::optional<ProcessStat> ReadProcessStat(std::uint32_t id) {
  std::ifstream file("/proc/" + std::to_string(id) + "/stat");
  std::string line;
  if (!std::getline(file, line)) return std::nullopt;
  // The program's name, in parentheses, may hold anything; the fields follow the last ")".
  const std::size_t name_end = line.rfind(')');
  if (name_end == std::string::npos) return std::nullopt;
  std::istringstream fields(line.substr(name_end + 1));
  ProcessStat stat;
  std::string skipped;
  fields >> stat.state;
  for (int field = 4; field < 22; ++field) fields >> skipped;  // up to the start, field 22
  fields >> stat.start;
  if (!fields) return std::nullopt;
  return stat;
}

// What the child told through the report pipe, read to its end.
struct ChildReport {
  bool released = false;
  std::optional<int> error;
};

ChildReport ReadReport(Pipe& report) {
  char bytes[1 + sizeof(int)];
  std::size_t have = 0;
  while (have < sizeof bytes) {
    const ssize_t got = ::read(report.read, bytes + have, sizeof bytes - have);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    have += static_cast<std::size_t>(got);
  }
  ChildReport told;
  told.released = have >= 1;
  if (have == sizeof bytes) {
    int error = 0;
    std::memcpy(&error, bytes + 1, sizeof error);
    told.error = error;
  }
  return told;
}

[[noreturn]] void ReportAndExit(Pipe& report, int error) {
  if (::write(report.write, &error, sizeof error) < 0) {
    // Nobody left to tell.
  }
  ::_exit(127);
}

// Runs in the child between fork and exec: only calls that are safe there.
[[noreturn]] void RunAfterGate(Pipe& gate, Pipe& report, const char* folder, bool search_path,
                               char** argv) {
  gate.CloseWrite();  // so that the gate closes when the parent dies
  char go = 0;
  ssize_t got;
  do {
    got = ::read(gate.read, &go, 1);
  } while (got < 0 && errno == EINTR);
  if (got != 1) ::_exit(127);
  // The mark tells the parent that an end from now on is the program's or its start's, not a
  // death at the gate.
  const char released = 1;
  if (::write(report.write, &released, 1) != 1) ::_exit(127);
  // The launcher ignores SIGPIPE for itself; the program gets the default every program
  // expects, as an ignored signal would outlive the exec.
  ::signal(SIGPIPE, SIG_DFL);
  if (folder != nullptr && ::chdir(folder) != 0) {
    ReportAndExit(report, errno);
  }
  if (search_path) {
    ::execvp(argv[0], argv);
  } else {
    ::execv(argv[0], argv);
  }
  ReportAndExit(report, errno);
}

}  // namespace

std::uint32_t StartProcess(const std::string& command_line, const Path& folder, bool wait_for_exit,
                           const ProcessStartHandler& on_started) {
  std::vector<std::string> arguments = SplitCommandLine(command_line);
  if (arguments.empty() || arguments.front().empty()) return ENOENT;
  // A bare name is looked up on PATH; anything with a folder part is a path.
  const bool search_path = arguments.front().find_first_of("/\\") == std::string::npos;
  if (!search_path) {
    arguments.front() = posix::ResolvePath(arguments.front());
    AllowExecution(arguments.front());
  }
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const std::string working_folder = folder.Empty() ? "" : posix::ResolvePath(folder.Utf8());

  Pipe gate;
  Pipe report;  // the child's exec failure, if any; closed unwritten by a successful exec
  if (!gate.IsOpen() || !report.IsOpen()) return static_cast<std::uint32_t>(errno);
  const pid_t child = ::fork();
  if (child < 0) return static_cast<std::uint32_t>(errno);
  if (child == 0) {
    RunAfterGate(gate, report, working_folder.empty() ? nullptr : working_folder.c_str(),
                 search_path, argv.data());
  }
  gate.CloseRead();
  report.CloseWrite();

  if (on_started) {
    try {
      const std::optional<ProcessStat> stat = ReadProcessStat(static_cast<std::uint32_t>(child));
      on_started({static_cast<std::uint32_t>(child), stat ? stat->start : 0});
    } catch (...) {
      gate.CloseWrite();  // the child ends at its gate
      WaitFor(child);
      throw;
    }
  }
  const char go = 1;
  ssize_t put;
  do {
    put = ::write(gate.write, &go, 1);
  } while (put < 0 && errno == EINTR);
  // Whether the go was taken only the report tells: a child that is dying may still hold the
  // gate open, and then the write succeeds all the same. A failed write closes the gate
  // unopened, and the child ends at it.
  gate.CloseWrite();
  const ChildReport told = ReadReport(report);
  if (!told.released) {
    // The child died at its gate (killed, or unable to go on), so the program never ran. The
    // gate has no reader any more, just as when the write met EPIPE: EPIPE either way, however
    // the timing fell.
    WaitFor(child);
    return EPIPE;
  }
  if (told.error) {
    WaitFor(child);
    return static_cast<std::uint32_t>(*told.error);
  }
  if (wait_for_exit) WaitFor(child);
  return 0;
}

bool ProcessIsRunning(const ProcessIdentity& process) {
  const std::optional<ProcessStat> stat = ReadProcessStat(process.id);
  if (stat) return stat->start == process.start && stat->state != 'Z' && stat->state != 'X';
  // Without /proc, the id alone.
  return process.start == 0 && process.id != 0 && ::kill(static_cast<pid_t>(process.id), 0) == 0;
}

std::string StartRefusalText(std::uint32_t error) { return std::strerror(static_cast<int>(error)); }

}  // namespace platform
