// A file opened without sharing: no other process can open it while it is held. Its handle is
// not inheritable, so an application started with inherited handles never holds it, and the
// system deletes the file when the handle closes, also when the process is killed.
#include "platform/instance_lock.h"

#include "platform/windows/wide_text.h"
#include "platform/windows/windows_api.h"

namespace platform {

InstanceLock::InstanceLock(const Path& path) : path_(path.Utf8()) {
  constexpr DWORD kAccess = GENERIC_READ | GENERIC_WRITE;
  constexpr DWORD kFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE;
  const HANDLE handle = ::CreateFileW(windows::WidePath(path).c_str(), kAccess, 0, nullptr,
                                      OPEN_ALWAYS, kFlags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    outcome_ =
        ::GetLastError() == ERROR_SHARING_VIOLATION ? Outcome::kHeldElsewhere : Outcome::kFailed;
    return;
  }
  handle_ = reinterpret_cast<std::intptr_t>(handle);
  outcome_ = Outcome::kHeld;
}

InstanceLock::~InstanceLock() {
  if (outcome_ == Outcome::kHeld) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

}  // namespace platform
