// The fault-injection build's InjectedFault, steered by the environment variable
// KORVANTEL_FILE_FAULT:
//   "count:PATH"  fails nothing, and at the process's end writes to PATH how many file
//                 operations it made;
//   "N:io", "N:full", "N:kill"  fails the Nth operation (from 1) with an I/O error or a full
//                 disk, or ends the process there as a kill would.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/file_faults.h"
#include "platform/native.h"

namespace platform {

// The backend's: ends this process at once, running nothing more of it, as a kill does.
[[noreturn]] void EndAsKilled();

namespace {

enum class Plan { kNone, kCount, kIoError, kDiskFull, kKill };

struct Steering {
  Plan plan = Plan::kNone;
  std::uint64_t at = 0;
  std::string count_file;
};

Steering ReadSteering() {
  Steering steering;
  const std::string text = EnvironmentVariable("KORVANTEL_FILE_FAULT").value_or("");
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return steering;
  const std::string head = text.substr(0, colon);
  const std::string tail = text.substr(colon + 1);
  if (head == "count") {
    steering.plan = Plan::kCount;
    steering.count_file = tail;
    return steering;
  }
  steering.at = std::strtoull(head.c_str(), nullptr, 10);
  if (tail == "io") steering.plan = Plan::kIoError;
  if (tail == "full") steering.plan = Plan::kDiskFull;
  if (tail == "kill") steering.plan = Plan::kKill;
  return steering;
}

// Writes the count when the process ends normally.
class OperationCount {
 public:
  explicit OperationCount(std::string file) : file_(std::move(file)) {}
  OperationCount(const OperationCount&) = delete;
  OperationCount& operator=(const OperationCount&) = delete;
  ~OperationCount() {
    if (file_.empty()) return;
    if (std::FILE* out = std::fopen(file_.c_str(), "w")) {
      std::fprintf(out, "%llu\n", static_cast<unsigned long long>(count_.load()));
      std::fclose(out);
    }
  }
  std::uint64_t Next() { return ++count_; }

 private:
  std::string file_;
  std::atomic<std::uint64_t> count_ = 0;
};

}  // namespace

std::optional<FileFault> InjectedFault(FileOperation /*operation*/) {
  static const Steering steering = ReadSteering();
  static OperationCount count(steering.count_file);
  if (steering.plan == Plan::kNone) return std::nullopt;
  if (count.Next() != steering.at) return std::nullopt;
  switch (steering.plan) {
    case Plan::kIoError:
      return FileFault::kIoError;
    case Plan::kDiskFull:
      return FileFault::kDiskFull;
    case Plan::kKill:
      EndAsKilled();
    default:
      return std::nullopt;
  }
}

}  // namespace platform
