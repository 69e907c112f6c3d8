/*
 * Inflates raw deflate data, pulled from a source stream in chunks of kZlibChunkSize, into
 * whatever span the caller hands Read. The constructor starts zlib's state, each Read loops until
 * the span is full or the deflate stream ends, and the destructor frees that state.
 */
#include "zip/inflate_stream.h"

#include "zip/codec.h"
#include "zip/zlib_settings.h"

namespace zip {

InflateStream::InflateStream(platform::TStream& source)
    : source_(source), input_(std::make_unique_for_overwrite<std::uint8_t[]>(kZlibChunkSize)) {
  const int result = inflateInit2(&zstream_, kRawWindowBits);
  if (result != Z_OK) throw ECompressionError(zError(result));
}

InflateStream::~InflateStream() { inflateEnd(&zstream_); }

std::size_t InflateStream::Read(std::span<std::uint8_t> bytes) {
  // After Z_STREAM_END, later reads return 0 without calling zlib or the source again.
  if (ended_ || bytes.empty()) return 0;
  zstream_.next_out = bytes.data();
  zstream_.avail_out = static_cast<uInt>(bytes.size());
  while (zstream_.avail_out > 0) {
    if (zstream_.avail_in == 0) {
      zstream_.next_in = input_.get();
      zstream_.avail_in = static_cast<uInt>(source_.Read(input_.get(), kZlibChunkSize));
    }
    // With the source run dry before the end, zlib can make no progress: Z_BUF_ERROR.
    const int result = inflate(&zstream_, Z_NO_FLUSH);
    if (result == Z_STREAM_END) {
      ended_ = true;
      break;
    }
    if (result != Z_OK) throw EDecompressionError(zError(result));
  }
  return bytes.size() - zstream_.avail_out;
}

}  // namespace zip
