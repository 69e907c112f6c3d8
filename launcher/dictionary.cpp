#include "launcher/dictionary.h"

#include <unordered_map>

#include "launcher/launch_error.h"
#include "launcher/text_encoding.h"
#include "platform/ascii_case.h"
#include "platform/file_stream.h"
#include "platform/memory_stream.h"

namespace launcher {

void RequireFlatDictionary(const std::vector<zip::ArchiveMember>& members,
                           const std::string& archive_name) {
  for (const zip::ArchiveMember& member : members) {
    for (const std::string* name : {&member.central_name, &member.local_name}) {
      if (name->find_first_of("/\\:") != std::string::npos) {
        throw ELaunchError(platform::Format(
            "The dictionary \"%s\" holds \"%s\", which is not a plain file at its root: a "
            "dictionary holds plain files only, and the rest would be lost when it is saved",
            archive_name.c_str(), name->c_str()));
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
          archive_name.c_str(), file->second->c_str(), member.local_name.c_str()));
    }
  }
}

void RequireFlatDictionary(const std::string& archive) {
  platform::TFileStream stream(archive, platform::FileMode::kOpenRead);
  RequireFlatDictionary(zip::ReadArchiveMembers(stream, archive), archive);
}

FileIdentity BringInDictionary(const std::string& user_archive, const std::string& installed) {
  const std::string source = ToSystemCodePage(user_archive);
  platform::TMemoryStream bytes;
  platform::TDateTime modified = 0;
  {
    platform::TFileStream file(source, platform::FileMode::kOpenRead);
    bytes.CopyFrom(file, 0);
    const std::optional<platform::FileInfo> info =
        platform::QueryFile(source, platform::Encoding::kSystemCodePage);
    if (info) modified = info->last_write;
  }
  // Refused before it is copied or the application sees it: the user's file stays as it is.
  RequireFlatDictionary(zip::ReadArchiveMembers(bytes, source), source);
  platform::TFileStream copy(ToSystemCodePage(installed), platform::FileMode::kCreate);
  copy.WriteBuffer(bytes.Bytes().data(), bytes.Bytes().size());
  return IdentityOf(bytes.Bytes(), modified);
}

}  // namespace launcher
