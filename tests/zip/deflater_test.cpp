/*
 * Tests TDeflater, which reads raw bytes from a source stream, writes a raw deflate stream to a
 * sink stream and keeps the CRC-32 of what it read. Each output is checked by inflating it with
 * zlib, and each CRC against zlib's. Stream doubles record the size that each read asked for and
 * each write carried. Other cases pin down the starting state, the stream positions used, how the
 * compression level acts, and that progress settings change nothing.
 */
#include "zip/deflater.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "codec_support.h"
#include "platform/memory_stream.h"
#include "stream_doubles.h"

namespace zip {
namespace {

using codec_support::kBufferSize;

TEST(DeflaterTest, StartsAsDescribed) {
  platform::TMemoryStream source;
  platform::TMemoryStream sink;
  const std::unique_ptr<TCompressor> compressor =
      std::make_unique<TDeflater>(source, sink, kBufferSize);
  EXPECT_EQ(compressor->MethodCode(), 8);
  EXPECT_EQ(TDeflater::kMethodCode, 8);
  EXPECT_EQ(&compressor->Source(), &source);
  EXPECT_EQ(&compressor->Sink(), &sink);
  // Before Compress the CRC reads 0xFFFFFFFF, the running register, not the finished CRC of empty
  // data, which is zero.
  EXPECT_EQ(compressor->Crc32(), 0xFFFFFFFFu);
  EXPECT_EQ(compressor->BufferSize(), kBufferSize);
  EXPECT_EQ(compressor->ProgressStep(), 0);
  EXPECT_FALSE(compressor->OnProgress());
  // CompressionLevel is reached through TDeflater and not through the TCompressor interface, hence
  // the cast.
  EXPECT_EQ(static_cast<TDeflater&>(*compressor).CompressionLevel(), TCompressionLevel::kDefault);
}

TEST(DeflaterTest, EmptySourceGivesTheTwoBytesOfAnEmptyStream) {
  const codec_support::Result result = codec_support::Deflate({});
  // One final block with fixed codes holding only the end-of-block code: 0x03 sets the final bit
  // and block type 1, and the zero bits that follow are that code and padding.
  EXPECT_EQ(result.bytes, (std::vector<std::uint8_t>{0x03, 0x00}));
  EXPECT_EQ(result.crc, 0u);
}

TEST(DeflaterTest, CompressesFromTheSourcePositionAndWritesFromTheSinkPosition) {
  const std::vector<std::uint8_t> data = codec_support::TextBytes(1000, 21);
  const std::vector<std::uint8_t> rest(data.begin() + 400, data.end());
  platform::TMemoryStream source(data);
  // Only the 600 bytes from position 400 onward are compressed, and the CRC covers just those.
  source.SetPosition(400);
  platform::TMemoryStream sink(codec_support::BytesOf("HEAD"));
  // Output must start after the four header bytes and leave them untouched.
  sink.SetPosition(4);

  TDeflater deflater(source, sink, kBufferSize);
  deflater.Compress();

  EXPECT_EQ(deflater.Crc32(), codec_support::ZlibCrc(rest));
  const auto written = sink.Bytes();
  ASSERT_GE(written.size(), 4u);
  EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.begin() + 4),
            codec_support::BytesOf("HEAD"));
  EXPECT_EQ(codec_support::ZlibInflateRaw(written.subspan(4), rest.size()), rest);
}

// Only a read that gives nothing ends the input; the output leaves in whole 16 KiB chunks.
TEST(DeflaterTest, ReadsUntilNothingComesAndWritesFullChunks) {
  const std::vector<std::uint8_t> data = codec_support::RandomBytes(200000, 22);
  testing_streams::ChunkedSource source(data, 7);
  testing_streams::RecordingSink sink;
  TDeflater deflater(source, sink, kBufferSize);
  deflater.Compress();

  EXPECT_EQ(codec_support::ZlibInflateRaw(sink.Bytes(), data.size()), data);
  EXPECT_EQ(deflater.Crc32(), codec_support::ZlibCrc(data));
  // Every read asks for the full buffer size, however little the previous read gave.
  for (const std::size_t request : source.Requests()) EXPECT_EQ(request, kBufferSize);
  const std::vector<std::size_t>& writes = sink.Writes();
  ASSERT_GT(writes.size(), 1u);
  // All writes but the last carry exactly 16384 bytes; the last carries what remains, at least one
  // byte.
  for (std::size_t i = 0; i + 1 < writes.size(); ++i) EXPECT_EQ(writes[i], 16384u) << i;
  EXPECT_GT(writes.back(), 0u);
  EXPECT_LE(writes.back(), 16384u);
}

TEST(DeflaterTest, LevelsMapToZlibLevels) {
  const std::vector<std::uint8_t> text = codec_support::TextBytes(200000, 23);
  std::vector<std::size_t> sizes;
  for (const TCompressionLevel level : {TCompressionLevel::kNone, TCompressionLevel::kFastest,
                                        TCompressionLevel::kDefault, TCompressionLevel::kBest}) {
    platform::TMemoryStream source(text);
    platform::TMemoryStream sink;
    TDeflater deflater(source, sink, kBufferSize);
    deflater.SetCompressionLevel(level);
    deflater.Compress();
    EXPECT_EQ(codec_support::ZlibInflateRaw(sink.Bytes(), text.size()), text);
    sizes.push_back(sink.Bytes().size());
    if (level == TCompressionLevel::kNone) {
      // The low three bits of the first byte hold the final flag and the block type, and type bits
      // 00 mean a stored block.
      EXPECT_EQ(sink.Bytes()[0] & 0x06, 0) << "level none stores its blocks";
    }
  }
  // Stored output is larger than the input by its block headers. Each higher level must be smaller
  // than the one before, except that best may tie with default.
  EXPECT_GT(sizes[0], text.size());
  EXPECT_LT(sizes[1], sizes[0]);
  EXPECT_LT(sizes[2], sizes[1]);
  EXPECT_LE(sizes[3], sizes[2]);
}

TEST(DeflaterTest, ProgressSettingsHaveNoEffect) {
  const std::vector<std::uint8_t> data = codec_support::TextBytes(300000, 24);
  platform::TMemoryStream source(data);
  platform::TMemoryStream sink;
  TDeflater deflater(source, sink, kBufferSize);
  int calls = 0;
  deflater.SetProgressStep(1);
  deflater.SetOnProgress([&calls](double) { ++calls; });
  deflater.Compress();

  const codec_support::Result plain = codec_support::Deflate(data);
  // Even with a step of 1 the callback is never called, and output and CRC match a run with no
  // progress settings.
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(std::vector<std::uint8_t>(sink.Bytes().begin(), sink.Bytes().end()), plain.bytes);
  EXPECT_EQ(deflater.Crc32(), plain.crc);
}

}  // namespace
}  // namespace zip
