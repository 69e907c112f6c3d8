// SHA-256 (FIPS 180-4), for telling whether a user's file still holds the bytes it held: a
// checksum such as CRC-32 is too weak to decide that another program's file may be overwritten.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace launcher {

using Sha256Digest = std::array<std::uint8_t, 32>;

class Sha256 {
 public:
  // Feeding the bytes in pieces gives the same digest as feeding them whole.
  void Update(std::span<const std::uint8_t> bytes);
  // The digest of everything fed; the object is spent afterwards.
  Sha256Digest Finish();

 private:
  void Compress(const std::uint8_t* block);

  std::array<std::uint32_t, 8> state_ = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::array<std::uint8_t, 64> block_{};
  std::size_t block_used_ = 0;
  std::uint64_t length_ = 0;  // bytes fed
};

// Lower-case hexadecimal, two digits a byte.
std::string HexText(const Sha256Digest& digest);

}  // namespace launcher
