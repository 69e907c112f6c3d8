// What one extraction makes under its output folder.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "platform/file_stream.h"
#include "platform/folder_names.h"
#include "platform/path.h"

namespace platform {

// The folders and files made under one output folder, each piece of the work (an entry) with
// what it made recorded apart, so that what an abandoned piece made can be undone. Pieces may be
// worked on by several threads at once, each piece by one thread at a time. Names match without
// regard to case; the tree keeps what it learns of its folders' names (folder_names.h).
class OutputTree {
 public:
  // `folder` ends with a delimiter; a path below it is joined to it as it stands. The pieces are
  // numbered from 0 to `pieces` - 1.
  OutputTree(Path folder, std::size_t pieces);

  // Whether files at these paths below the folder depend on the order in which they are made:
  // two are one file as the system tells names apart (without regard to case, either separator),
  // or one is a file where another needs a folder.
  static bool FilesCollide(std::span<const Path> files);

  // Makes the folder at `below` and every missing folder above it, as MakeFolderChain does
  // (folders.h), and gives its result.
  bool MakeFolder(std::size_t piece, const Path& below);
  // Creates the file at `below`, or empties the one there. Its folders are made only when it
  // cannot be created without them: in the common case they are there already. A file another
  // program holds for a moment is waited for. Raises EFCreateError "Unable to create file
  // "%s"", also when a folder could not be made.
  std::unique_ptr<TFileStream> MakeFile(std::size_t piece, const Path& below);
  // Deletes what the piece made: its file, then its folders, the last made first. Only once no
  // thread works on the piece any more.
  void Undo(std::size_t piece);

  // What the tree has learnt of its folders' names, for the backend's own tests.
  const FolderNames& Names() const { return names_; }

 private:
  struct Made {
    Path file;                  // once created
    std::vector<Path> folders;  // in the order made
  };

  Path folder_;
  FolderNames names_;
  std::vector<Made> made_;
};

}  // namespace platform
