/*
 * Checks MachineOfWindowsExecutable and the table that maps machine names to codes. Each test
 * image is built from an MZ header whose field at 0x3C holds the PE header's offset. The machine
 * code is the two bytes that follow the "PE\0\0" signature. An image in which those bytes are
 * missing or out of reach yields no machine.
 */
#include "packaging/windows_executable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace packaging {
namespace {

// The MZ header with the PE header's offset in its last field, then `tail`.
std::vector<std::uint8_t> Image(std::uint32_t pe_offset, const std::vector<std::uint8_t>& tail) {
  std::vector<std::uint8_t> image = {'M', 'Z'};
  // Zeros up to 0x3C, so the offset's four bytes fill 0x3C to 0x3F and tail begins at 0x40.
  image.resize(0x3C);
  for (int shift = 0; shift < 32; shift += 8) {
    image.push_back(static_cast<std::uint8_t>(pe_offset >> shift));
  }
  for (const std::uint8_t byte : tail) image.push_back(byte);
  return image;
}

// The signature, then 0x014C stored low byte first, the code expected for i386.
const std::vector<std::uint8_t> kPeI386 = {'P', 'E', 0, 0, 0x4C, 0x01};

TEST(WindowsExecutableTest, TheMachineIsReadOnlyWhereTheHeadersAre) {
  struct Case {
    const char* label;
    std::vector<std::uint8_t> image;
    std::optional<std::uint16_t> machine;
  };
  std::vector<std::uint8_t> no_mz = Image(0x40, kPeI386);
  no_mz[0] = 'N';
  // With offset 0x48 the tail still begins at 0x40, so eight padding bytes put the signature where
  // the offset points. Offset 0xFFFFFFFE plus the header's length passes 2^32 and is still
  // refused.
  const std::vector<Case> cases = {
      {"i386", Image(0x40, kPeI386), 0x14C},
      {"x86-64", Image(0x40, {'P', 'E', 0, 0, 0x64, 0x86}), 0x8664},
      {"PE header further on", Image(0x48, {0, 0, 0, 0, 0, 0, 0, 0, 'P', 'E', 0, 0, 0x4C, 0x01}),
       0x14C},
      {"empty", {}, std::nullopt},
      {"MZ only", {'M', 'Z'}, std::nullopt},
      {"no MZ", no_mz, std::nullopt},
      {"no PE signature", Image(0x40, {'P', 'X', 0, 0, 0x4C, 0x01}), std::nullopt},
      {"machine cut off", Image(0x40, {'P', 'E', 0, 0, 0x4C}), std::nullopt},
      {"offset past the end", Image(0x1000, kPeI386), std::nullopt},
      {"offset that would wrap", Image(0xFFFFFFFE, kPeI386), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MachineOfWindowsExecutable(c.image), c.machine) << c.label;
  }
}

TEST(WindowsExecutableTest, MachinesAreKnownByNameAndCode) {
  EXPECT_EQ(WindowsMachineNamed("i386")->code, 0x14C);
  EXPECT_EQ(WindowsMachineNamed("x86-64")->code, 0x8664);
  EXPECT_FALSE(WindowsMachineNamed("i686"));
  EXPECT_EQ(WindowsMachineCoded(0x8664)->name, "x86-64");
  // A code that is absent from the table gives no entry.
  EXPECT_FALSE(WindowsMachineCoded(0x1C0));
}

}  // namespace
}  // namespace packaging
