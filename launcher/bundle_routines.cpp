#include "launcher/bundle_routines.h"

#include <memory>
#include <vector>

#include "launcher/text_encoding.h"
#include "platform/exception.h"
#include "platform/file_stream.h"
#include "platform/native.h"
#include "platform/path.h"
#include "platform/temporary_file.h"
#include "zip/unzipper.h"
#include "zip/zipper.h"

namespace launcher {

namespace {

[[noreturn]] void FailToCreate(const std::string& archive) {
  throw platform::EFCreateError(platform::Format(platform::kUnableToCreateFile, archive.c_str()));
}

}  // namespace

void SaveResourceToFile(const resources::ResourceRegistry& registry,
                        const std::string& resource_name, const std::string& file_name) {
  const resources::Resource* resource = registry.Find(resource_name);
  if (resource == nullptr) throw resources::EResNotFound(resource_name);
  platform::TFileStream file(file_name, platform::FileMode::kCreate);
  file.WriteBuffer(resource->Value().data(), resource->Value().size());
}

void ExtractArchive(const std::string& archive_utf8, const std::string& target_utf8,
                    std::int32_t mode) {
  if (target_utf8.empty()) throw platform::EInOutError(platform::kCannotCreateEmptyDirectory);
  zip::OutputNameOverride.clear();
  std::string working = target_utf8;
  if (mode != 0) zip::OutputNameOverride = ToSystemCodePage(platform::ExtractFileName(working));
  // Only a backslash counts as the final separator here, so "dir/" becomes "dir/\".
  if (zip::OutputNameOverride.empty() && working.back() != '\\') working += '\\';
  zip::TUnZipper reader;
  reader.SetFileName(ToSystemCodePage(archive_utf8));
  reader.SetOutputFolder(ToSystemCodePage(platform::ExtractFilePath(working)));
  reader.ExtractAll();
}

FolderPack::FolderPack(const std::string& folder_utf8) {
  const std::string folder = ToSystemCodePage(folder_utf8);
  // The writer's own search for a disk file passes over system files: those few go in as
  // streams, opened here, with their modification time.
  constexpr std::uint32_t kNotAPlainFile =
      platform::kAttrDirectory | platform::kAttrSymLink | platform::kAttrVolumeId;
  for (const platform::FileInfo& found :
       platform::ListFolder(folder + "*", platform::Encoding::kSystemCodePage)) {
    // Only the files themselves: a subfolder's content or a link's target is not the user's.
    if ((found.attributes & kNotAPlainFile) != 0) continue;
    if ((found.attributes & platform::kAttrSystem) != 0) {
      system_files_.push_back(std::make_unique<platform::TFileStream>(
          folder + found.name, platform::FileMode::kOpenRead));
      writer_.Entries().AddStream(*system_files_.back(), found.name).SetDateTime(found.last_write);
      continue;
    }
    // Opened by the writer one at a time, so that no limit on open files bounds a dictionary;
    // each keeps its modification time.
    writer_.Entries().AddDiskFile(folder + found.name).SetArchiveFileName(found.name);
  }
}

void FolderPack::WriteTo(platform::TemporaryFile& archive) {
  archive.Close();  // the writer opens it again by name
  writer_.SetFileName(archive.Path());
  writer_.WriteArchive();
}

void PackFolder(const std::string& folder_utf8, const std::string& archive_utf8) {
  FolderPack pack(folder_utf8);
  if (pack.Empty()) return;
  // The new archive goes beside the old one and replaces it in one step once complete, so a
  // failure never costs the user the dictionary they had.
  const std::string archive = ToSystemCodePage(archive_utf8);
  platform::TemporaryFile partial(archive, platform::Encoding::kSystemCodePage);
  if (!partial.IsOpen()) FailToCreate(archive);
  pack.WriteTo(partial);
  if (!partial.ReplaceTarget()) FailToCreate(archive);
}

}  // namespace launcher
