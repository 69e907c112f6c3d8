/*
 * Checks that a dictionary archive is flat and that no two of its entries become one file, and
 * compares an archive with the folder it would be packed from. Both overloads of the flatness
 * check work on the parsed member list, and BringInDictionary applies the same check.
 * ArchiveHoldsFolder compares file counts first, then each member's size and CRC-32 against the
 * file on disk. BringInDictionary checks the very bytes it then writes.
 */
#include "launcher/dictionary.h"

#include <unordered_map>
#include <vector>

#include "launcher/launch_error.h"
#include "platform/file_stream.h"
#include "platform/memory_stream.h"
#include "platform/native.h"
#include "zip/crc32.h"
#include "zip/zip_error.h"

namespace launcher {

void RequireFlatDictionary(const std::vector<zip::ArchiveMember>& members,
                           const std::string& archive_name) {
  for (const zip::ArchiveMember& member : members) {
    // Both the central and the local name are checked, since the two can differ; the clash check
    // below uses only the local name.
    for (const std::string* name : {&member.central_name, &member.local_name}) {
      if (name->find_first_of("/\\:") != std::string::npos) {
        throw ELaunchError(platform::Format(
            "The dictionary \"%s\" holds \"%s\", which is not a plain file at its root: a "
            "dictionary holds plain files only, and the rest would be lost when it is saved",
            archive_name.c_str(), zip::EntryNameText(*name).c_str()));
      }
    }
  }
  // Names that Windows takes for one file ("A.txt", "a.txt", "a.txt.", and "Ä.txt" beside
  // "ä.txt") would each replace the file of an earlier one.
  std::unordered_map<std::string, const std::string*> files;
  for (const zip::ArchiveMember& member : members) {
    const std::string key =
        platform::FileNameKey(platform::PathFromCodePage(member.local_name).Utf8());
    // try_emplace keeps the first name under each key, so a later clashing name finds it, and the
    // message can name both.
    const auto [file, first] = files.try_emplace(key, &member.local_name);
    if (!first) {
      throw ELaunchError(platform::Format(
          "The dictionary \"%s\" holds \"%s\" and \"%s\", which are one file here: one of them "
          "would be lost when it is saved",
          archive_name.c_str(), zip::EntryNameText(*file->second).c_str(),
          zip::EntryNameText(member.local_name).c_str()));
    }
  }
}

void RequireFlatDictionary(const platform::Path& archive) {
  platform::TFileStream stream(archive, platform::FileMode::kOpenRead);
  RequireFlatDictionary(zip::ReadArchiveMembers(stream, archive.Utf8()), archive.Utf8());
}

namespace {

constexpr std::uint32_t kNotAPlainFile =
    platform::kAttrDirectory | platform::kAttrSymLink | platform::kAttrVolumeId;
constexpr std::size_t kReadSize = 128 * 1024;

std::uint32_t Crc32OfFile(const platform::Path& path) {
  platform::TFileStream file(path, platform::FileMode::kOpenRead);
  std::vector<std::uint8_t> chunk(kReadSize);
  std::uint32_t crc = zip::kCrc32Initial;
  while (const std::size_t got = file.Read(chunk.data(), chunk.size())) {
    crc = zip::Crc32Update(crc, std::span(chunk).first(got));
  }
  // The register starts at kCrc32Initial and is complemented at the end, as zip's CRC-32 is, so
  // the result compares directly with member.crc32.
  return ~crc;
}

}  // namespace

bool ArchiveHoldsFolder(const platform::Path& archive, const platform::Path& folder) {
  try {
    std::vector<zip::ArchiveMember> members;
    {
      platform::TFileStream stream(archive, platform::FileMode::kOpenRead);
      members = zip::ReadArchiveMembers(stream, archive.Utf8());
    }
    std::size_t files = 0;
    for (const platform::FileInfo& found : platform::ListFolder(folder + "*")) {
      if ((found.attributes & kNotAPlainFile) == 0) ++files;
    }
    // A count mismatch ends the check before any file is read; after that, each member need only
    // find its own file.
    if (files != members.size()) return false;
    for (const zip::ArchiveMember& member : members) {
      const platform::Path file = folder + platform::PathFromCodePage(member.local_name);
      const std::optional<platform::FileInfo> info = platform::QueryFile(file);
      if (!info || (info->attributes & kNotAPlainFile) != 0 ||
          info->size != member.uncompressed_size || Crc32OfFile(file) != member.crc32) {
        return false;
      }
    }
    return true;
  } catch (const platform::Exception&) {
    // An archive the reader refuses, or a file that cannot be opened, counts as not holding the
    // folder.
    return false;
  }
}

FileIdentity BringInDictionary(const platform::Path& user_archive,
                               const platform::Path& installed) {
  platform::TMemoryStream bytes;
  {
    platform::TFileStream file(user_archive, platform::FileMode::kOpenRead);
    // Read whole into memory, so the check, the copy and the identity all come from one read and
    // cannot see different contents of the user's file.
    bytes.CopyFrom(file, 0);
  }
  // Refused before it is copied or the application sees it: the user's file stays as it is.
  RequireFlatDictionary(zip::ReadArchiveMembers(bytes, user_archive.Utf8()), user_archive.Utf8());
  platform::TFileStream copy(installed, platform::FileMode::kCreate);
  copy.WriteBuffer(bytes.Bytes().data(), bytes.Bytes().size());
  return IdentityOf(bytes.Bytes());
}

}  // namespace launcher
