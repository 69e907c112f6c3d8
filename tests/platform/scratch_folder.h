// A fresh folder of the test's own under the system's temporary folder, removed with all it
// holds when the test ends.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/path.h"

namespace platform {

// How a test's failure shows a path.
inline void PrintTo(const Path& path, std::ostream* out) { *out << '"' << path.Utf8() << '"'; }

}  // namespace platform

namespace platform::testing {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    do {
      path_ = base / ("platform-test-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(path_));
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    // Tests take write permission away; give it back so that everything can go.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      if (!it->is_symlink()) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
      }
    }
    std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& Path() const { return path_; }
  // `relative` below the folder; "\" and "/" may both appear in it.
  platform::Path operator/(const std::string& relative) const {
    return platform::Path(path_.string() + "/" + relative);
  }

 private:
  std::filesystem::path path_;
};

inline void WriteTextFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

inline std::string ReadTextFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A path of the program's as std::filesystem takes it.
inline std::filesystem::path Fs(const platform::Path& path) { return path.Utf8(); }

// The same for a path of the program's: its text is the file system's on the hosts the tests
// write with (POSIX), and ASCII where they write under wine.
inline void WriteTextFile(const platform::Path& path, const std::string& content) {
  WriteTextFile(std::filesystem::path(path.Utf8()), content);
}
inline std::string ReadTextFile(const platform::Path& path) {
  return ReadTextFile(std::filesystem::path(path.Utf8()));
}

// The names a folder holds, sorted.
inline std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace platform::testing
