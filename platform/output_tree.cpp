/*
 * Records, for each piece, the file and the folders that piece made under one output folder, so
 * that Undo can delete them again. MakeFile tries the file first and builds missing folders
 * through MakeFolderChain only after that fails, then retries while the file is in use. All pieces
 * share names_, while made_ is sized once in the constructor and indexed by piece number.
 * FilesCollide is static and looks only at the paths it is given, compared by FileSystemKey.
 */
#include "platform/output_tree.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/exception.h"
#include "platform/folder_chain.h"
#include "platform/in_use_retry.h"
#include "platform/native.h"

namespace platform {

namespace {

// A path as the file system tells names apart: without regard to case, either separator, a
// doubled separator as one.
std::string FileSystemKey(std::string_view path) {
  std::string key;
  for (const char c : path) {
    const char folded = c == '\\' ? '/' : AsciiLower(c);
    // Doubled separators collapse into one, so "A\\/b" becomes "a/b": 'A' folds to 'a', '\'
    // becomes '/', and the next '/' is skipped because the key already ends in '/'.
    if (folded == '/' && !key.empty() && key.back() == '/') continue;
    key += folded;
  }
  return key;
}

}  // namespace

OutputTree::OutputTree(Path folder, std::size_t pieces)
    : folder_(std::move(folder)), made_(pieces) {}

bool OutputTree::FilesCollide(std::span<const Path> files) {
  std::unordered_set<std::string> keys;
  for (const Path& file : files) {
    // Two paths with the same key are one file, whatever else the set holds.
    if (!keys.insert(FileSystemKey(file.Utf8())).second) return true;
  }
  for (const std::string& key : keys) {
    for (std::size_t slash = key.find('/'); slash != std::string::npos;
         slash = key.find('/', slash + 1)) {
      // Each prefix up to a slash is a folder the key needs, so the keys "dir" and "dir/f.txt"
      // collide at the prefix "dir".
      if (keys.contains(key.substr(0, slash))) return true;
    }
  }
  return false;
}

bool OutputTree::MakeFolder(std::size_t piece, const Path& below) {
  return MakeFolderChain(folder_ + below, names_, made_[piece].folders);
}

std::unique_ptr<TFileStream> OutputTree::MakeFile(std::size_t piece, const Path& below) {
  const Path path = folder_ + below;
  Made& made = made_[piece];
  NativeFile file = names_.MakeFile(path);
  if (!file.IsOpen()) {
    // A folder that cannot be made shows when the file cannot be created.
    MakeFolderChain(path.Folder(), names_, made.folders);
    RetryWhileInUse([&] {
      file = names_.MakeFile(path);
      return file.IsOpen();
    });
    if (!file.IsOpen()) throw EFCreateError(Format(kUnableToCreateFile, path.Utf8().c_str()));
  }
  // Recorded only once the file is open, so Undo deletes nothing this piece failed to open.
  made.file = path;
  return std::make_unique<TFileStream>(path, std::move(file));
}

void OutputTree::Undo(std::size_t piece) {
  const Made& made = made_[piece];
  if (!made.file.Empty()) DeleteFileEntry(made.file);
  // Last made first, so a folder made inside another is removed before its parent.
  for (auto it = made.folders.rbegin(); it != made.folders.rend(); ++it) RemoveEmptyFolder(*it);
}

}  // namespace platform
