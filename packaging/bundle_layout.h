// Writes an archive shaped like the application's bundle: at its root the application
// "korvantel.exe", the nested run-time archive "Yap.zip" (a folder tree), the flat dictionary
// archive "vevivur.zip", libraries, the run time's saved state, data and message catalogues.
// At the demo and full scales it holds 21 entries, "Yap.zip" 167 and "vevivur.zip" 296.
#pragma once

#include <cstddef>
#include <string>

#include "platform/path.h"

namespace packaging {

struct BundleScale {
  int libraries;                  // at most 13
  std::size_t library_size;       // each library's
  std::size_t state_size;         // the run time's saved state
  int runtime_files;              // of the run-time archive, beside its four folders
  std::size_t runtime_file_size;  // largest file of the run-time archive
  int dictionary_files;           // of the dictionary archive
  std::size_t catalogue_size;     // each of the three message catalogues
};

// A couple of MB: quick to build and to install.
inline constexpr BundleScale kDemoScale = {13,        60 * 1024, 300 * 1024, 163,
                                           24 * 1024, 296,       8 * 1024};
// The size of the real application's bundle: about 28 MB raw and 12 MB compressed.
inline constexpr BundleScale kFullScale = {13,        1440 * 1024, 6 * 1024 * 1024, 163,
                                           64 * 1024, 296,         48 * 1024};
// Every kind of entry, a few of each: a run installs it with few file operations.
inline constexpr BundleScale kSmallScale = {2, 4 * 1024, 8 * 1024, 5, 2 * 1024, 3, 512};

void WriteBundle(const platform::Path& application, const platform::Path& output,
                 const BundleScale& scale);

}  // namespace packaging
