// What both codecs do when the sink fills up or no buffer is given: the same rules, one test.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "codec_support.h"
#include "platform/memory_stream.h"
#include "stream_doubles.h"
#include "tests/failure_support.h"
#include "zip/deflater.h"
#include "zip/inflater.h"

namespace zip {
namespace {

using codec_support::kBufferSize;
using test_support::MessageOf;

// Each specialisation supplies a codec's refusal type, its input and the call that runs it, so
// each typed test covers both codecs.
template <class Codec>
struct CodecTraits;

template <>
struct CodecTraits<TDeflater> {
  using Refusal = ECompressionError;
  // Random bytes compress poorly, so the deflated output should outgrow the 20000-byte sink.
  static std::vector<std::uint8_t> Input() { return codec_support::RandomBytes(100000, 25); }
  static void Run(TDeflater& codec) { codec.Compress(); }
};

template <>
struct CodecTraits<TInflater> {
  using Refusal = EDecompressionError;
  static std::vector<std::uint8_t> Input() {
    // Inflating this input gives back 100000 bytes, well past the 20000-byte sink.
    return codec_support::Deflate(codec_support::TextBytes(100000, 37)).bytes;
  }
  static void Run(TInflater& codec) { codec.Decompress(); }
};

template <class Codec>
class CodecFailureTest : public ::testing::Test {};

using Codecs = ::testing::Types<TDeflater, TInflater>;
TYPED_TEST_SUITE(CodecFailureTest, Codecs);

TYPED_TEST(CodecFailureTest, AFullSinkFailsWithStreamWriteError) {
  platform::TMemoryStream source(CodecTraits<TypeParam>::Input());
  testing_streams::FullSink sink(20000);
  TypeParam codec(source, sink, kBufferSize);
  // Both codecs must surface the sink's failure as EWriteError, with the message "Stream write
  // error".
  EXPECT_EQ(
      MessageOf<platform::EWriteError>([&] { CodecTraits<TypeParam>::Run(codec); }, "no failure"),
      "Stream write error");
}

TYPED_TEST(CodecFailureTest, NoBufferIsRefused) {
  platform::TMemoryStream source;
  platform::TMemoryStream sink;
  // A buffer size of 0 is refused when the codec is constructed, with that codec's own error type.
  EXPECT_THROW(TypeParam(source, sink, 0), typename CodecTraits<TypeParam>::Refusal);
}

}  // namespace
}  // namespace zip
