#include "launcher/file_identity.h"

#include <cmath>
#include <vector>

#include "platform/file_stream.h"
#include "platform/files.h"
#include "zip/crc32.h"

namespace launcher {

namespace {

constexpr double kMillisecondsPerDay = 86'400'000.0;
constexpr std::size_t kReadSize = 128 * 1024;

std::int64_t Milliseconds(platform::TDateTime time) {
  return std::llround(time * kMillisecondsPerDay);
}

}  // namespace

FileIdentity IdentityOf(std::span<const std::uint8_t> bytes, platform::TDateTime modified) {
  return {static_cast<std::int64_t>(bytes.size()), Milliseconds(modified), zip::Crc32Of(bytes)};
}

std::optional<FileIdentity> CurrentIdentity(const platform::Path& path) {
  if (!platform::FileIsPresent(path)) return std::nullopt;
  platform::TFileStream file(path, platform::FileMode::kOpenRead);
  const std::optional<platform::FileInfo> info = platform::QueryFile(path);
  FileIdentity identity;
  identity.modified = Milliseconds(info ? info->last_write : 0);
  std::vector<std::uint8_t> chunk(kReadSize);
  std::uint32_t crc = zip::kCrc32Initial;
  while (const std::size_t got = file.Read(chunk.data(), chunk.size())) {
    crc = zip::Crc32Update(crc, std::span(chunk).first(got));
    identity.size += static_cast<std::int64_t>(got);
  }
  identity.crc32 = ~crc;
  return identity;
}

}  // namespace launcher
