#include "platform/temporary_file.h"

#include <array>

#include "platform/in_use_retry.h"

namespace platform {

namespace {

// Names taken beside the target are skipped, or reclaimed when they are leftovers.
constexpr int kNameAttempts = 100;
// A temporary file's own name, and the one a zip writer derives from it for a large entry.
constexpr std::array<const char*, 2> kLeftoverExtensions = {".tmp", ".tmp2"};

std::string NameFor(const std::string& target, int attempt, const char* extension) {
  return target + ".~" + std::to_string(attempt) + extension;
}

// A regular file of this pattern that no process holds open is what a killed run left behind.
// Every writer of such a file holds it without sharing, which the probe's own exclusive open
// would collide with (on POSIX through the advisory lock that every open here takes).
bool ReclaimLeftover(const std::string& path, Encoding encoding) {
  const std::optional<FileInfo> info = QueryFile(path, encoding);
  if (!info) return true;
  constexpr std::uint32_t kNotAPlainFile = kAttrDirectory | kAttrSymLink | kAttrVolumeId;
  if ((info->attributes & kNotAPlainFile) != 0) return false;
  if (!NativeFile::Open(path, encoding, FileAccess::kRead, FileShare::kExclusive).IsOpen()) {
    return false;
  }
  return DeleteFileEntry(path, encoding);
}

// Leftovers of attempt `attempt` reclaimed; false when one stays, held or of another kind.
bool ReclaimAttempt(const std::string& target, int attempt, Encoding encoding) {
  bool free = true;
  for (const char* extension : kLeftoverExtensions) {
    free = ReclaimLeftover(NameFor(target, attempt, extension), encoding) && free;
  }
  return free;
}

}  // namespace

TemporaryFile::TemporaryFile(std::string target, Encoding encoding)
    : target_(std::move(target)), encoding_(encoding) {
  int attempt = 0;
  for (; attempt < kNameAttempts; ++attempt) {
    std::string path = NameFor(target_, attempt, kLeftoverExtensions[0]);
    if (ReclaimAttempt(target_, attempt, encoding_)) {
      file_ = NativeFile::Open(path, encoding_, FileAccess::kCreateNew, FileShare::kExclusive);
    }
    if (file_.IsOpen()) {
      path_ = std::move(path);
      break;
    }
    // Only a taken name is worth another try; a missing or closed folder refuses them all.
    if (!QueryFile(path, encoding_)) return;
  }
  // Names are taken from the first free one on, so leftovers of earlier runs that were killed
  // stand right after this one; they go now, up to the first free name.
  while (++attempt < kNameAttempts &&
         QueryFile(NameFor(target_, attempt, kLeftoverExtensions[0]), encoding_)) {
    ReclaimAttempt(target_, attempt, encoding_);
  }
}

TemporaryFile::~TemporaryFile() {
  if (path_.empty() || placed_) return;
  file_.Close();
  RetryWhileInUse([this] { return DeleteFileEntry(path_, encoding_); });
}

bool TemporaryFile::ReplaceTarget() {
  if (path_.empty() || !file_.Close()) return false;
  placed_ = RetryWhileInUse([this] { return ReplaceFileAtomically(path_, target_, encoding_); });
  return placed_;
}

bool TemporaryFile::KeepAs(const std::string& path) {
  if (path_.empty() || !file_.Close()) return false;
  placed_ = RetryWhileInUse([&] { return RenameFile(path_, path, encoding_); });
  return placed_;
}

}  // namespace platform
