// The members of a zip archive as its records describe them. All of them are read and checked
// before any member's data is used: the end record, every central record and every local header
// (archive_members.cpp). Each member's data is then expanded on its own (member_data.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/stream.h"
#include "zip/codec.h"
#include "zip/dos_datetime.h"

namespace zip {

struct ArchiveMember {
  std::string central_name;  // as the central directory names it
  std::string local_name;    // as its local header names it: what it is extracted under
  std::uint16_t method = 0;  // the local header's
  DosDateTime stamp;         // the local header's
  // The central record's, by which the member's bytes are judged.
  std::uint32_t crc32 = 0;
  std::uint32_t uncompressed_size = 0;
  std::uint32_t local_header_offset = 0;
  std::int64_t data_offset = 0;  // the first byte of the member's data
  std::uint32_t data_size = 0;   // the bytes of data it owns: those copied when stored

  // A name that ends in "/" names a folder.
  bool IsFolder() const { return local_name.back() == '/'; }
};

// Reads the members of `archive` (`archive_name` is its path for messages). Refuses, with
// EZipError:
// - serrcorruptzip: an end record that is not the archive's last 22 bytes (so no archive
//   comment), one that spans disks, a directory that does not hold exactly the counted records
//   in exactly its recorded size right before the end record, a record or name that does not
//   fit, an empty name, a local header without its signature, members whose local records or
//   data do not lie before the directory or overlap one another;
// - serrzip64unsupported: an archive that needs the ZIP64 extensions;
// - serrencryptedentry: an encrypted member;
// - serrunsafename: a central or local name that could lead out of the output folder or to a
//   device (see entry_names.h).
// Nothing else can fail: every offset and size is checked against the archive before use.
std::vector<ArchiveMember> ReadArchiveMembers(platform::TStream& archive,
                                              const std::string& archive_name);

// Makes the decompressor for a method other than stored; raises for a method it lacks
// (compression_methods.h).
using DecompressorFactory = std::function<std::unique_ptr<TDeCompressor>(
    std::uint16_t method, platform::TStream& data, platform::TStream& sink)>;

// Writes the member's bytes to `sink`: its stored data, or its data decompressed, which can
// read nothing beyond the data the member owns. Reads the archive only through ReadAt, so
// members of one archive may be expanded on several threads at once. Raises EZipError
// serrcorruptentry when the bytes differ in count or CRC-32 from the central record; no byte beyond
// the recorded size reaches the sink.
void ExpandMember(platform::TStream& archive, const std::string& archive_name,
                  const ArchiveMember& member, platform::TStream& sink,
                  const DecompressorFactory& make_decompressor);

}  // namespace zip
