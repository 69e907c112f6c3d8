// A new file beside a target that replaces the target in one step once it is complete, so
// that a failure part way never damages what the target held.
#pragma once

#include <functional>

#include "platform/native.h"

namespace platform {

class TemporaryFile {
 public:
  // Creates a file named after the target ("<target>.~N.tmp", the first free N) in its folder,
  // open for reading and writing without sharing; not open when none could be created. Files of
  // that pattern (and their ".tmp2" companions) that no process holds are leftovers of runs
  // that were killed: they are reclaimed on the way.
  explicit TemporaryFile(Path target);
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  // Removes the file unless it has replaced the target or been kept.
  ~TemporaryFile();

  bool IsOpen() const { return file_.IsOpen(); }
  NativeFile& File() { return file_; }
  const Path& OwnPath() const { return path_; }
  const Path& Target() const { return target_; }

  // False when the system reports that the data could not be kept.
  bool Close() { return file_.Close(); }
  // Closes the file and moves it over the target, which keeps its attributes; a target that
  // another program holds for a moment is waited for. False when that fails.
  bool ReplaceTarget();
  // Closes the file and gives it the free name `path` instead, where it stays; false when
  // that fails.
  bool KeepAs(const Path& path);
  // Closes the file and lets `place` move it from its own path, for a caller that decides at
  // each try what to do; the file is left to `place` when that gives true. False, without
  // calling `place`, when the data could not be kept.
  bool PlaceBy(const std::function<bool(const Path& own_path)>& place);

 private:
  Path target_;
  Path path_;
  NativeFile file_;
  bool placed_ = false;
  bool unsound_ = false;  // its close reported lost data
};

}  // namespace platform
