// TUnZipper extracts the entries of a zip archive file into a folder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/file_stream.h"
#include "platform/stream.h"
#include "zip/archive_members.h"
#include "zip/codec.h"
#include "zip/entries.h"
#include "zip/sorted_name_list.h"
#include "zip/work_settings.h"

namespace platform {
class OutputTree;
}

namespace zip {

// When not empty, every file entry (not a folder entry) is written under this name (in the
// system code page, as stored names are) instead of its stored name. Shared by the whole
// process: it must not change while an extraction runs.
extern std::string OutputNameOverride;

// Reads the end record (the last 22 bytes of the archive: no archive comment), the central
// directory, then each selected entry's local header and data, stored or deflated. Every file
// entry is checked against its central record as it is written: its size and CRC-32. Every
// failure is raised; files extracted before it stay, and Extracting is false afterwards.
//
// Threads: 0 chooses one per processor, at most 8, beside the calling thread, and the calling
// thread alone for a small archive, for entries whose order matters, with OutputNameOverride or
// with an OnEntryStart handler. OnEntryStart is called with the output path right after a file
// entry's output file has been created.
class TUnZipper : public WorkSettings<TUnZipper> {
 public:
  TUnZipper() = default;
  TUnZipper(const TUnZipper&) = delete;
  TUnZipper& operator=(const TUnZipper&) = delete;
  virtual ~TUnZipper() = default;

  // The archive to read. Both setters raise EZipError serrfilechange while Extracting, keeping
  // the old value.
  const platform::Path& FileName() const { return file_name_; }
  void SetFileName(platform::Path file_name);
  // The folder that receives the entries; empty means the current folder.
  const platform::Path& OutputFolder() const { return output_folder_; }
  void SetOutputFolder(platform::Path folder);

  bool Extracting() const { return extracting_; }

  // Stored names to extract, compared without regard to case; empty selects every entry.
  SortedNameList& FileNames() { return file_names_; }
  const SortedNameList& FileNames() const { return file_names_; }
  // The entries of the last ExtractAll, in directory order. An extracted entry carries the name,
  // Size and DateTime of its local header; one that was not selected its central name and
  // HeaderOffset only.
  TZipFileEntries& Entries() { return entries_; }
  const TZipFileEntries& Entries() const { return entries_; }

  // Extracts the selected entries of FileName into OutputFolder, starting from empty Entries.
  // A folder entry (a name ending in "/") creates its folder chain; a file entry is written
  // under OutputNameOverride, under the part after the last "/", "\" or ":" of a name holding a
  // ":", or under its stored name, and gets its entry's modification time. The whole directory
  // and every local header are read and checked before anything is extracted, and what
  // ReadArchiveMembers refuses is refused then. Also raises EZipError:
  // - serrcorruptentry when an entry's output would differ in size or CRC-32 from its central
  //   record; that output file is deleted;
  // - serrunsupportedcompressionformat for a method other than stored and deflated.
  void ExtractAll();

  // Empties FileNames and Entries.
  void Clear();

 protected:
  // The factory hook for the decompressor of a method other than stored: a TInflater for
  // deflated data, reading from the archive's current position and writing to `output`. It may
  // be called from several threads at once.
  virtual std::unique_ptr<TDeCompressor> MakeDecompressor(TZipFileEntry& entry,
                                                          std::uint16_t method,
                                                          platform::TStream& archive,
                                                          platform::TStream& output);

 private:
  int ThreadsFor(const std::vector<ArchiveMember>& members, const std::vector<int>& selected,
                 std::span<const std::int64_t> sizes) const;
  // The member of Entries' `index` made as the tree's `piece`.
  void ExtractMember(platform::TStream& archive, const ArchiveMember& member, int index,
                     platform::OutputTree& tree, std::size_t piece);

  bool extracting_ = false;
  platform::Path file_name_;
  platform::Path output_folder_;
  TZipFileEntries entries_;
  SortedNameList file_names_;
};

}  // namespace zip
