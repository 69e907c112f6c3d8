// CopyFileContents: the destination is written under a temporary name beside it and takes
// the destination's place only when complete, so a failed copy leaves it as it was.
#include "platform/copy_file.h"

#include <array>

#include "platform/exception.h"
#include "platform/files.h"
#include "platform/folder_part.h"
#include "platform/folders.h"
#include "platform/in_use_retry.h"
#include "platform/native.h"

namespace platform {

namespace {

constexpr std::size_t kChunkSize = 4096;
constexpr char kUnableToReadFile[] = "Unable to read file \"%s\"";

// Others may go on reading the source, but not change it under the copy; one that holds it
// for a moment is waited for.
NativeFile OpenSource(const Path& source) {
  NativeFile file = OpenWhileInUse(source, FileAccess::kRead, FileShare::kDenyWrite);
  if (!file.IsOpen()) throw EFOpenError(Format(kUnableToOpenFile, source.Utf8().c_str()));
  return file;
}

// Copies in chunks; the destination is closed once complete. Messages name the source and the
// destination's target.
void CopyOpenFile(NativeFile& source, const Path& source_path, TemporaryFile& destination,
                  bool keep_time) {
  const std::string& target = destination.Target().Utf8();
  std::array<unsigned char, kChunkSize> chunk;
  while (true) {
    const std::optional<std::size_t> got = source.Read(chunk.data(), chunk.size());
    if (!got) throw EReadError(Format(kUnableToReadFile, source_path.Utf8().c_str()));
    if (*got == 0) break;
    if (destination.File().Write(chunk.data(), *got).value_or(0) != *got) {
      throw EWriteError(Format(kUnableToWriteToFile, target.c_str()));
    }
  }
  if (!destination.Close()) throw EWriteError(Format(kUnableToWriteToFile, target.c_str()));
  if (keep_time) {
    if (const std::optional<TDateTime> time = source.LastWriteTime()) {
      SetLastWriteTime(destination.OwnPath(), *time);
    }
  }
}

}  // namespace

bool CopyFileContents(const Path& source_path, const Path& destination_path, std::uint32_t flags) {
  if ((flags & kCopyOverwrite) == 0 && FileIsPresent(destination_path)) return false;
  if ((flags & kCopyCreateFolder) != 0) {
    const Path folder{std::string(FolderPartOf(destination_path.Utf8()))};
    if (!folder.Empty() && !MakeFolderChain(folder)) return false;
  }
  NativeFile source = OpenSource(source_path);
  TemporaryFile destination(destination_path);
  const std::string& destination_name = destination_path.Utf8();
  if (!destination.IsOpen()) {
    throw EFCreateError(Format(kUnableToCreateFile, destination_name.c_str()));
  }
  CopyOpenFile(source, source_path, destination, (flags & kCopyKeepTime) != 0);
  if (!destination.ReplaceTarget()) {
    throw EFCreateError(Format(kUnableToCreateFile, destination_name.c_str()));
  }
  return true;
}

void CopyFileInto(const Path& source_path, TemporaryFile& destination) {
  NativeFile source = OpenSource(source_path);
  CopyOpenFile(source, source_path, destination, false);
}

}  // namespace platform
