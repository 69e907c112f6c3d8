/*
 * Implements entries and the collection that owns them. An entry's archive name falls back to its
 * disk name in the code page. The collection holds each entry through a unique_ptr, so references
 * from Add, AddDiskFile, AddStream and EntryAt stay valid as more entries are appended, until
 * Clear.
 */
#include "zip/entries.h"

#include "platform/native.h"

namespace zip {

std::string TZipFileEntry::ArchiveFileName() const {
  if (!archive_file_name_.empty()) return archive_file_name_;
  // Where the code page cannot spell the path, the empty optional gives an empty name.
  return platform::CodePageText(disk_file_name_).value_or(std::string());
}

void TZipFileEntry::AssignFrom(const TZipFileEntry& source) {
  archive_file_name_ = source.archive_file_name_;
  disk_file_name_ = source.disk_file_name_;
  size_ = source.size_;
  date_time_ = source.date_time_;
  // Only the pointer is copied, so both entries then refer to one stream.
  source_stream_ = source.source_stream_;
}

TZipFileEntry& TZipFileEntries::Add() {
  return *entries_.emplace_back(std::make_unique<TZipFileEntry>());
}

TZipFileEntry& TZipFileEntries::AddDiskFile(platform::Path disk_file_name) {
  TZipFileEntry& entry = Add();
  entry.SetDiskFileName(std::move(disk_file_name));
  return entry;
}

TZipFileEntry& TZipFileEntries::AddStream(platform::TStream& stream,
                                          std::string archive_file_name) {
  TZipFileEntry& entry = Add();
  entry.SetSourceStream(&stream);
  entry.SetArchiveFileName(std::move(archive_file_name));
  return entry;
}

std::size_t TZipFileEntries::CheckedIndex(int index) const {
  // The index is checked as an int before the cast, so -1 raises instead of becoming a huge
  // size_t.
  if (index < 0 || index >= Count()) {
    throw EListError(platform::Format("List index out of bounds (%d)", index));
  }
  return static_cast<std::size_t>(index);
}

TZipFileEntry& TZipFileEntries::EntryAt(int index) { return *entries_[CheckedIndex(index)]; }

const TZipFileEntry& TZipFileEntries::EntryAt(int index) const {
  return *entries_[CheckedIndex(index)];
}

}  // namespace zip
