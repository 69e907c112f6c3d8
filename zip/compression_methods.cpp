/*
 * Decides which compression methods can be read and builds their decompressors. IsReadable accepts
 * stored and TInflater's method code; DecompressorFor accepts only TInflater's code.
 * RequireReadableMethod refuses a member before any data is read, and InflaterFactory binds a
 * buffer size into the factory that ExpandMember calls.
 */
#include "zip/compression_methods.h"

#include "platform/exception.h"
#include "zip/inflater.h"
#include "zip/records.h"
#include "zip/zip_error.h"

namespace zip {

namespace {

bool IsReadable(std::uint16_t method) {
  return method == kMethodStored || method == TInflater::kMethodCode;
}

std::string Refusal(std::uint16_t method) {
  return platform::Format(serrunsupportedcompressionformat.text, int{method});
}

}  // namespace

std::unique_ptr<TDeCompressor> DecompressorFor(std::uint16_t method, platform::TStream& data,
                                               platform::TStream& sink, std::uint32_t buffer_size) {
  // Stored is refused here too, so only TInflater's code gets a decompressor.
  if (method != TInflater::kMethodCode) throw EZipError(Refusal(method));
  return std::make_unique<TInflater>(data, sink, buffer_size);
}

DecompressorFactory InflaterFactory(std::uint32_t buffer_size) {
  return [buffer_size](std::uint16_t method, platform::TStream& data, platform::TStream& sink) {
    return DecompressorFor(method, data, sink, buffer_size);
  };
}

void RequireReadableMethod(const ArchiveMember& member, const std::string& archive_name) {
  if (IsReadable(member.method)) return;
  // The method refusal gets the member's local name and the archive appended.
  throw EZipError(Refusal(member.method) +
                  platform::Format(" in entry \"%s\" of ZIP file %s",
                                   EntryNameText(member.local_name).c_str(), archive_name.c_str()));
}

}  // namespace zip
