/*
 * Checks an .ico file's bytes in the order a reader meets them: the six-byte header, the directory
 * of sixteen-byte entries after it, then each image the directory points at, which must begin as a
 * PNG or as a bitmap with a known header size. The first problem found is returned in words, and
 * the rest are not sought.
 */
#include "packaging/icon_file.h"

#include <algorithm>
#include <array>

#include "platform/exception.h"
#include "zip/little_endian.h"

namespace packaging {

namespace {

constexpr std::size_t kHeaderSize = 6;  // reserved 0, type, image count
constexpr std::uint16_t kTypeIcon = 1;  // 2 is a cursor
constexpr std::size_t kEntrySize = 16;
constexpr std::size_t kEntryBytesField = 8;
constexpr std::size_t kEntryOffsetField = 12;

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// BITMAPINFOHEADER and its V4 and V5 successors: the headers the system's icon loader reads.
constexpr std::array<std::uint32_t, 3> kBitmapHeaderSizes = {40, 108, 124};

bool IsPng(std::span<const std::uint8_t> image) {
  return image.size() >= kPngSignature.size() &&
         std::equal(kPngSignature.begin(), kPngSignature.end(), image.begin());
}

bool IsBitmap(std::span<const std::uint8_t> image) {
  if (image.size() < 4) return false;
  // A bitmap's first four bytes give its header size; the image must be at least that long, and
  // the size must be one of the three known.
  const std::uint32_t header = zip::LoadU32(image, 0);
  return image.size() >= header && std::find(kBitmapHeaderSizes.begin(), kBitmapHeaderSizes.end(),
                                             header) != kBitmapHeaderSizes.end();
}

}  // namespace

std::optional<std::string> IconFault(std::span<const std::uint8_t> icon) {
  if (icon.size() < kHeaderSize || zip::LoadU16(icon, 0) != 0 ||
      zip::LoadU16(icon, 2) != kTypeIcon) {
    return "it is not an icon file (.ico)";
  }
  const std::size_t count = zip::LoadU16(icon, 4);
  if (count == 0) return "it holds no image";
  // For example, two images give a directory ending at 6 + 2 * 16 = 38, so each image must start
  // at offset 38 or later.
  const std::size_t directory_end = kHeaderSize + count * kEntrySize;
  if (directory_end > icon.size()) {
    return platform::Format("its directory of %zu images runs past the end of the file", count);
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = kHeaderSize + i * kEntrySize;
    const std::uint32_t size = zip::LoadU32(icon, entry + kEntryBytesField);
    const std::uint32_t offset = zip::LoadU32(icon, entry + kEntryOffsetField);
    // Compared in 64 bits, so that no offset can wrap round to a place inside the file.
    if (size == 0 || offset < directory_end ||
        std::uint64_t{offset} + size > std::uint64_t{icon.size()}) {
      // Images are numbered from 1 in messages, the way a user counts them.
      return platform::Format("its image %zu does not lie whole in the file after the directory",
                              i + 1);
    }
    const std::span<const std::uint8_t> image = icon.subspan(offset, size);
    if (!IsPng(image) && !IsBitmap(image)) {
      return platform::Format("its image %zu is neither a PNG nor a bitmap", i + 1);
    }
  }
  return std::nullopt;
}

}  // namespace packaging
