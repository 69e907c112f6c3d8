#include "launcher/progress_record.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/exception.h"
#include "tests/failure_support.h"
#include "tests/platform/scratch_folder.h"

namespace launcher {
namespace {

using platform::testing::ScratchFolder;
using platform::testing::WriteTextFile;
using test_support::MessageOf;

// Every byte a folder's name can hold, line breaks and "%" among them.
std::string EveryByte() {
  std::string bytes;
  for (int byte = 1; byte < 256; ++byte) bytes += static_cast<char>(byte);
  return bytes;
}

ProgressRecord Running() {
  ProgressRecord record;
  record.progress = Progress::kRunning;
  record.launcher_dir = platform::Path("/home/user/l" + EveryByte() + "/");
  record.application = platform::ProcessIdentity{4242, 123456789012345ULL};
  record.boot = "6a1f\n%20";
  FileIdentity dictionary{1000, {}};
  for (std::size_t i = 0; i < dictionary.sha256.size(); ++i) {
    dictionary.sha256[i] = static_cast<std::uint8_t>(i * 37);
  }
  record.dictionary = dictionary;
  record.untold = {"first\nnote %41", "", EveryByte()};
  return record;
}

TEST(ProgressRecordTest, ReadsBackEveryByteOfTheFolderAndTheNotes) {
  for (const ProgressRecord& record : {Running(), ProgressRecord{}}) {
    const std::string text = Serialize(record);
    EXPECT_EQ(ParseProgressRecord(text), record) << text;
  }
}

// A record of another kind or version, one cut short, or one whose values are not whole is no
// record at all: the launcher never takes a guess for what a leftover holds.
TEST(ProgressRecordTest, ATextThatIsNotAWholeRecordIsNone) {
  const std::string whole = Serialize(Running());
  const std::size_t state = whole.find("state=");
  const std::size_t digest = whole.find("dictionary=1000 ") + 16;
  const std::size_t folder = whole.find("folder=") + 7;
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"cut short", whole.substr(0, whole.size() - 1)},
      {"an earlier format", "korvantel-launcher progress 1" + whole.substr(whole.find('\n'))},
      {"unknown state",
       whole.substr(0, state) + "state=paused" + whole.substr(whole.find('\n', state))},
      {"no folder", "korvantel-launcher progress 2\nstate=saved\ndictionary=none\nprogram=none\n"},
      {"a field twice", whole + "program=none\n"},
      {"a short digest", whole.substr(0, digest) + "00" + whole.substr(whole.find('\n', digest))},
      {"a bad escape", whole.substr(0, folder) + "%4" + whole.substr(whole.find('\n', folder))},
      {"a line without a value", whole + "stray\n"},
  };
  for (const Case& refused : cases) {
    EXPECT_FALSE(ParseProgressRecord(refused.text)) << refused.name;
  }
}

TEST(ProgressRecordTest, IsWrittenAndReadInItsFolder) {
  const ScratchFolder folder;
  const platform::Path install_dir = folder / "";
  EXPECT_EQ(ReadProgressRecord(install_dir), std::nullopt);
  WriteProgressRecord(install_dir, Running());
  EXPECT_EQ(ReadProgressRecord(install_dir), Running());
}

// One that is there but cannot be read may hide a session's work: it is never taken for none.
TEST(ProgressRecordTest, OneThatCannotBeReadRaises) {
  const ScratchFolder folder;
  WriteTextFile(folder.Path() / "korvantel-launcher.progress", "korvantel-launcher progress 2\n");
  EXPECT_EQ(
      MessageOf<platform::EReadError>([&] { ReadProgressRecord(folder / ""); }),
      "\"" + (folder / "korvantel-launcher.progress").Utf8() + "\" is not a whole progress record");
}

}  // namespace
}  // namespace launcher
