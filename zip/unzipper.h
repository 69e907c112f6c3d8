// TUnZipper extracts the entries of a zip archive file into a folder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_stream.h"
#include "platform/folder_names.h"
#include "platform/stream.h"
#include "zip/archive_members.h"
#include "zip/codec.h"
#include "zip/entries.h"
#include "zip/sorted_name_list.h"

namespace zip {

// When not empty, every file entry (not a folder entry) is written under this name instead of
// its stored name. Shared by the whole process: it must not change while an extraction runs.
extern std::string OutputNameOverride;

// Reads the end record (the last 22 bytes of the archive: no archive comment), the central
// directory, then each selected entry's local header and data, stored or deflated. Every file
// entry is checked against its central record as it is written: its size and CRC-32. Every
// failure is raised; files extracted before it stay, and Extracting is false afterwards.
class TUnZipper {
 public:
  // Sender and the path of the output file just created.
  using EntryHandler = std::function<void(TUnZipper& sender, const std::string& output_path)>;

  static constexpr std::uint32_t kDefaultBufferSize = 16384;

  TUnZipper() = default;
  TUnZipper(const TUnZipper&) = delete;
  TUnZipper& operator=(const TUnZipper&) = delete;
  virtual ~TUnZipper() = default;

  // The archive to read. Both setters raise EZipError serrfilechange while Extracting, keeping
  // the old value.
  const std::string& FileName() const { return file_name_; }
  void SetFileName(std::string file_name);
  // The folder that receives the entries; empty means the current folder.
  const std::string& OutputFolder() const { return output_folder_; }
  void SetOutputFolder(std::string folder);

  bool Extracting() const { return extracting_; }

  // Stored names to extract, compared without regard to case; empty selects every entry.
  SortedNameList& FileNames() { return file_names_; }
  const SortedNameList& FileNames() const { return file_names_; }
  // The entries of the last ExtractAll, in directory order. An extracted entry carries the name,
  // Size and DateTime of its local header; one that was not selected its central name and
  // HeaderOffset only.
  TZipFileEntries& Entries() { return entries_; }
  const TZipFileEntries& Entries() const { return entries_; }

  // The work-buffer size of each decompressor.
  std::uint32_t BufferSize() const { return buffer_size_; }
  void SetBufferSize(std::uint32_t size) { buffer_size_ = size; }
  std::int32_t ProgressStep() const { return progress_step_; }
  void SetProgressStep(std::int32_t step) { progress_step_ = step; }
  // The threads ExtractAll may use: 0 (the default) lets it choose (one per processor, at most
  // 8, and one for a small archive, for entries whose order matters, with OutputNameOverride or
  // with an OnEntryStart handler); 1 makes it work on the calling thread alone.
  int Threads() const { return threads_; }
  void SetThreads(int threads) { threads_ = threads; }

  // Handed to every decompressor, which reports no progress.
  const ProgressHandler& OnProgress() const { return on_progress_; }
  void SetOnProgress(ProgressHandler handler) { on_progress_ = std::move(handler); }
  // Called right after a file entry's output file has been created. It must not remove entries.
  const EntryHandler& OnEntryStart() const { return on_entry_start_; }
  void SetOnEntryStart(EntryHandler handler) { on_entry_start_ = std::move(handler); }
  // Kept for callers' settings; nothing calls it.
  const EntryHandler& OnEntryEnd() const { return on_entry_end_; }
  void SetOnEntryEnd(EntryHandler handler) { on_entry_end_ = std::move(handler); }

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
  // What one entry's extraction made, so that it can be undone.
  struct MemberOutput {
    std::string file;                  // the output file, once created
    std::vector<std::string> folders;  // the folders it created, in order
    void Undo() const;
  };

  int ThreadsFor(const std::vector<ArchiveMember>& members, const std::vector<int>& selected) const;
  void ExtractMember(platform::TStream& archive, const ArchiveMember& member, int index,
                     platform::FolderNames& names, MemberOutput& output_made);

  bool extracting_ = false;
  std::uint32_t buffer_size_ = kDefaultBufferSize;
  std::string file_name_;
  std::string output_folder_;
  TZipFileEntries entries_;
  SortedNameList file_names_;
  std::int32_t progress_step_ = 1;
  int threads_ = 0;
  ProgressHandler on_progress_;
  EntryHandler on_entry_end_;
  EntryHandler on_entry_start_;
};

}  // namespace zip
