#include "zip/archive_members.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "platform/exception.h"
#include "zip/entry_names.h"
#include "zip/little_endian.h"
#include "zip/records.h"
#include "zip/zip_error.h"

namespace zip {

namespace {

constexpr std::uint16_t kEncryptedFlag = 1 << 0;
// Set by writers that give the sizes in a data descriptor after the data.
constexpr std::uint16_t kDataDescriptorFlag = 1 << 3;
// Stands right before the end record of an archive that needs the ZIP64 extensions.
constexpr std::uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr std::int64_t kZip64LocatorSize = 20;

// Reads records at places checked against the archive's size: positions are taken in 64 bits,
// so that no offset or size read from the archive can wrap round to a place inside it. Reads go
// through a window: the whole directory at once, and a local header with its name in one read.
class RecordReader {
 public:
  RecordReader(platform::TStream& archive, const std::string& archive_name)
      : archive_(archive), archive_name_(archive_name), size_(archive.Size()) {}

  std::int64_t Size() const { return size_; }

  [[noreturn]] void FailCorrupt() const {
    throw EZipError(platform::Format(serrcorruptzip.text, archive_name_.c_str()));
  }
  void Require(bool condition) const {
    if (!condition) FailCorrupt();
  }

  // `count` bytes at `position`, which must end at or before `limit`.
  void Read(std::int64_t position, void* bytes, std::size_t count, std::int64_t limit) {
    const auto length = static_cast<std::int64_t>(count);
    Require(position >= 0 && position + length <= limit);
    const std::int64_t window_end = window_start_ + static_cast<std::int64_t>(window_.size());
    if (position < window_start_ || position + length > window_end) {
      Fill(position, std::max(length, kReadAhead));
    }
    std::copy_n(window_.begin() + static_cast<std::ptrdiff_t>(position - window_start_), count,
                static_cast<std::uint8_t*>(bytes));
  }

  // Reads [start, end) into the window at once.
  void Preload(std::int64_t start, std::int64_t end) { Fill(start, end - start); }

  template <std::size_t N>
  std::array<std::uint8_t, N> ReadBytes(std::int64_t position, std::int64_t limit) {
    std::array<std::uint8_t, N> bytes;
    Read(position, bytes.data(), bytes.size(), limit);
    return bytes;
  }

  std::string ReadName(std::int64_t position, std::size_t length, std::int64_t limit) {
    Require(length > 0);  // an empty name has no last character to tell a folder by
    std::string name(length, '\0');
    Read(position, name.data(), name.size(), limit);
    return name;
  }

  void CheckName(const std::string& name) const {
    if (IsUnsafeName(name)) {
      throw EZipError(platform::Format(serrunsafename.text, EntryNameText(name).c_str(),
                                       archive_name_.c_str()));
    }
  }

  void CheckNotEncrypted(std::uint16_t flags, const std::string& name) const {
    if ((flags & kEncryptedFlag) != 0) {
      throw EZipError(platform::Format(serrencryptedentry.text, EntryNameText(name).c_str(),
                                       archive_name_.c_str()));
    }
  }

  [[noreturn]] void FailZip64() const {
    throw EZipError(platform::Format(serrzip64unsupported.text, archive_name_.c_str()));
  }

 private:
  // A local header and a name of usual length.
  static constexpr std::int64_t kReadAhead = 512;

  void Fill(std::int64_t position, std::int64_t length) {
    length = std::min(length, size_ - position);
    window_.resize(static_cast<std::size_t>(length));
    window_start_ = position;
    for (std::size_t done = 0; done < window_.size();) {
      const std::size_t got = archive_.ReadAt(position + static_cast<std::int64_t>(done),
                                              window_.data() + done, window_.size() - done);
      Require(got > 0);  // the archive shrank under the reader
      done += got;
    }
  }

  platform::TStream& archive_;
  const std::string& archive_name_;
  std::int64_t size_;
  std::vector<std::uint8_t> window_;
  std::int64_t window_start_ = 0;
};

struct Directory {
  std::int64_t start;
  std::int64_t end;  // where the end record begins
  int count;
};

// No search backwards: an archive comment or any trailing byte makes the archive corrupt.
Directory ReadEndRecord(RecordReader& reader) {
  const std::int64_t end_position = reader.Size() - std::int64_t{EndOfCentralDirectory::kSize};
  reader.Require(end_position >= 0);
  const EndOfCentralDirectory end = ParseEndOfCentralDirectory(
      reader.ReadBytes<EndOfCentralDirectory::kSize>(end_position, reader.Size()));
  reader.Require(end.signature == EndOfCentralDirectory::kSignature);
  if (end_position >= kZip64LocatorSize) {
    const auto locator = reader.ReadBytes<4>(end_position - kZip64LocatorSize, end_position);
    if (LoadU32(locator, 0) == kZip64LocatorSignature) reader.FailZip64();
  }
  reader.Require(end.disk_number == 0 && end.directory_disk == 0 &&
                 end.disk_entries == end.total_entries);
  // The directory fills the space up to the end record exactly.
  const std::int64_t start = end.directory_offset;
  reader.Require(start + std::int64_t{end.directory_size} == end_position);
  return {start, end_position, end.disk_entries};
}

// Reads exactly `directory.count` records, which must fill the directory exactly.
std::vector<ArchiveMember> ReadCentralRecords(RecordReader& reader, const Directory& directory,
                                              std::vector<std::uint32_t>& compressed_sizes) {
  std::vector<ArchiveMember> members(static_cast<std::size_t>(directory.count));
  reader.Require(directory.start >= 0);
  reader.Preload(directory.start, directory.end);
  std::int64_t position = directory.start;
  for (ArchiveMember& member : members) {
    const CentralFileHeader header =
        ParseCentralFileHeader(reader.ReadBytes<CentralFileHeader::kSize>(position, directory.end));
    reader.Require(header.signature == CentralFileHeader::kSignature);
    const std::int64_t name_position = position + std::int64_t{CentralFileHeader::kSize};
    member.central_name = reader.ReadName(name_position, header.file_name_length, directory.end);
    position = name_position + header.file_name_length + header.extra_field_length +
               header.file_comment_length;
    reader.Require(position <= directory.end);
    reader.CheckName(member.central_name);
    reader.CheckNotEncrypted(header.flags, member.central_name);
    member.crc32 = header.crc32;
    member.uncompressed_size = header.uncompressed_size;
    member.local_header_offset = header.local_header_offset;
    compressed_sizes.push_back(header.compressed_size);
  }
  reader.Require(position == directory.end);
  return members;
}

// Each member's local header and data lie before the directory.
void ReadLocalHeader(RecordReader& reader, const Directory& directory, ArchiveMember& member,
                     std::uint32_t central_compressed_size) {
  const std::int64_t offset = member.local_header_offset;
  const LocalFileHeader header =
      ParseLocalFileHeader(reader.ReadBytes<LocalFileHeader::kSize>(offset, directory.start));
  reader.Require(header.signature == LocalFileHeader::kSignature);
  const std::int64_t name_position = offset + std::int64_t{LocalFileHeader::kSize};
  member.local_name = reader.ReadName(name_position, header.file_name_length, directory.start);
  reader.CheckName(member.local_name);
  reader.CheckNotEncrypted(header.flags, member.local_name);
  member.method = header.compression_method;
  member.stamp = {header.last_mod_date, header.last_mod_time};
  member.data_offset = name_position + header.file_name_length + header.extra_field_length;
  // A stored member's local header says how many bytes to copy, unless a data descriptor
  // after the data holds the sizes; the central record bounds everything else.
  const bool local_size_rules =
      header.compression_method == kMethodStored && (header.flags & kDataDescriptorFlag) == 0;
  member.data_size = local_size_rules ? header.compressed_size : central_compressed_size;
  reader.Require(member.data_offset + std::int64_t{member.data_size} <= directory.start);
  reader.Require(member.data_offset + std::int64_t{central_compressed_size} <= directory.start);
}

// Two members that share bytes would let a small archive expand to any size.
void CheckNoOverlap(const RecordReader& reader, const std::vector<ArchiveMember>& members) {
  std::vector<const ArchiveMember*> by_offset(members.size());
  std::transform(members.begin(), members.end(), by_offset.begin(),
                 [](const ArchiveMember& member) { return &member; });
  std::sort(by_offset.begin(), by_offset.end(), [](const auto* a, const auto* b) {
    return a->local_header_offset < b->local_header_offset;
  });
  std::int64_t previous_end = 0;
  for (const ArchiveMember* member : by_offset) {
    reader.Require(member->local_header_offset >= previous_end);
    previous_end = member->data_offset + std::int64_t{member->data_size};
  }
}

}  // namespace

std::vector<ArchiveMember> ReadArchiveMembers(platform::TStream& archive,
                                              const std::string& archive_name) {
  RecordReader reader(archive, archive_name);
  const Directory directory = ReadEndRecord(reader);
  std::vector<std::uint32_t> compressed_sizes;
  std::vector<ArchiveMember> members = ReadCentralRecords(reader, directory, compressed_sizes);
  for (std::size_t i = 0; i < members.size(); ++i) {
    ReadLocalHeader(reader, directory, members[i], compressed_sizes[i]);
  }
  CheckNoOverlap(reader, members);
  return members;
}

}  // namespace zip
