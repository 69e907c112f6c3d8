#include "platform/temporary_file.h"

#include <array>

#include "platform/in_use_retry.h"

namespace platform {

namespace {

// Names taken beside the target are skipped, or reclaimed when they are leftovers.
constexpr int kNameAttempts = 100;
// A temporary file's own name, and the one a zip writer derives from it for a large entry.
constexpr std::array<const char*, 2> kLeftoverExtensions = {".tmp", ".tmp2"};

Path NameFor(const Path& target, int attempt, const char* extension) {
  return Path(target.Utf8() + ".~" + std::to_string(attempt) + extension);
}

// A regular file of this pattern that no process holds open is what a killed run left behind.
// Every writer of such a file holds it without sharing, which the probe's own exclusive open
// would collide with (on POSIX through the advisory lock that every open here takes).
bool ReclaimLeftover(const Path& path) {
  const std::optional<FileInfo> info = QueryFile(path);
  if (!info) return true;
  constexpr std::uint32_t kNotAPlainFile = kAttrDirectory | kAttrSymLink | kAttrVolumeId;
  if ((info->attributes & kNotAPlainFile) != 0) return false;
  if (!NativeFile::Open(path, FileAccess::kRead, FileShare::kExclusive).IsOpen()) return false;
  return DeleteFileEntry(path);
}

// Leftovers of attempt `attempt` reclaimed; false when one stays, held or of another kind.
bool ReclaimAttempt(const Path& target, int attempt) {
  bool free = true;
  for (const char* extension : kLeftoverExtensions) {
    free = ReclaimLeftover(NameFor(target, attempt, extension)) && free;
  }
  return free;
}

}  // namespace

TemporaryFile::TemporaryFile(Path target) : target_(std::move(target)) {
  int attempt = 0;
  for (; attempt < kNameAttempts; ++attempt) {
    Path path = NameFor(target_, attempt, kLeftoverExtensions[0]);
    if (ReclaimAttempt(target_, attempt)) {
      file_ = NativeFile::Open(path, FileAccess::kCreateNew, FileShare::kExclusive);
    }
    if (file_.IsOpen()) {
      path_ = std::move(path);
      break;
    }
    // Only a taken name is worth another try; a missing or closed folder refuses them all.
    if (!QueryFile(path)) return;
  }
  // Names are taken from the first free one on, so leftovers of earlier runs that were killed
  // stand right after this one; they go now, up to the first free name.
  while (++attempt < kNameAttempts &&
         QueryFile(NameFor(target_, attempt, kLeftoverExtensions[0]))) {
    ReclaimAttempt(target_, attempt);
  }
}

TemporaryFile::~TemporaryFile() {
  if (path_.Empty() || placed_) return;
  file_.Close();
  RetryWhileInUse([this] { return DeleteFileEntry(path_); });
}

bool TemporaryFile::ReplaceTarget() {
  return PlaceBy([this](const Path& own) {
    return RetryWhileInUse([&] { return ReplaceFileAtomically(own, target_); });
  });
}

bool TemporaryFile::KeepAs(const Path& path) {
  return PlaceBy(
      [&](const Path& own) { return RetryWhileInUse([&] { return RenameFile(own, path); }); });
}

bool TemporaryFile::PlaceBy(const std::function<bool(const Path& own_path)>& place) {
  if (path_.Empty() || placed_) return false;
  // On disk before it takes a name, so that `place` does no more than move it: what `place`
  // checks right before it stays true to the end.
  if (file_.IsOpen() && !file_.Flush()) unsound_ = true;
  if (!file_.Close()) unsound_ = true;
  if (unsound_) return false;
  placed_ = place(path_);
  return placed_;
}

}  // namespace platform
