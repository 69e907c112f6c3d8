// The writer and the reader on several threads against the same calls on one: the same
// archive byte for byte, the same files with the same contents and times, the same failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/datetime.h"
#include "platform/exception.h"
#include "platform/memory_stream.h"
#include "tests/platform/scratch_folder.h"
#include "zip/unzipper.h"
#include "zip/zipper.h"
#include "zip_test_support.h"

namespace zip {
namespace {

using platform::Path;
namespace fs = std::filesystem;
using platform::testing::ReadTextFile;
using platform::testing::ScratchFolder;
using platform::testing::WriteTextFile;
using test_support::Random;
using test_support::Text;

struct Member {
  std::string name;  // a name ending in "/" is a folder entry
  std::string content;
};

struct ThreadsCase {
  const char* label;
  // A function rather than a list, so large contents are built only when a case runs.
  std::function<std::vector<Member>()> members;
  // Damages the written archive, for the failures.
  std::function<void(std::string& archive)> damage = nullptr;
};

void PrintTo(const ThreadsCase& c, std::ostream* out) { *out << c.label; }

// 21 files of 20000 to 168000 bytes, from 20000 + 37000 * (i % 5). Odd numbers end in .dll, and
// every third file, starting with file0, holds random bytes instead of text.
std::vector<Member> BundleShape() {
  std::vector<Member> members;
  for (int i = 0; i < 21; ++i) {
    const auto size = static_cast<std::size_t>(20000 + 37000 * (i % 5));
    members.push_back({"file" + std::to_string(i) + (i % 2 ? ".dll" : ".txt"),
                       i % 3 ? Text(size, static_cast<std::uint32_t>(i))
                             : Random(size, static_cast<std::uint32_t>(i))});
  }
  return members;
}

std::vector<Member> TreeWithFolders() {
  // The folder entries come before any file inside them.
  std::vector<Member> members = {{"yap/", ""}, {"yap/lib/", ""}, {"yap/lib/deep/", ""}};
  for (int i = 0; i < 40; ++i) {
    // Files go round the three folders in turn, with text and random contents alternating, 40000
    // bytes each.
    const std::string folder = i % 3 == 0 ? "yap/" : i % 3 == 1 ? "yap/lib/" : "yap/lib/deep/";
    members.push_back({folder + "f" + std::to_string(i) + ".pl",
                       i % 2 ? Text(40000, static_cast<std::uint32_t>(i))
                             : Random(40000, static_cast<std::uint32_t>(i))});
  }
  return members;
}

// Above the writer's in-memory limit set below: held in the file beside the archive.
std::vector<Member> LargeEntriesAmongSmall() {
  std::vector<Member> members = BundleShape();
  // Inserted at 5, then at 12 in the already grown list, so the two large entries sit between runs
  // of small ones.
  members.insert(members.begin() + 5, {"large1.bin", Text(900000, 91)});
  members.insert(members.begin() + 12, {"large2.bin", Random(700000, 92)});
  return members;
}

// An entry of 100 MB among the bundle's, of a pattern that deflates quickly.
std::vector<Member> HundredMegabytesAmongSmall() {
  std::vector<Member> members = BundleShape();
  std::string large;
  large.reserve(100'000'000);
  while (large.size() < 100'000'000)
    large += "entrada " + std::to_string(large.size() % 997) + "\n";
  // The loop overshoots by up to one line, and resize trims the entry to exactly 100000000 bytes.
  large.resize(100'000'000);
  members.insert(members.begin() + 7, {"state.sav", std::move(large)});
  return members;
}

// Stored entry number 10 gets a byte of its data flipped.
void FlipAByteOfTheTenthEntry(std::string& archive) {
  const std::string name = "file10.txt";
  // find gives the first copy of the name, the one in file10.txt's local header, and the byte 100
  // past its end is flipped.
  archive[archive.find(name) + name.size() + 100] ^= 1;
}

void AnUnsafeNameInTheMiddle(std::string& archive) {
  // The ten-character replacement keeps every length and offset in the archive the same, and its
  // leading "../" is a parent segment; the local header's copy stays as it was.
  const std::size_t at = archive.rfind("file10.txt");  // the central record's copy
  archive.replace(at, 10, "../10.txt.");
}

// Every archive is large enough, in all and per entry, for the work to be spread.
class ThreadsTest : public ::testing::TestWithParam<ThreadsCase> {
 protected:
  std::string Write(int threads) {
    const Path path = folder_ / ("written" + std::to_string(threads) + ".zip");
    // Keeps the streams alive until WriteArchive is done, since entries only point to them and
    // never free them.
    std::vector<std::unique_ptr<platform::TMemoryStream>> sources;
    TZipper writer;
    writer.SetFileName(path);
    writer.SetThreads(threads);
    // 500000 bytes: the two large entries of LargeEntriesAmongSmall and the 100 MB entry are above
    // it, and every other entry is below.
    writer.SetInMemoryLimit(500000);
    for (const Member& member : GetParam().members()) {
      sources.push_back(std::make_unique<platform::TMemoryStream>(
          std::vector<std::uint8_t>(member.content.begin(), member.content.end())));
      // Every entry gets the same fixed time, so archives written with different thread counts can
      // match byte for byte.
      writer.Entries().AddStream(*sources.back(), member.name).SetDateTime(Stamp());
    }
    writer.WriteArchive();
    return ReadTextFile(path);
  }

  // What extracting `archive` left, and the failure it raised ("" for none).
  std::pair<std::map<std::string, std::string>, std::string> Extract(const std::string& archive,
                                                                     int threads) {
    const Path path = folder_ / "in.zip";
    WriteTextFile(path, archive);
    const fs::path output = folder_.Path() / ("out" + std::to_string(threads));
    TUnZipper reader;
    reader.SetFileName(path);
    reader.SetOutputFolder(Path(output.string()));
    reader.SetThreads(threads);
    std::string failure;
    try {
      reader.ExtractAll();
    } catch (const platform::Exception& raised) {
      failure = raised.ClassName() + ": " + raised.Message();
    }
    std::map<std::string, std::string> tree;
    // With an error code, a missing output folder gives an empty tree instead of an exception.
    std::error_code missing;
    for (auto it = fs::recursive_directory_iterator(output, missing);
         it != fs::recursive_directory_iterator(); ++it) {
      // Relative names with "/" separators make the keys match the member names, and folders get a
      // trailing "/" as in Member.
      const std::string name = fs::relative(it->path(), output).generic_string();
      if (it->is_directory()) {
        tree[name + "/"] = "";
      } else {
        // The write time goes into the value, so the comparison also checks the times set on the
        // extracted files.
        const auto time = it->last_write_time().time_since_epoch().count();
        tree[name] = ReadTextFile(it->path()) + "@" + std::to_string(time);
      }
    }
    return {tree, failure};
  }

  static platform::TDateTime Stamp() {
    // An even second, which the two-second DOS time keeps exactly.
    return platform::EncodeDate(2021, 3, 4) + platform::EncodeTime(5, 6, 6, 0);
  }

  ScratchFolder folder_;
};

TEST_P(ThreadsTest, TheWriterWritesTheSameArchiveOnEveryThreadCount) {
  const std::string one = Write(1);
  // EXPECT_TRUE on == is used so that a mismatch does not print archives of up to 100 MB.
  for (const int threads : {2, 4}) EXPECT_TRUE(Write(threads) == one) << threads << " threads";
}

TEST_P(ThreadsTest, TheReaderLeavesTheSameFilesAndRaisesTheSameFailure) {
  std::string archive = Write(1);
  if (GetParam().damage) GetParam().damage(archive);
  const auto one = Extract(archive, 1);
  // An undamaged archive must extract without failure and a damaged one must fail, before any
  // thread counts are compared.
  EXPECT_EQ(one.second.empty(), !GetParam().damage) << one.second;
  for (const int threads : {2, 4}) {
    const auto many = Extract(archive, threads);
    EXPECT_EQ(many.second, one.second) << threads << " threads";
    // The files left by a failing run must match as well, not just those of a successful one.
    EXPECT_TRUE(many.first == one.first) << threads << " threads";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Archives, ThreadsTest,
    ::testing::Values(ThreadsCase{"BundleShape", BundleShape},
                      ThreadsCase{"TreeWithFolders", TreeWithFolders},
                      ThreadsCase{"LargeEntriesAmongSmall", LargeEntriesAmongSmall},
                      ThreadsCase{"HundredMegabytesAmongSmall", HundredMegabytesAmongSmall},
                      ThreadsCase{"CorruptCrcInTheMiddle", BundleShape, FlipAByteOfTheTenthEntry},
                      ThreadsCase{"UnsafeNameInTheMiddle", BundleShape, AnUnsafeNameInTheMiddle}),
    [](const ::testing::TestParamInfo<ThreadsCase>& test) {
      return std::string(test.param.label);
    });

}  // namespace
}  // namespace zip
