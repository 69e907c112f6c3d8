#include "launcher/dictionary.h"

#include <unordered_map>

#include "launcher/launch_error.h"
#include "platform/ascii_case.h"
#include "platform/file_stream.h"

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

}  // namespace launcher
