/*
 * Writes an archive laid out like the application's bundle at a chosen scale. It first writes the
 * nested run-time and dictionary archives as temporary files beside the output, then writes the
 * bundle holding them together with the given application and generated libraries, state, data and
 * catalogues, and finally deletes the two temporary files. ArchiveBuilder collects named sources,
 * from memory or from disk, and writes them out in one pass with a fixed timestamp.
 */
#include "packaging/bundle_layout.h"

#include <memory>
#include <utility>
#include <vector>

#include "launcher/installation_names.h"
#include "packaging/payload.h"
#include "platform/datetime.h"
#include "platform/exception.h"
#include "platform/file_stream.h"
#include "platform/memory_stream.h"
#include "platform/native.h"
#include "zip/zipper.h"

namespace packaging {

namespace {

// Equal to the length of the library-name table below; a scale asking for more libraries than this
// gets this many.
constexpr int kLibraryCount = 13;

// Named contents, written as one archive in the order they were added.
class ArchiveBuilder {
 public:
  void Add(std::string name, std::vector<std::uint8_t> bytes) {
    AddSource(std::move(name), std::make_unique<platform::TMemoryStream>(std::move(bytes)));
  }
  void AddFile(std::string name, const platform::Path& path) {
    AddSource(std::move(name),
              std::make_unique<platform::TFileStream>(path, platform::FileMode::kOpenRead));
  }

  void Write(const platform::Path& path) {
    // A fixed date, so that the same inputs always give the same archive.
    const platform::TDateTime stamp =
        platform::EncodeDate(2024, 5, 17) + platform::EncodeTime(10, 30, 0, 0);
    zip::TZipper writer;
    writer.SetFileName(path);
    for (auto& [name, source] : entries_) {
      // The zipper is handed references to the streams, so they must outlive WriteArchive;
      // `entries_` owns them for the builder's whole life.
      writer.Entries().AddStream(*source, name).SetDateTime(stamp);
    }
    writer.WriteArchive();
  }

 private:
  void AddSource(std::string name, std::unique_ptr<platform::TStream> source) {
    entries_.emplace_back(std::move(name), std::move(source));
  }

  std::vector<std::pair<std::string, std::unique_ptr<platform::TStream>>> entries_;
};

std::string Numbered(const char* format, int number) { return platform::Format(format, number); }

// One top folder with three below it; stored (incompressible) and deflated files.
void WriteRuntimeArchive(const platform::Path& path, const BundleScale& scale) {
  ArchiveBuilder archive;
  const char* const kFolders[] = {"yap/bin/", "yap/library/", "yap/share/"};
  archive.Add("yap/", {});
  for (const char* folder : kFolders) archive.Add(folder, {});
  for (int i = 0; i < scale.runtime_files; ++i) {
    // Modules go round the three folders in turn: module 0 into bin, 1 into library, 2 into share,
    // 3 into bin again.
    const std::string name = kFolders[i % 3] + Numbered("module_%03d.pl", i);
    // Sizes run from an eighth of the largest up to the largest in eleven steps; at the demo's
    // 24576, i % 11 of 0 gives 3072, 1 gives 3072 + 21504 / 10 = 5222, and 10 gives 3072 + 21504 =
    // 24576.
    const std::size_t size = scale.runtime_file_size / 8 + (scale.runtime_file_size * 7 / 8) *
                                                               static_cast<std::size_t>(i % 11) /
                                                               10;
    // Every fifth module is precompiled, and compiled code barely compresses.
    archive.Add(name, i % 5 == 0 ? BinaryPayload(name, size, 0.0) : TextPayload(name, size));
  }
  archive.Write(path);
}

// Flat: plain files only, all of them index data that does not compress except the entries.
void WriteDictionaryArchive(const platform::Path& path, const BundleScale& scale) {
  ArchiveBuilder archive;
  // With this entry the archive holds exactly `dictionary_files` entries, which is why the loop
  // below starts at 1.
  archive.Add("entrades.txt", TextPayload("entrades", 4096));
  for (int i = 1; i < scale.dictionary_files; ++i) {
    const std::string name = Numbered("vevivur_%03d.idx", i);
    // Since i * 7 % 1800 lies between 0 and 1799, each index file is between 200 and 1999 bytes.
    archive.Add(name, BinaryPayload(name, 200 + static_cast<std::size_t>(i * 7 % 1800), 0.0));
  }
  archive.Write(path);
}

}  // namespace

void WriteBundle(const platform::Path& application, const platform::Path& output,
                 const BundleScale& scale) {
  // The nested archives go into temporary files named after the output, so that the bundle can
  // take them in with AddFile.
  const platform::Path runtime = output + "." + launcher::kStoredRuntimeArchive;
  const platform::Path dictionary = output + "." + launcher::kDictionaryArchive;
  WriteRuntimeArchive(runtime, scale);
  WriteDictionaryArchive(dictionary, scale);
  {
    ArchiveBuilder bundle;
    bundle.AddFile(launcher::kApplication, application);
    bundle.AddFile(launcher::kStoredRuntimeArchive, runtime);
    bundle.AddFile(launcher::kDictionaryArchive, dictionary);
    const char* const kLibraries[kLibraryCount] = {
        "korvantel_core.dll", "korvantel_ui.dll", "korvantel_io.dll", "yap_engine.dll",
        "yap_builtins.dll",   "yap_gmp.dll",      "ui_widgets.dll",   "ui_graphics.dll",
        "ui_text.dll",        "ui_dialogs.dll",   "zlib_support.dll", "iconv_support.dll",
        "intl_support.dll"};
    // The count is capped at the table's length, so a scale above 13 still yields 13 libraries.
    for (int i = 0; i < scale.libraries && i < kLibraryCount; ++i) {
      bundle.Add(kLibraries[i], BinaryPayload(kLibraries[i], scale.library_size, 0.68));
    }
    bundle.Add("yap_state.sav", BinaryPayload("state", scale.state_size, 0.7));
    bundle.Add("korvantel.dat", TextPayload("data", 791));
    for (const char* catalogue : {"ui_es.mo", "ui_fr.mo", "ui_it.mo"}) {
      bundle.Add(catalogue, TextPayload(catalogue, scale.catalogue_size));
    }
    bundle.Write(output);
  }
  platform::DeleteFileEntry(runtime);
  platform::DeleteFileEntry(dictionary);
}

}  // namespace packaging
