// The compression methods the reader reads: stored data is copied as it stands (ExpandMember),
// deflated data is inflated. Any other method is refused here, and only here, with EZipError
// serrunsupportedcompressionformat.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/stream.h"
#include "zip/archive_members.h"
#include "zip/codec.h"

namespace zip {

// The decompressor for data of `method`, which is not stored: a TInflater with work buffers of
// `buffer_size` bytes, reading `data` and writing `sink`. Any other method is refused with the
// method alone in the message, as the reader has always given it.
std::unique_ptr<TDeCompressor> DecompressorFor(std::uint16_t method, platform::TStream& data,
                                               platform::TStream& sink, std::uint32_t buffer_size);

// The factory of ExpandMember over DecompressorFor.
DecompressorFactory InflaterFactory(std::uint32_t buffer_size);

// Refuses the member, before any of its data is read, when its method is not one read; the
// message names the member and its archive, for a check of many members whose faults must be
// told apart.
void RequireReadableMethod(const ArchiveMember& member, const std::string& archive_name);

}  // namespace zip
