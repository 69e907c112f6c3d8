/*
 * Gives a file's identity, its size and SHA-256 digest, either from bytes already in memory or by
 * reading the file in 128 KiB chunks; equal contents give equal identities either way.
 */
#include "launcher/file_identity.h"

#include <vector>

#include "platform/file_stream.h"
#include "platform/files.h"

namespace launcher {

namespace {

constexpr std::size_t kReadSize = 128 * 1024;

}  // namespace

FileIdentity IdentityOf(std::span<const std::uint8_t> bytes) {
  Sha256 hash;
  hash.Update(bytes);
  return {static_cast<std::int64_t>(bytes.size()), hash.Finish()};
}

std::optional<FileIdentity> CurrentIdentity(const platform::Path& path) {
  if (!platform::FileIsPresent(path)) return std::nullopt;
  platform::TFileStream file(path, platform::FileMode::kOpenRead);
  FileIdentity identity;
  Sha256 hash;
  std::vector<std::uint8_t> chunk(kReadSize);
  while (const std::size_t got = file.Read(chunk.data(), chunk.size())) {
    hash.Update(std::span(chunk).first(got));
    // The size is summed from the bytes actually hashed, so it agrees with the digest even if the
    // file changes while it is read.
    identity.size += static_cast<std::int64_t>(got);
  }
  identity.sha256 = hash.Finish();
  return identity;
}

}  // namespace launcher
