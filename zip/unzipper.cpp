#include "zip/unzipper.h"

#include <numeric>

#include "platform/exception.h"
#include "platform/native.h"
#include "platform/output_tree.h"
#include "platform/path.h"
#include "zip/compression_methods.h"
#include "zip/dos_datetime.h"
#include "zip/flag_scope.h"
#include "zip/ordered_work.h"
#include "zip/records.h"
#include "zip/zip_error.h"

namespace zip {

std::string OutputNameOverride;

namespace {

// Creating a file costs more than inflating a small one, and files created in one folder wait
// for one another in the system: a flat archive of small files extracts more slowly on two
// threads than on one, the bundle's large entries in 0.6 of the time.
constexpr ThreadCutOff kExtractCutOff{1 << 20, 32 << 10};

// Without an output folder the current folder is the output folder, so that no stored name is
// taken from a root.
platform::Path OutputFolderOf(const platform::Path& output_folder) {
  return (output_folder.Empty() ? platform::Path(".") : output_folder).WithTrailingDelimiter();
}

// OutputNameOverride; else the file part of a name that holds a ":" (so that no drive is taken
// over); else the stored name.
std::string OutputNameOf(const std::string& name) {
  if (!OutputNameOverride.empty()) return OutputNameOverride;
  if (platform::PosOfColon(name) != 0) return platform::ExtractFileName(name);
  return name;
}

}  // namespace

void TUnZipper::SetFileName(platform::Path file_name) {
  if (extracting_) throw EZipError(serrfilechange.text);
  file_name_ = std::move(file_name);
}

void TUnZipper::SetOutputFolder(platform::Path folder) {
  if (extracting_) throw EZipError(serrfilechange.text);
  output_folder_ = std::move(folder);
}

void TUnZipper::Clear() {
  file_names_.Clear();
  entries_.Clear();
}

std::unique_ptr<TDeCompressor> TUnZipper::MakeDecompressor(TZipFileEntry& /*entry*/,
                                                           std::uint16_t method,
                                                           platform::TStream& archive,
                                                           platform::TStream& output) {
  return DecompressorFor(method, archive, output, BufferSize());
}

void TUnZipper::ExtractAll() {
  const FlagScope extracting(extracting_);
  entries_.Clear();
  const bool every_entry = file_names_.Empty();
  platform::TFileStream archive(file_name_, platform::FileMode::kOpenRead);
  const std::vector<ArchiveMember> members = ReadArchiveMembers(archive, archive.FileName().Utf8());
  std::vector<int> selected;
  for (std::size_t i = 0; i < members.size(); ++i) {
    TZipFileEntry& entry = entries_.Add();
    entry.SetHeaderOffset(static_cast<std::int32_t>(members[i].local_header_offset));
    entry.SetArchiveFileName(members[i].central_name);
    if (every_entry || file_names_.IndexOf(members[i].central_name) >= 0) {
      selected.push_back(static_cast<int>(i));
    }
  }
  platform::OutputTree tree(OutputFolderOf(output_folder_), selected.size());
  const auto member_of = [&](int k) { return selected[static_cast<std::size_t>(k)]; };
  std::vector<std::int64_t> sizes;
  for (const int index : selected) {
    sizes.push_back(members[static_cast<std::size_t>(index)].uncompressed_size);
  }
  // An entry's whole extraction, its file written and dated, is its work, on whichever thread
  // claims it: nothing is left to take up in order, and what an entry claimed after a failure
  // made is undone.
  RunInOrder(
      ThreadsFor(members, selected, sizes), sizes,
      [&](int k) {
        ExtractMember(archive, members[static_cast<std::size_t>(member_of(k))], member_of(k), tree,
                      static_cast<std::size_t>(k));
      },
      [](int) {}, [&](int k) { tree.Undo(static_cast<std::size_t>(k)); });
}

int TUnZipper::ThreadsFor(const std::vector<ArchiveMember>& members,
                          const std::vector<int>& selected,
                          std::span<const std::int64_t> sizes) const {
  // The handler's calls come in entry order from this thread, and the override makes every
  // file entry the same file: both need the entries one after the other.
  if (Threads() == 1 || OnEntryStart() || !OutputNameOverride.empty()) return 1;
  const std::int64_t work = std::reduce(sizes.begin(), sizes.end(), std::int64_t{0});
  if (!WorthThreads(work, sizes.size(), kExtractCutOff)) return 1;
  std::vector<platform::Path> files;
  for (const int index : selected) {
    const ArchiveMember& member = members[static_cast<std::size_t>(index)];
    if (!member.IsFolder()) {
      files.push_back(platform::PathFromCodePage(OutputNameOf(member.local_name)));
    }
  }
  if (platform::OutputTree::FilesCollide(files)) return 1;
  return Threads() == 0 ? DefaultThreadCount() : Threads();
}

void TUnZipper::ExtractMember(platform::TStream& archive, const ArchiveMember& member, int index,
                              platform::OutputTree& tree, std::size_t piece) {
  TZipFileEntry& entry = entries_.EntryAt(index);
  entry.SetArchiveFileName(member.local_name);
  entry.SetDiskFileName(platform::PathFromCodePage(member.local_name));
  entry.SetSize(static_cast<std::int32_t>(member.uncompressed_size));
  const platform::TDateTime modified = UnpackDosDateTime(member.stamp.date, member.stamp.time);
  entry.SetDateTime(modified);

  // The stored name, in the code page, meets the output folder's path here.
  if (member.IsFolder()) {
    // A folder that cannot be made is passed over: an entry in it fails then.
    tree.MakeFolder(piece, platform::PathFromCodePage(member.local_name));
    return;
  }
  std::unique_ptr<platform::TFileStream> output =
      tree.MakeFile(piece, platform::PathFromCodePage(OutputNameOf(member.local_name)));
  if (OnEntryStart()) OnEntryStart()(*this, output->FileName().Utf8());
  bool bytes_judged = member.method == kMethodStored;
  try {
    ExpandMember(archive, file_name_.Utf8(), member, *output,
                 [&](std::uint16_t method, platform::TStream& data, platform::TStream& sink) {
                   std::unique_ptr<TDeCompressor> decompressor =
                       MakeDecompressor(entry, method, data, sink);
                   decompressor->SetProgressStep(ProgressStep());
                   decompressor->SetOnProgress(OnProgress());
                   bytes_judged = true;
                   return decompressor;
                 });
  } catch (const EZipError&) {
    // Bytes refused for their size or CRC-32 go; an unknown method leaves its empty file.
    if (bytes_judged) platform::CloseAndDelete(std::move(output));
    throw;
  }
  // The entry's own time, so that what a user's archive held survives a round trip.
  output->SetLastWriteTime(modified);
}

}  // namespace zip
