// TZipper writes a new zip archive file from a list of entries, each taken from a disk file or
// from a stream the caller supplies.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/stream.h"
#include "zip/codec.h"
#include "zip/entries.h"
#include "zip/records.h"
#include "zip/work_settings.h"

namespace zip {

// Each entry is deflated into a holding stream first and then written stored or deflated,
// whichever is smaller; the central directory is built by reading the written local headers
// back from the archive. Every failure is raised; afterwards Writing is false, the archive file
// is closed but left as far as it was written, and the entries' SourceStreams are untouched.
//
// Threads: 0 chooses one per processor, at most 8, beside the calling thread, and the calling
// thread alone for a small archive or with an OnEntryStart handler; the archive is the same byte
// for byte either way. OnEntryStart is called with the entry's archive name once its source is
// open, before it is compressed.
class TZipper : public WorkSettings<TZipper> {
 public:
  static constexpr std::int32_t kDefaultInMemoryLimit = 10'240'000;

  TZipper() = default;
  TZipper(const TZipper&) = delete;
  TZipper& operator=(const TZipper&) = delete;
  virtual ~TZipper() = default;

  // The entries to write. A SourceStream must stay open until WriteArchive has returned.
  TZipFileEntries& Entries() { return entries_; }
  const TZipFileEntries& Entries() const { return entries_; }
  // Disk file names that become the entries when Entries is empty at the start of a write.
  std::vector<platform::Path>& FileNames() { return file_names_; }
  const std::vector<platform::Path>& FileNames() const { return file_names_; }

  const platform::Path& FileName() const { return file_name_; }
  // Raises EZipError serrfilechange while Writing, keeping the old name.
  void SetFileName(platform::Path file_name);

  bool Writing() const { return writing_; }

  // Sources of at most this many bytes, as sized when the write starts, are deflated into
  // memory, larger ones into a file beside the archive named after it with the extension ".tmp2".
  std::int32_t InMemoryLimit() const { return in_memory_limit_; }
  void SetInMemoryLimit(std::int32_t limit) { in_memory_limit_ = limit; }

  // Writes the archive FileName from Entries (or FileNames). With no entry at all nothing is
  // created. Every entry is checked before the archive file is created: a missing name or file
  // raises EZipError (serrmissingarchivename, serrmissingfilename, serrfiledoesnotexist), and
  // what the format cannot hold (serrtoomanyentries, serrentrytoolarge) too; an archive that
  // would grow past 2 GiB - 1 fails with serrarchivetoolarge before the entry concerned is
  // written.
  void WriteArchive();

  // Empties Entries and FileNames.
  void Clear();

 protected:
  // The factory hook for an entry's compressor: a TDeflater over (source, holding,
  // BufferSize). `source` stands at 0; the compressor reads it to its end. It may be called
  // from several threads at once.
  virtual std::unique_ptr<TCompressor> MakeCompressor(TZipFileEntry& entry,
                                                      platform::TStream& source,
                                                      platform::TStream& holding);

 private:
  struct CompressedEntry;

  // How the entries are written, decided from their sizes before any source is opened.
  struct Plan {
    std::vector<std::int64_t> sizes;
    // Whether the entry's deflated bytes are held in memory, which lets it be compressed ahead
    // on another thread, or in the file beside the archive: one name, so one entry at a time, at
    // its turn on the calling thread.
    std::vector<bool> in_memory;
    int threads = 1;

    bool InMemory(int entry) const { return in_memory[static_cast<std::size_t>(entry)]; }
  };

  int CollectEntries();
  void ReadEntryInfo();
  Plan PlanEntries() const;
  int ThreadsFor(std::span<const std::int64_t> sizes) const;
  void WriteEntries(platform::TStream& archive, const Plan& plan);
  // The entry's source opened and deflated into its holding stream: memory or the file.
  std::unique_ptr<CompressedEntry> CompressEntry(TZipFileEntry& entry, bool in_memory);
  LocalFileHeader LocalHeaderFor(const TZipFileEntry& entry, CompressedEntry& compressed) const;
  // The local header, the name and the data, deflated or stored, whichever is smaller.
  void WriteCompressedEntry(TZipFileEntry& entry, CompressedEntry& compressed,
                            platform::TStream& archive);
  void WriteCentralDirectory(platform::TStream& archive, int entry_count);

  TZipFileEntries entries_;
  bool writing_ = false;
  platform::Path file_name_;
  std::vector<platform::Path> file_names_;
  std::int32_t in_memory_limit_ = kDefaultInMemoryLimit;
  // The central records of the entries written so far take this many bytes.
  std::int64_t directory_size_ = 0;
};

}  // namespace zip
