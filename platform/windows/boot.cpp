#include <charconv>
#include <cstdint>
#include <string>

#include "platform/native.h"
#include "platform/windows/windows_api.h"

namespace platform {

namespace {

// The moment the system started, in seconds of the system clock: now less the time since boot.
std::int64_t BootSecond() {
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  const std::uint64_t hundred_nanoseconds =
      std::uint64_t{now.dwHighDateTime} << 32 | now.dwLowDateTime;
  return static_cast<std::int64_t>(hundred_nanoseconds / 10'000'000 - ::GetTickCount64() / 1000);
}

// Clock corrections move the computed moment by seconds, a restart by the earlier boot's whole
// uptime and more.
constexpr std::int64_t kSameBootTolerance = 60;

}  // namespace

std::string BootIdentity() { return std::to_string(BootSecond()); }

bool IsCurrentBoot(std::string_view recorded) {
  std::int64_t second = 0;
  const auto [end, error] =
      std::from_chars(recorded.data(), recorded.data() + recorded.size(), second);
  if (error != std::errc() || end != recorded.data() + recorded.size()) return false;
  const std::int64_t apart = BootSecond() - second;
  return apart <= kSameBootTolerance && apart >= -kSameBootTolerance;
}

}  // namespace platform
