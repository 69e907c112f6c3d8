/*
 * Builds icon files byte by byte and checks what IconFault reports for them. Each file is a
 * six-byte header, one sixteen-byte directory entry per image, then the images. A well-formed icon
 * of bitmaps and PNGs gives no fault, and each kind of damage gives its own message. An Image can
 * override the offset and size its entry states, so entries can point outside the file or into the
 * directory.
 */
#include "packaging/icon_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace packaging {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian, low byte first, as the icon format stores its numbers; only the low sixteen bits
// of value are written.
void PutU16(Bytes& bytes, std::uint32_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32(Bytes& bytes, std::uint32_t value) {
  PutU16(bytes, value & 0xFFFF);
  PutU16(bytes, value >> 16);
}

// A bitmap that is only a header-size field of 40 followed by zeros, sized as a 16 by 16 image of
// 32 bits: 40 + 16*16*4 = 1064 bytes.
const Bytes kBitmap = [] {
  Bytes image;
  PutU32(image, 40);  // BITMAPINFOHEADER, the rest of it and the pixels left zero
  image.resize(40 + 16 * 16 * 4);
  return image;
}();
// The eight-byte PNG signature, then the length 13 and the type of an IHDR chunk.
const Bytes kPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};

struct Image {
  Bytes bytes;
  // Where the directory says it is and what it says it holds, when that is not the truth.
  std::optional<std::uint32_t> offset = std::nullopt;
  std::optional<std::uint32_t> size = std::nullopt;
};

// An icon file of `images`, each placed after the directory in turn; `type` 1 is an icon.
Bytes Icon(const std::vector<Image>& images, std::uint16_t type = 1) {
  Bytes icon;
  PutU16(icon, 0);
  PutU16(icon, type);
  PutU16(icon, static_cast<std::uint16_t>(images.size()));
  // Images begin right after the directory. With two images the first lies at 6 + 16*2 = 38, and
  // the second at 38 plus the first's true size, whatever size the first entry claims.
  auto at = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (const Image& image : images) {
    const auto size = static_cast<std::uint32_t>(image.bytes.size());
    icon.insert(icon.end(), {16, 16, 0, 0});  // width, height, colours, reserved
    PutU16(icon, 1);                          // planes
    PutU16(icon, 32);                         // bits per pixel
    // value_or writes the true figure unless the case overrides it.
    PutU32(icon, image.size.value_or(size));
    PutU32(icon, image.offset.value_or(at));
    at += size;
  }
  // The image bytes follow in the same order in which their offsets were counted.
  for (const Image& image : images) icon.insert(icon.end(), image.bytes.begin(), image.bytes.end());
  return icon;
}

TEST(IconFileTest, AnIconOfBitmapsAndPngsIsUsable) {
  EXPECT_EQ(IconFault(Icon({{kBitmap}})), std::nullopt);
  EXPECT_EQ(IconFault(Icon({{kPng}})), std::nullopt);
  EXPECT_EQ(IconFault(Icon({{kBitmap}, {kPng}, {kBitmap}})), std::nullopt);
}

TEST(IconFileTest, EachFaultIsNamed) {
  struct Case {
    const char* label;
    Bytes icon;
    const char* fault;
  };
  const char* const kNotAnIcon = "it is not an icon file (.ico)";
  Bytes reserved_set = Icon({{kBitmap}});
  // A nonzero first reserved field means the header is not an icon's.
  reserved_set[0] = 1;
  Bytes directory_cut = Icon({{kBitmap}, {kBitmap}});
  // The header, one whole entry, then half of the second: 6 + 16 + 8 = 30 bytes.
  directory_cut.resize(6 + 16 + 8);
  Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
  Bytes short_bitmap = kBitmap;
  // 20 bytes, shorter than the 40-byte header its first field declares.
  short_bitmap.resize(20);
  // Images are counted from 1 in the messages. In the wrap case, 0xFFFFFFF0 plus the 1064-byte
  // size passes 2^32, and the icon must still be refused rather than wrap to a small end.
  const std::vector<Case> cases = {
      {"empty", {}, kNotAnIcon},
      {"a header cut short", {0, 0, 1, 0}, kNotAnIcon},
      {"a program", {'M', 'Z', 0x90, 0, 3, 0, 0, 0}, kNotAnIcon},
      {"a cursor", Icon({{kBitmap}}, 2), kNotAnIcon},
      {"the reserved field set", reserved_set, kNotAnIcon},
      {"no image", Icon({}), "it holds no image"},
      {"a directory cut short", directory_cut,
       "its directory of 2 images runs past the end of the file"},
      {"an image inside the directory", Icon({{kPng}, {kPng, 6}}),
       "its image 2 does not lie whole in the file after the directory"},
      {"an image past the end", Icon({{kBitmap, std::nullopt, 100000}}),
       "its image 1 does not lie whole in the file after the directory"},
      {"an empty image", Icon({{kBitmap, std::nullopt, 0}}),
       "its image 1 does not lie whole in the file after the directory"},
      {"an offset that would wrap", Icon({{kBitmap, 0xFFFFFFF0}}),
       "its image 1 does not lie whole in the file after the directory"},
      {"a GIF", Icon({{kBitmap}, {gif}}), "its image 2 is neither a PNG nor a bitmap"},
      {"a bitmap shorter than its header", Icon({{short_bitmap}}),
       "its image 1 is neither a PNG nor a bitmap"},
  };
  for (const Case& c : cases) {
    // The label is streamed out so that a failing case names itself.
    EXPECT_EQ(IconFault(c.icon), std::optional<std::string>(c.fault)) << c.label;
  }
}

}  // namespace
}  // namespace packaging
