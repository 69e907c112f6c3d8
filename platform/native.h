// The host services each backend (posix/, windows/) provides. Everything else in the
// platform layer, and everything above it, is written once against this interface.
//
// Paths follow Windows conventions on every host: "\" and "/" both separate folders, a
// doubled separator counts as one, and names match without regard to case, so that creating
// a name that exists in another case uses (or replaces) the existing entry. Paths are UTF-8
// (path.h); on Windows they go to the system's wide functions, in the long form ("\\?\")
// where they are too long for the usual one. The system code page remains only for text that
// the zip format and the application fix: see PathFromCodePage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/datetime.h"
#include "platform/path.h"
#include "platform/seek_origin.h"

namespace platform {

enum class FileAccess {
  kRead,       // an existing file, for reading
  kCreate,     // created or emptied, for reading and writing
  kCreateNew,  // created for reading and writing; refused when the name exists
};

// Sharing with other openers of the same file. Where the host has no mandatory share modes
// (POSIX) they are advisory locks, binding only openers that use them: this program's own.
enum class FileShare {
  kExclusive,  // no other opener
  kDenyWrite,  // others may read, not write
};

// An open file; closed when the object goes.
class NativeFile {
 public:
  NativeFile() = default;
  // Takes over a handle that a backend opened: nothing above the platform layer holds one.
  explicit NativeFile(std::intptr_t handle) : handle_(handle) {}
  NativeFile(NativeFile&& other) noexcept : handle_(other.handle_) { other.handle_ = kClosed; }
  NativeFile& operator=(NativeFile&& other) noexcept {
    if (this != &other) {
      Close();
      handle_ = std::exchange(other.handle_, kClosed);
    }
    return *this;
  }
  NativeFile(const NativeFile&) = delete;
  NativeFile& operator=(const NativeFile&) = delete;
  ~NativeFile() { Close(); }

  // An object that is not open when the system refuses; never raises. Folders never open.
  static NativeFile Open(const Path& path, FileAccess access, FileShare share);

  bool IsOpen() const { return handle_ != kClosed; }
  // These give std::nullopt when the system reports an error.
  std::optional<std::size_t> Read(void* buffer, std::size_t count);
  std::optional<std::size_t> Write(const void* buffer, std::size_t count);
  // Reads at `offset` without using the file's position: several threads may read at once.
  std::optional<std::size_t> ReadAt(std::int64_t offset, void* buffer, std::size_t count);
  std::optional<std::int64_t> Seek(std::int64_t offset, SeekOrigin origin);
  // The file's size, the position left where it is.
  std::optional<std::int64_t> Size() const;
  // The file's last-write time in local time; nothing when the system cannot tell.
  std::optional<TDateTime> LastWriteTime() const;
  // Gives the file that last-write time (local time); false when the system refuses it.
  bool SetLastWriteTime(TDateTime local_time);
  // Writes the file's data through to the disk; false when the system cannot.
  bool Flush();
  // Closes the file; false when the system reports that data could not be kept.
  bool Close();

 private:
  static constexpr std::intptr_t kClosed = -1;
  std::intptr_t handle_ = kClosed;
};

enum FileAttribute : std::uint32_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrVolumeId = 0x08,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
  kAttrSymLink = 0x40,  // a symbolic link, junction or other reparse point
};

// What a host without these notions (POSIX) reports: kAttrDirectory for folders, kAttrSymLink
// for a symbolic link (with kAttrDirectory too when it points to a folder, as Windows marks a
// folder link), kAttrReadOnly when the owner may not write, kAttrArchive for regular files.
// Never hidden, system or volume-label.
struct FileInfo {
  Path name;                 // the name as the folder lists it (found name, not the pattern)
  std::uint32_t attributes;  // FileAttribute bits of the entry itself, a link not followed
  std::int64_t size;
  TDateTime last_write;  // local time
};

// Lists the folder part of `pattern` for names matching its file part: "*" and "*.*" match
// every name, anything else is one exact name compared without regard to case. Entries are
// given in the system's order, "." and ".." included where the system lists them (POSIX:
// always). A folder that cannot be read lists nothing.
std::vector<FileInfo> ListFolder(const Path& pattern);

// The named entry itself (a link is not followed); nothing when absent.
std::optional<FileInfo> QueryFile(const Path& path);

// One folder; its parent must exist.
bool CreateFolder(const Path& path);
bool RemoveEmptyFolder(const Path& path);
// A file, or a link itself (also one that points to a folder); never a folder.
bool DeleteFileEntry(const Path& path);
// Moves `from` over `to` in one step: `to` is either the old file or the complete new one. The
// new file keeps the attributes and permissions `to` had (on Windows, as ReplaceFileW keeps
// them); the data and the move are on disk before this returns.
bool ReplaceFileAtomically(const Path& from, const Path& to);
// Gives `from` the name `to`, which must be free: an entry already there is never replaced.
bool RenameFile(const Path& from, const Path& to);
bool SetLastWriteTime(const Path& path, TDateTime local_time);
// Takes away what keeps the entry itself from being deleted by its owner: the read-only
// attribute on Windows, a missing write permission of the owner on POSIX. For the program's
// own files only, never a user's.
bool MakeDeletable(const Path& path);
// Whether the entry itself (a link not followed) belongs to another user, or every user may
// write to it: on POSIX, whose temporary folder may be shared, another user could have made it.
// Never on Windows, whose temporary folders are each user's own.
bool OthersMayWrite(const Path& path);

// Records what the host hands a program at start (its arguments) and prepares its services.
void InitializeHost(int argc, char** argv);

// The process's current directory, without a trailing delimiter except at a root; empty when
// the system cannot tell.
Path CurrentDirectory();
// Length of the root that begins `path` ("/" or "\" on POSIX, where "C:" is an ordinary
// name; "C:\" or "\\server\share\" on Windows); 0 for a relative path.
std::size_t PathRootLength(std::string_view path);
// The value of an environment variable, names compared without regard to case; nothing when
// it is not set. UTF-8.
std::optional<std::string> EnvironmentVariable(std::string_view name);
// The host's own temporary folder, for when neither TEMP nor TMP is set: on POSIX one of the
// user's own, never a shared one (TMPDIR, else XDG_RUNTIME_DIR, else ~/.cache); on Windows
// the system's rule (GetTempPathW: the user's profile folder, else the Windows folder).
Path FallbackTempFolder();
// Argument `index` of the process's command line as the host split it (0 is the program).
// Empty when there is no such argument. UTF-8.
std::string CommandLineArgument(std::size_t index);

// The key under which Windows takes file names for one file: case folded as the system's
// ordinal comparison without regard to case folds it (beyond ASCII: "Ä" and "ä" are one), and
// trailing dots and spaces dropped, as Windows drops them ("a.txt." is "a.txt"). Names with
// the same key are one file. The same rule on every host.
std::string FileNameKey(std::string_view name);

// Where a path meets the system code page, the text of the zip format and of the application:
// a name in the code page as a path, each of its characters the same; and a path in the code
// page, nothing when the code page lacks one of its characters. POSIX's code page is its
// paths' own bytes: both give the same bytes.
Path PathFromCodePage(std::string_view text);
std::optional<std::string> CodePageText(const Path& path);
// The same folder or file as a program of the code page can name it: the path itself where it
// can, else its short form where the volume keeps short names, else nothing. A program that
// takes its paths in the code page (the application) may be started from there.
std::optional<Path> PathForCodePagePrograms(const Path& path);

// A process as the system knows it: its id, and when it started in the system's own count, so
// that a later process given the same id is never taken for it.
struct ProcessIdentity {
  std::uint32_t id = 0;
  std::uint64_t start = 0;
  bool operator==(const ProcessIdentity&) const = default;
};
using ProcessStartHandler = std::function<void(const ProcessIdentity&)>;

// Starts `command_line` (program and arguments quoted as on Windows, UTF-8) with the process's
// own environment, in `folder` or, when that is empty, in the process's own current directory,
// and when `wait_for_exit` waits for its end. Gives 0 on
// success, otherwise the system's error code for the refusal to start it. `on_started`, when
// given, learns the program's identity before the program has run at all: when it raises, the
// program is ended unrun and the failure passes on; when this process is killed meanwhile, the
// program ends with it, unrun (where the system offers that: not on Windows without nested jobs).
std::uint32_t StartProcess(const std::string& command_line, const Path& folder, bool wait_for_exit,
                           const ProcessStartHandler& on_started);
// The system's own words for its refusal `error` to start a program, and what the user can do
// where that is plain (a policy or an antivirus program that blocks it); empty when the system
// has none.
std::string StartRefusalText(std::uint32_t error);
// Whether that process is still running; one that has ended, also unreaped, is not.
bool ProcessIsRunning(const ProcessIdentity& process);

// A text that names the system's current boot, the same until the system restarts; empty when
// the system cannot tell. IsCurrentBoot tells whether an earlier one names the current boot;
// an empty one never does.
std::string BootIdentity();
bool IsCurrentBoot(std::string_view recorded);

void SleepMilliseconds(unsigned milliseconds);
TDateTime LocalTimeNow();

// Whether the system's refusal of this thread's last failed call may pass by itself, because
// another program holds the file for a moment: a sharing or lock violation (on POSIX, whose
// share modes are advisory locks, a lock held elsewhere, or a busy file); on Windows also a
// denied access, which a file pending deletion and an image that has just exited give, and a
// folder that still lists such a file. A failed call of this interface leaves the refusal as
// the system gave it.
bool LastRefusalMayPass();

// Shows one block of the failure report (UTF-8): a message box captioned `caption` on Windows,
// with the error icon, in front of other windows; on POSIX, standard error gets a line holding
// the caption, then the text, then a line end when the text does not end with one.
void ShowErrorText(const std::string& caption, const std::string& text);

}  // namespace platform
