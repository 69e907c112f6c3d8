#include "launcher/dictionary.h"

#include <unordered_map>

#include "launcher/launch_error.h"
#include "platform/ascii_case.h"
#include "platform/file_stream.h"
#include "platform/memory_stream.h"
#include "zip/zip_error.h"

namespace launcher {

void RequireFlatDictionary(const std::vector<zip::ArchiveMember>& members,
                           const std::string& archive_name) {
  for (const zip::ArchiveMember& member : members) {
    for (const std::string* name : {&member.central_name, &member.local_name}) {
      if (name->find_first_of("/\\:") != std::string::npos) {
        throw ELaunchError(platform::Format(
            "The dictionary \"%s\" holds \"%s\", which is not a plain file at its root: a "
            "dictionary holds plain files only, and the rest would be lost when it is saved",
            archive_name.c_str(), zip::EntryNameText(*name).c_str()));
      }
    }
  }
  // Names match without regard to case, so each later one would replace the file of an earlier.
  std::unordered_map<std::string, const std::string*> files;
  for (const zip::ArchiveMember& member : members) {
    const auto [file, first] =
        files.try_emplace(platform::AsciiLowerCase(member.local_name), &member.local_name);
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

FileIdentity BringInDictionary(const platform::Path& user_archive,
                               const platform::Path& installed) {
  platform::TMemoryStream bytes;
  {
    platform::TFileStream file(user_archive, platform::FileMode::kOpenRead);
    bytes.CopyFrom(file, 0);
  }
  // Refused before it is copied or the application sees it: the user's file stays as it is.
  RequireFlatDictionary(zip::ReadArchiveMembers(bytes, user_archive.Utf8()), user_archive.Utf8());
  platform::TFileStream copy(installed, platform::FileMode::kCreate);
  copy.WriteBuffer(bytes.Bytes().data(), bytes.Bytes().size());
  return IdentityOf(bytes.Bytes());
}

}  // namespace launcher
