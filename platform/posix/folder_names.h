// FolderNames on POSIX: the names each folder held when it was read, and the folder's state
// then, so that a lookup reads a folder again only when it has changed.
//
// Why what it knows stays true: every change to the names a folder holds (an entry created,
// deleted or renamed in it, by anyone) sets the folder's modification and change times, and
// on tmpfs, which can date a deletion as the entry's own inode was dated, its size. That state
// (device, inode, both times, size) is taken just before the folder's names are read, and the
// names are trusted only while the folder at that path still has it: another folder put at
// the path, or a change made during the reading or after it, makes it read again. The
// operation's own change is recorded (new state, new name) only when the folder was found
// unchanged just before it; otherwise the next lookup reads the folder again.
//
// The limit is the granularity of the timestamps: a change that leaves the state as it was
// passes unseen. Kernels with fine-grained ("multigrain") timestamps, 6.13 on, give the next
// change a new time once the old one has been looked at, as this does, so on ext4, xfs, btrfs
// and tmpfs none is missed; older kernels leave a window of one clock tick after each look.
// Nor can anything tell another process's change in the instant between the check and the
// operation's own change (one system call) from that change.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/folder_names.h"

namespace platform {

class FolderNames::Knowledge {
 public:
  // Held across a lookup and the change that follows it, so that the operation's threads see
  // each other's changes as their own.
  std::mutex& Mutex() { return mutex_; }

  // The name `folder` holds that matches `name` in some case, the first in the folder's order
  // as a reading gives it; empty when it holds none or cannot be read. Mutex() held.
  std::string Find(const std::string& folder, std::string_view name);
  // How `folder` spells `name`: as spelt when it holds that, else as Find() gives it (empty
  // when it holds neither); nothing when the folder cannot be read as spelt. The folder is
  // then current. Mutex() held.
  std::optional<std::string> Spelling(const std::string& folder, std::string_view name);
  // True when `folder` is still as it was last read or recorded. Mutex() held.
  bool Current(const std::string& folder);
  // `folder`, current just before, now holds `name` through the operation's own change.
  // Mutex() held.
  void Created(const std::string& folder, const std::string& name);

  std::size_t Readings() {
    const std::lock_guard lock(mutex_);
    return readings_;
  }

 private:
  struct Folder {
    struct stat state;
    std::unordered_map<std::string, std::string> names;  // by the name in lower case
    std::unordered_set<std::string> spelt;               // every name as the folder spells it

    void Add(const std::string& name);
    // The first name held that matches `name` in some case; empty when none does.
    std::string InSomeCase(std::string_view name) const;
  };

  Folder* Unchanged(const std::string& folder);
  Folder* Read(const std::string& folder);
  Folder* Known(const std::string& folder);

  std::mutex mutex_;
  std::unordered_map<std::string, Folder> folders_;  // by path, as the lookups spell it
  std::size_t readings_ = 0;
};

}  // namespace platform
