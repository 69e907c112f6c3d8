// PackFolder and the attributes Windows gives a dictionary's files: a file is the user's
// whatever its attributes say.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "launcher/bundle_routines.h"
#include "platform/windows/windows_api.h"
#include "tests/platform/scratch_folder.h"

namespace launcher {
namespace {

using platform::Path;
namespace fs = std::filesystem;
using platform::testing::NamesIn;
using platform::testing::ReadTextFile;
using platform::testing::ScratchFolder;
using platform::testing::WriteTextFile;

// A file to write and the attribute bits to give it before packing; its name is also its content,
// so each extracted file shows where it came from.
struct AttributedFile {
  const char* name;
  DWORD attributes;
};

// One plain file, one for each attribute, and one with all three, so a pack that skipped any
// attribute, alone or combined, comes out short.
constexpr AttributedFile kFiles[] = {
    {"plain.txt", FILE_ATTRIBUTE_NORMAL},
    {"hidden.txt", FILE_ATTRIBUTE_HIDDEN},
    {"system.txt", FILE_ATTRIBUTE_SYSTEM},
    {"read-only.txt", FILE_ATTRIBUTE_READONLY},
    {"all.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY},
};

TEST(PackAttributesTest, HiddenSystemAndReadOnlyFilesArePackedToo) {
  ScratchFolder scratch;
  const fs::path folder = scratch.Path() / "vevivur";
  fs::create_directory(folder);
  for (const AttributedFile& file : kFiles) {
    WriteTextFile(folder / file.name, file.name);
    // The test stops if an attribute cannot be set, since the packing would then check nothing
    // about that attribute.
    ASSERT_TRUE(::SetFileAttributesA((folder / file.name).string().c_str(), file.attributes));
  }

  PackFolder(Path(folder.string() + "\\"), scratch / "vevivur.zip");

  ExtractArchive(scratch / "vevivur.zip", scratch / "out", 0);
  std::vector<std::string> expected;
  for (const AttributedFile& file : kFiles) {
    expected.push_back(file.name);
    EXPECT_EQ(ReadTextFile(scratch.Path() / "out" / file.name), file.name);
    // Read-only files are deleted only as plain ones.
    ::SetFileAttributesA((folder / file.name).string().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  // Sorted to compare with NamesIn's listing whatever the order of kFiles; an extra or missing
  // name fails the comparison.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(NamesIn(scratch.Path() / "out"), expected);
}

}  // namespace
}  // namespace launcher
