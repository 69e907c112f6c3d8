// A stream over a file.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/native.h"
#include "platform/stream.h"

namespace platform {

enum class FileMode {
  kOpenRead,  // an existing file, read only; others may read it too, not write it
  kCreate,    // created or emptied, read and write, no other opener
};

class TFileStream : public TStream {
 public:
  // A file that another program holds for a moment is waited for (in_use_retry.h). Raises
  // EFOpenError "Unable to open file "%s"" or EFCreateError "Unable to create file "%s"".
  TFileStream(Path file_name, FileMode mode);
  // A stream around `file`, which is open already (an output tree's, output_tree.h).
  TFileStream(Path file_name, NativeFile file)
      : file_name_(std::move(file_name)), file_(std::move(file)) {}

  std::size_t Read(void* buffer, std::size_t count) override;
  // Safe to call from several threads at once.
  std::size_t ReadAt(std::int64_t position, void* buffer, std::size_t count) override;
  std::size_t Write(const void* buffer, std::size_t count) override;
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
  std::int64_t Size() override;

  const Path& FileName() const { return file_name_; }
  // Gives the file this last-write time (local time); false when the system refuses.
  bool SetLastWriteTime(TDateTime local_time) { return file_.SetLastWriteTime(local_time); }

 private:
  static constexpr std::int64_t kUnknown = -1;

  Path file_name_;
  NativeFile file_;
  // The file's position as this stream last moved it, so that asking for it costs no call to
  // the system; kUnknown after a read at a given place, which moves it on some systems. Reads
  // at given places may come from several threads at once.
  std::atomic<std::int64_t> position_ = 0;
};

// Closes `stream`, then deletes its file: an open file cannot be deleted everywhere.
void CloseAndDelete(std::unique_ptr<TFileStream> stream);

}  // namespace platform
