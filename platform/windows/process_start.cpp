// Starting a program and asking after it.
//
// The program is created suspended, inside a job that ends it should this process die, until
// the caller has learnt its identity; then the job lets it be and it runs. It stays in that job,
// which limits nothing and lets the processes it starts leave.
#include "platform/native.h"
#include "platform/windows/handles.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_api.h"

namespace platform {

namespace {

bool SetJobLimits(HANDLE job, DWORD limits) {
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION information{};
  information.BasicLimitInformation.LimitFlags = limits;
  return ::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &information,
                                   sizeof information) != FALSE;
}

// A job that ends the program when its last handle goes, with this process if need be; none
// where the system cannot put the program into one (a job inside another before Windows 8).
windows::UniqueHandle GuardingJob(HANDLE process) {
  windows::UniqueHandle job(::CreateJobObjectW(nullptr, nullptr));
  if (!job ||
      !SetJobLimits(job.get(),
                    JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_SILENT_BREAKAWAY_OK) ||
      !::AssignProcessToJobObject(job.get(), process)) {
    return nullptr;
  }
  return job;
}

std::uint64_t CreationTime(HANDLE process) {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!::GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  return (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

}  // namespace

// No application name: the system takes the program from the command line. Handles are
// inherited; environment and start-up information are the launcher's, and so is the current
// directory unless `folder` names another.
std::uint32_t StartProcess(const std::string& command_line, const Path& folder, bool wait_for_exit,
                           const ProcessStartHandler& on_started) {
  std::wstring writable_line = windows::Utf8ToWide(command_line);  // the system may write into it
  const std::wstring working_folder = windows::Utf8ToWide(folder.Utf8());
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started{};
  const DWORD flags = NORMAL_PRIORITY_CLASS | (on_started ? CREATE_SUSPENDED : 0);
  if (!::CreateProcessW(nullptr, writable_line.data(), nullptr, nullptr, TRUE, flags, nullptr,
                        working_folder.empty() ? nullptr : working_folder.c_str(), &startup,
                        &started)) {
    return ::GetLastError();
  }
  const windows::UniqueHandle process(started.hProcess);
  const windows::UniqueHandle thread(started.hThread);
  if (on_started) {
    windows::UniqueHandle job = GuardingJob(process.get());
    try {
      on_started({started.dwProcessId, CreationTime(process.get())});
    } catch (...) {
      ::TerminateProcess(process.get(), 1);
      throw;
    }
    if (job) SetJobLimits(job.get(), JOB_OBJECT_LIMIT_SILENT_BREAKAWAY_OK);
    ::ResumeThread(thread.get());
  }
  if (wait_for_exit) {
    ::WaitForSingleObject(process.get(), INFINITE);
    DWORD exit_code = 0;
    ::GetExitCodeProcess(process.get(), &exit_code);  // read, as the launcher has no use for it
  }
  return 0;
}

bool ProcessIsRunning(const ProcessIdentity& identity) {
  const windows::UniqueHandle process(
      ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, identity.id));
  // Limited information is open to the user's own processes, elevated ones too: a process that
  // refuses it is another user's, and so not the one asked after.
  if (!process) return false;
  return CreationTime(process.get()) == identity.start &&
         ::WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

namespace {

// ERROR_VIRUS_INFECTED and ERROR_VIRUS_DELETED, which the toolchain's headers lack.
constexpr DWORD kVirusInfected = 225;
constexpr DWORD kVirusDeleted = 226;

}  // namespace

std::string StartRefusalText(std::uint32_t error) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason;
  if (length != 0 && text != nullptr) {
    reason = windows::WideToUtf8(std::wstring_view(text, length));
    ::LocalFree(text);
  }
  while (!reason.empty() &&
         (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ')) {
    reason.pop_back();
  }
  switch (error) {
    case ERROR_ACCESS_DISABLED_BY_POLICY:
      reason +=
          (reason.empty() ? "" : "\r\n") +
          std::string(
              "A policy of this computer keeps programs from starting there: ask its administrator "
              "to allow this one.");
      break;
    case kVirusInfected:
    case kVirusDeleted:
      reason += (reason.empty() ? "" : "\r\n") +
                std::string(
                    "An antivirus program blocked it: allow it in that program, then start again.");
      break;
    default:
      break;
  }
  return reason;
}

}  // namespace platform
