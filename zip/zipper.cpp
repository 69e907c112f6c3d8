#include "zip/zipper.h"

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/buffered_write_stream.h"
#include "platform/directory_search.h"
#include "platform/exception.h"
#include "platform/file_stream.h"
#include "platform/memory_stream.h"
#include "platform/native.h"
#include "platform/path.h"
#include "zip/deflater.h"
#include "zip/dos_datetime.h"
#include "zip/flag_scope.h"
#include "zip/ordered_work.h"
#include "zip/records.h"
#include "zip/zip_error.h"

namespace zip {

namespace {

// Readers take sizes and offsets as signed 32-bit numbers and the entry count as 16 bits.
constexpr std::int64_t kLargestSize = std::numeric_limits<std::int32_t>::max();
constexpr int kMostEntries = 0xFFFF;
constexpr std::size_t kLongestName = 255;
// Files only: no folders and no system files.
constexpr std::uint32_t kFileSearchMask =
    platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrArchive;
constexpr std::uint16_t kVersion10 = 10;  // also for deflated entries
constexpr std::uint32_t kDosArchiveAttribute = 0x20;
constexpr char kHoldingExtension[] = ".tmp2";
// Deflating even a few hundred bytes takes longer than handing them to another thread: a
// dictionary of 296 files of 1 KB packs in 0.7 of the time on two threads, files of 100 bytes
// no faster.
constexpr ThreadCutOff kDeflateCutOff{64 << 10, 256};

// An entry's source: its SourceStream, borrowed, or its disk file, open while this lives.
class EntrySource {
 public:
  explicit EntrySource(const TZipFileEntry& entry) {
    if (entry.SourceStream() != nullptr) {
      stream_ = entry.SourceStream();
    } else {
      file_ = std::make_unique<platform::TFileStream>(entry.DiskFileName(),
                                                      platform::FileMode::kOpenRead);
      stream_ = file_.get();
    }
  }

  platform::TStream& Stream() { return *stream_; }

 private:
  std::unique_ptr<platform::TFileStream> file_;
  platform::TStream* stream_;
};

// Where an entry's deflated bytes wait until the writer knows whether to use them: memory, or
// a file beside the archive that goes once the entry is done.
class HoldingStream {
 public:
  HoldingStream(bool in_memory, const platform::Path& archive_name) {
    if (in_memory) {
      memory_ = std::make_unique<platform::TMemoryStream>();
    } else {
      file_ = std::make_unique<platform::TFileStream>(archive_name.WithExtension(kHoldingExtension),
                                                      platform::FileMode::kCreate);
    }
  }
  HoldingStream(const HoldingStream&) = delete;
  HoldingStream& operator=(const HoldingStream&) = delete;
  ~HoldingStream() {
    if (file_) platform::CloseAndDelete(std::move(file_));
  }

  bool InMemory() const { return memory_ != nullptr; }
  platform::TStream& Stream() {
    if (memory_) return *memory_;
    return *file_;
  }

  // Holds the first `count` bytes of `source` instead, read at once. In memory only.
  void HoldCopyOf(platform::TStream& source, std::int64_t count) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    source.ReadBufferAt(0, bytes.data(), bytes.size());
    memory_ = std::make_unique<platform::TMemoryStream>(std::move(bytes));
  }

 private:
  std::unique_ptr<platform::TMemoryStream> memory_;
  std::unique_ptr<platform::TFileStream> file_;
};

// Deflated only when that is strictly smaller, compared as signed 32-bit sizes.
bool DeflatedIsSmaller(std::int64_t deflated_size, std::int64_t size) {
  return static_cast<std::int32_t>(deflated_size) < static_cast<std::int32_t>(size);
}

void CheckEntrySize(const TZipFileEntry& entry, std::int64_t size) {
  if (size > kLargestSize) {
    throw EZipError(
        platform::Format(serrentrytoolarge.text, EntryNameText(entry.ArchiveFileName()).c_str()));
  }
}

// The time as a DOS date and time would give it back: to the 2 seconds.
platform::TDateTime AtDosResolution(platform::TDateTime value) {
  const DosDateTime packed = PackDosDateTime(value);
  return UnpackDosDateTime(packed.date, packed.time);
}

template <std::size_t N>
void WriteRecord(platform::TStream& stream, const std::array<std::uint8_t, N>& bytes) {
  stream.WriteBuffer(bytes.data(), bytes.size());
}

// A local header read back from the archive, with its name.
struct WrittenHeader {
  LocalFileHeader header;
  std::string name;
};

// Reads the header at `position` and its name in one read: as much as a header and the longest
// name take, within the entries, which end at `entries_end`.
WrittenHeader ReadWrittenHeader(platform::TStream& archive, std::int64_t position,
                                std::int64_t entries_end) {
  std::array<std::uint8_t, LocalFileHeader::kSize + kLongestName> bytes;
  const auto count = static_cast<std::size_t>(std::clamp<std::int64_t>(
      entries_end - position, LocalFileHeader::kSize, std::int64_t{bytes.size()}));
  archive.ReadBufferAt(position, bytes.data(), count);
  WrittenHeader written;
  written.header = ParseLocalFileHeader(std::span(bytes).first<LocalFileHeader::kSize>());
  const std::size_t name_end = LocalFileHeader::kSize + written.header.file_name_length;
  if (name_end > count) throw platform::EReadError(platform::kStreamReadError);
  written.name.assign(bytes.begin() + LocalFileHeader::kSize, bytes.begin() + name_end);
  return written;
}

// The central record of an entry whose local header, read back, starts at `offset`.
CentralFileHeader CentralRecordFor(const LocalFileHeader& local, std::uint32_t offset) {
  CentralFileHeader central;
  central.signature = CentralFileHeader::kSignature;
  central.version_made_by = kVersion10;  // version 1.0, MS-DOS host
  central.version_needed = local.version_needed;
  central.flags = local.flags;
  central.compression_method = local.compression_method;
  central.last_mod_time = local.last_mod_time;
  central.last_mod_date = local.last_mod_date;
  central.crc32 = local.crc32;
  central.compressed_size = local.compressed_size;
  central.uncompressed_size = local.uncompressed_size;
  central.file_name_length = local.file_name_length;
  central.extra_field_length = local.extra_field_length;
  central.external_attributes = kDosArchiveAttribute;
  central.local_header_offset = offset;
  return central;
}

}  // namespace

void TZipper::SetFileName(platform::Path file_name) {
  if (writing_) throw EZipError(serrfilechange.text);
  file_name_ = std::move(file_name);
}

void TZipper::Clear() {
  entries_.Clear();
  file_names_.clear();
}

std::unique_ptr<TCompressor> TZipper::MakeCompressor(TZipFileEntry& /*entry*/,
                                                     platform::TStream& source,
                                                     platform::TStream& holding) {
  return std::make_unique<TDeflater>(source, holding, BufferSize());
}

void TZipper::WriteArchive() {
  const int count = CollectEntries();
  if (count == 0) return;
  const FlagScope writing(writing_);
  if (count > kMostEntries) throw EZipError(platform::Format(serrtoomanyentries.text, count));
  ReadEntryInfo();
  const Plan plan = PlanEntries();
  platform::TFileStream file(file_name_, platform::FileMode::kCreate);
  // Headers, names and small entries go to the file in large pieces.
  platform::TBufferedWriteStream archive(file);
  directory_size_ = 0;
  WriteEntries(archive, plan);
  WriteCentralDirectory(archive, count);
  archive.Flush();
}

int TZipper::CollectEntries() {
  if (!file_names_.empty() && entries_.Count() == 0) {
    entries_.Clear();
    for (const platform::Path& name : file_names_) entries_.AddDiskFile(name);
  }
  return entries_.Count();
}

void TZipper::ReadEntryInfo() {
  for (int i = 0; i < entries_.Count(); ++i) {
    TZipFileEntry& entry = entries_.EntryAt(i);
    std::int64_t size = 0;
    if (entry.SourceStream() != nullptr) {
      if (entry.ArchiveFileName().empty()) {
        throw EZipError(platform::Format(serrmissingarchivename.text, i));
      }
      size = entry.SourceStream()->Size();
    } else {
      if (entry.DiskFileName().Empty()) {
        throw EZipError(platform::Format(serrmissingfilename.text, i));
      }
      const std::string& disk_name = entry.DiskFileName().Utf8();
      // A name the format is to take from the file's own must be one the code page can spell.
      if (!entry.HasArchiveFileName() && entry.ArchiveFileName().empty()) {
        throw platform::EConvertError(
            platform::Format(platform::kNotInCodePage, disk_name.c_str()));
      }
      const std::vector<platform::FileInfo> found =
          platform::FindFiles(entry.DiskFileName(), kFileSearchMask);
      if (found.empty()) {
        throw EZipError(platform::Format(serrfiledoesnotexist.text, disk_name.c_str()));
      }
      size = found.front().size;
      entry.SetDateTime(AtDosResolution(found.front().last_write));
    }
    CheckEntrySize(entry, size);
    entry.SetSize(static_cast<std::int32_t>(size));
  }
}

// An entry compressed and waiting to be written. One held in memory is then held there whole,
// deflated or, when that is not smaller, as its source's own bytes, and its source is let go; one
// held in the file beside the archive keeps its source open, for a stored copy.
struct TZipper::CompressedEntry {
  std::unique_ptr<EntrySource> source;
  std::int64_t source_size;  // as the source stands once open
  HoldingStream holding;
  std::uint32_t crc = 0;
  std::uint16_t method = 0;
  std::int64_t size = 0;           // the bytes compressed
  std::int64_t deflated_size = 0;  // their deflated form's
  bool holds_source_bytes = false;

  CompressedEntry(const TZipFileEntry& entry, bool in_memory, const platform::Path& archive_name)
      : source(std::make_unique<EntrySource>(entry)),
        source_size(SizeFromStart(source->Stream())),
        holding(in_memory, archive_name) {}

 private:
  // From the start, so that the CRC-32, both sizes and a stored copy cover the same bytes.
  static std::int64_t SizeFromStart(platform::TStream& source) {
    source.SetPosition(0);
    return source.Size();
  }
};

std::unique_ptr<TZipper::CompressedEntry> TZipper::CompressEntry(TZipFileEntry& entry,
                                                                 bool in_memory) {
  auto compressed = std::make_unique<CompressedEntry>(entry, in_memory, file_name_);
  if (OnEntryStart()) OnEntryStart()(*this, entry.ArchiveFileName());
  platform::TStream& input = compressed->source->Stream();
  // A disk file may have grown since it was found, or be a link that was found as itself.
  CheckEntrySize(entry, compressed->source_size);
  {
    const std::unique_ptr<TCompressor> compressor =
        MakeCompressor(entry, input, compressed->holding.Stream());
    compressor->SetProgressStep(ProgressStep());
    compressor->SetOnProgress(OnProgress());
    compressor->Compress();
    compressed->crc = compressor->Crc32();
    compressed->method = compressor->MethodCode();
  }
  // The headers describe the bytes compressed, also when the source changed since it was sized.
  compressed->size = input.Position();
  CheckEntrySize(entry, compressed->size);
  compressed->deflated_size = compressed->holding.Stream().Size();
  if (compressed->holding.InMemory()) {
    // Read again here rather than when the entry is written, on the one thread that writes.
    if (!DeflatedIsSmaller(compressed->deflated_size, compressed->size)) {
      compressed->holding.HoldCopyOf(input, compressed->size);
      compressed->holds_source_bytes = true;
    }
    compressed->source.reset();
  }
  return compressed;
}

LocalFileHeader TZipper::LocalHeaderFor(const TZipFileEntry& entry,
                                        CompressedEntry& compressed) const {
  const DosDateTime stamp = PackDosDateTime(entry.DateTime());
  LocalFileHeader header;
  header.signature = LocalFileHeader::kSignature;
  header.version_needed = kVersion10;
  header.last_mod_time = stamp.time;
  header.last_mod_date = stamp.date;
  header.crc32 = compressed.crc;
  header.uncompressed_size = static_cast<std::uint32_t>(compressed.size);
  header.file_name_length =
      static_cast<std::uint16_t>(std::min(entry.ArchiveFileName().size(), kLongestName));
  const bool deflated = DeflatedIsSmaller(compressed.deflated_size, compressed.size);
  header.compression_method = deflated ? compressed.method : kMethodStored;
  header.compressed_size =
      static_cast<std::uint32_t>(deflated ? compressed.deflated_size : compressed.size);
  return header;
}

void TZipper::WriteCompressedEntry(TZipFileEntry& entry, CompressedEntry& compressed,
                                   platform::TStream& archive) {
  entry.SetSize(static_cast<std::int32_t>(compressed.size));
  const LocalFileHeader header = LocalHeaderFor(entry, compressed);
  const std::string name = entry.ArchiveFileName().substr(0, kLongestName);

  // The entry's central record is reserved with it, so the directory always fits too.
  const auto name_size = static_cast<std::int64_t>(name.size());
  const std::int64_t central_size = std::int64_t{CentralFileHeader::kSize} + name_size;
  const std::int64_t archive_end = archive.Position() + std::int64_t{LocalFileHeader::kSize} +
                                   name_size + std::int64_t{header.compressed_size} +
                                   directory_size_ + central_size +
                                   std::int64_t{EndOfCentralDirectory::kSize};
  if (archive_end > kLargestSize) {
    throw EZipError(platform::Format(serrarchivetoolarge.text, file_name_.Utf8().c_str()));
  }
  directory_size_ += central_size;

  WriteRecord(archive, Serialize(header));
  archive.WriteBuffer(name.data(), name.size());
  if (header.compression_method != kMethodStored || compressed.holds_source_bytes) {
    archive.CopyFrom(compressed.holding.Stream(), 0);  // 0: the whole holding stream
  } else if (compressed.size > 0) {
    platform::TStream& input = compressed.source->Stream();
    input.SetPosition(0);
    archive.CopyFrom(input, compressed.size);
  }
}

TZipper::Plan TZipper::PlanEntries() const {
  Plan plan;
  for (int i = 0; i < entries_.Count(); ++i) {
    const std::int64_t size = entries_.EntryAt(i).Size();
    plan.sizes.push_back(size);
    plan.in_memory.push_back(size <= in_memory_limit_);
  }
  plan.threads = ThreadsFor(plan.sizes);
  return plan;
}

void TZipper::WriteEntries(platform::TStream& archive, const Plan& plan) {
  const int count = entries_.Count();
  if (plan.threads == 1) {
    for (int i = 0; i < count; ++i) {
      TZipFileEntry& entry = entries_.EntryAt(i);
      WriteCompressedEntry(entry, *CompressEntry(entry, plan.InMemory(i)), archive);
    }
    return;
  }
  // The same two steps spread: an entry held in memory is compressed ahead by whichever thread
  // claims it, one held in the file at its turn, here, right before it is written.
  std::vector<std::unique_ptr<CompressedEntry>> compressed(static_cast<std::size_t>(count));
  const auto held = [&](int i) -> std::unique_ptr<CompressedEntry>& {
    return compressed[static_cast<std::size_t>(i)];
  };
  const auto compress = [&](int i) {
    held(i) = CompressEntry(entries_.EntryAt(i), plan.InMemory(i));
  };
  RunInOrder(
      plan.threads, plan.sizes,
      [&](int i) {
        if (plan.InMemory(i)) compress(i);
      },
      [&](int i) {
        if (!plan.InMemory(i)) compress(i);
        WriteCompressedEntry(entries_.EntryAt(i), *held(i), archive);
        held(i).reset();
      },
      [&](int i) { held(i).reset(); });
}

int TZipper::ThreadsFor(std::span<const std::int64_t> sizes) const {
  // The handler's calls come in entry order from this thread, before each entry is compressed.
  if (Threads() == 1 || OnEntryStart() || sizes.size() < 2) return 1;
  std::unordered_set<const platform::TStream*> streams;
  for (int i = 0; i < entries_.Count(); ++i) {
    const platform::TStream* stream = entries_.EntryAt(i).SourceStream();
    // A stream given for two entries is read by one of them at a time.
    if (stream != nullptr && !streams.insert(stream).second) return 1;
  }
  const std::int64_t work = std::reduce(sizes.begin(), sizes.end(), std::int64_t{0});
  if (!WorthThreads(work, sizes.size(), kDeflateCutOff)) return 1;
  return Threads() == 0 ? DefaultThreadCount() : Threads();
}

void TZipper::WriteCentralDirectory(platform::TStream& archive, int entry_count) {
  // Each record is made from the local header as the archive holds it, read back; the
  // directory is appended at the end, where the archive stands.
  const std::int64_t directory_start = archive.Position();
  std::int64_t header_position = 0;
  for (int i = 0; i < entry_count; ++i) {
    const WrittenHeader local = ReadWrittenHeader(archive, header_position, directory_start);
    WriteRecord(archive, Serialize(CentralRecordFor(local.header,
                                                    static_cast<std::uint32_t>(header_position))));
    archive.WriteBuffer(local.name.data(), local.name.size());
    header_position += std::int64_t{LocalFileHeader::kSize} + local.header.file_name_length +
                       local.header.compressed_size;
  }

  EndOfCentralDirectory end;
  end.signature = EndOfCentralDirectory::kSignature;
  end.disk_entries = static_cast<std::uint16_t>(entry_count);
  end.total_entries = end.disk_entries;
  end.directory_size = static_cast<std::uint32_t>(archive.Position() - directory_start);
  end.directory_offset = static_cast<std::uint32_t>(directory_start);
  WriteRecord(archive, Serialize(end));
}

}  // namespace zip
