/*
 * Checks one archive member's data by expanding it into a sink. MemberData confines reads to the
 * member's bytes within the archive. ExpandMember copies stored data, or hands it to a
 * decompressor made by the factory, with a VerifyingSink between either path and the caller's
 * sink. Afterwards the count and CRC-32 the sink measured are compared with the member's record.
 * Any mismatch, or an overrun of the expected size, becomes one EZipError naming the entry and the
 * archive.
 */
#include "zip/archive_members.h"

#include <algorithm>

#include "platform/exception.h"
#include "zip/records.h"
#include "zip/verifying_sink.h"
#include "zip/zip_error.h"

namespace zip {

namespace {

// A member's data, as a stream of its own over the archive: nothing beyond it can be read.
class MemberData : public platform::TStream {
 public:
  MemberData(platform::TStream& archive, std::int64_t offset, std::int64_t size)
      : archive_(archive), offset_(offset), size_(size) {}

  std::size_t Read(void* buffer, std::size_t count) override {
    // Reads are cut to what is left of the member. With size 100 and position 90, a request for 64
    // bytes reads 10, and at the end the 0 returns before the archive is touched.
    const std::int64_t left = size_ - position_;
    count =
        static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), left));
    if (count == 0) return 0;
    const std::size_t got = archive_.ReadAt(offset_ + position_, buffer, count);
    position_ += static_cast<std::int64_t>(got);
    return got;
  }
  std::size_t Write(const void* /*buffer*/, std::size_t /*count*/) override { return 0; }
  std::int64_t Seek(std::int64_t offset, platform::SeekOrigin origin) override {
    const std::int64_t base = origin == platform::SeekOrigin::kBeginning ? 0
                              : origin == platform::SeekOrigin::kCurrent ? position_
                                                                         : size_;
    // Positions are clamped into 0..size_, so a seek past either end lands on the nearest end.
    position_ = std::clamp<std::int64_t>(base + offset, 0, size_);
    return position_;
  }
  std::int64_t Size() override { return size_; }

 private:
  platform::TStream& archive_;
  std::int64_t offset_;
  std::int64_t size_;
  std::int64_t position_ = 0;
};

}  // namespace

void ExpandMember(platform::TStream& archive, const std::string& archive_name,
                  const ArchiveMember& member, platform::TStream& sink,
                  const DecompressorFactory& make_decompressor) {
  MemberData data(archive, member.data_offset, member.data_size);
  VerifyingSink verifying(sink, member.uncompressed_size);
  bool within_size = true;
  try {
    if (member.method == kMethodStored) {
      // A count of 0 would copy the whole source.
      if (member.data_size > 0) verifying.CopyFrom(data, member.data_size);
    } else {
      make_decompressor(member.method, data, verifying)->Decompress();
    }
  } catch (const VerifyingSink::Overrun&) {
    // An overrun still reaches the check below, so it raises the same corrupt-entry error as a
    // wrong count or CRC-32.
    within_size = false;
  }
  if (!within_size || verifying.Count() != member.uncompressed_size ||
      verifying.Crc32() != member.crc32) {
    throw EZipError(platform::Format(
        serrcorruptentry.text, EntryNameText(member.local_name).c_str(), archive_name.c_str()));
  }
}

}  // namespace zip
