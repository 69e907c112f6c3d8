// A lock that one process at a time may hold: the system's own locking, released by the
// system when the holder ends in any way, and never handed on to a child process.
#pragma once

#include <cstdint>
#include <string>

#include "platform/native.h"

namespace platform {

class InstanceLock {
 public:
  enum class Outcome { kHeld, kHeldElsewhere, kFailed };

  // Takes the lock over the file `path`, which it creates; the file goes when the lock is let go.
  explicit InstanceLock(const Path& path);
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

  Outcome Result() const { return outcome_; }

 private:
  std::string path_;
  std::intptr_t handle_ = -1;
  Outcome outcome_ = Outcome::kFailed;
};

}  // namespace platform
