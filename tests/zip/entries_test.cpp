/*
 * Tests TZipFileEntry, which holds one archive member's settings, and TZipFileEntries, the ordered
 * list that creates and holds entries. An entry's archive name falls back to its disk file name
 * while its own name field is empty. AssignFrom copies every field except the header offset, which
 * keeps the target's value. The list hands out references that stay valid as it grows, checks each
 * index it is given, and never destroys the streams its entries point to.
 */
#include "zip/entries.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/memory_stream.h"
#include "tests/failure_support.h"

namespace zip {
namespace {

using platform::Path;
using test_support::FailureOf;

TEST(ZipFileEntryTest, NewEntryIsEmpty) {
  const TZipFileEntry entry;
  EXPECT_EQ(entry.ArchiveFileName(), "");
  EXPECT_EQ(entry.DiskFileName(), Path(""));
  EXPECT_EQ(entry.DateTime(), 0.0);
  EXPECT_EQ(entry.HeaderOffset(), 0);
  EXPECT_EQ(entry.Size(), 0);
  EXPECT_EQ(entry.SourceStream(), nullptr);
}

// Whenever the stored archive name is empty, the getter gives the current disk file name, so the
// fallback follows later changes to it.
TEST(ZipFileEntryTest, ArchiveFileNameFallsBackToDiskFileName) {
  TZipFileEntry entry;
  entry.SetDiskFileName(Path("C:\\data\\a.txt"));
  EXPECT_EQ(entry.ArchiveFileName(), "C:\\data\\a.txt");

  entry.SetArchiveFileName("a.txt");
  entry.SetDiskFileName(Path("C:\\data\\b.txt"));
  EXPECT_EQ(entry.ArchiveFileName(), "a.txt");

  entry.SetArchiveFileName("");
  EXPECT_EQ(entry.ArchiveFileName(), "C:\\data\\b.txt");
}

TEST(ZipFileEntryTest, AssignFromCopiesAllButHeaderOffset) {
  platform::TMemoryStream stream;
  TZipFileEntry source;
  source.SetArchiveFileName("docs/a.txt");
  source.SetDiskFileName(Path("a.txt"));
  source.SetDateTime(42000.5);
  // Set on the source only to show that it is not carried over.
  source.SetHeaderOffset(1234);
  source.SetSize(99);
  source.SetSourceStream(&stream);

  TZipFileEntry target;
  target.SetHeaderOffset(7);
  target.AssignFrom(source);

  EXPECT_EQ(target.ArchiveFileName(), "docs/a.txt");
  EXPECT_EQ(target.DiskFileName(), Path("a.txt"));
  EXPECT_EQ(target.DateTime(), 42000.5);
  EXPECT_EQ(target.Size(), 99);
  EXPECT_EQ(target.SourceStream(), &stream);
  EXPECT_EQ(target.HeaderOffset(), 7);
}

TEST(ZipFileEntryTest, AssignFromCopiesTheArchiveNameFieldNotItsFallback) {
  TZipFileEntry source;
  source.SetDiskFileName(Path("C:\\data\\a.txt"));
  TZipFileEntry target;
  target.SetArchiveFileName("old.txt");

  target.AssignFrom(source);
  EXPECT_EQ(target.ArchiveFileName(), "C:\\data\\a.txt");
  // The copied field is empty, so the target follows its own DiskFileName from now on.
  target.SetDiskFileName(Path("b.txt"));
  EXPECT_EQ(target.ArchiveFileName(), "b.txt");
}

TEST(ZipFileEntriesTest, AddsInOrderWithOnlyTheirOwnFieldsSet) {
  platform::TMemoryStream stream;
  TZipFileEntries entries;
  TZipFileEntry& disk = entries.AddDiskFile(Path("C:\\data\\a.txt"));
  TZipFileEntry& streamed = entries.AddStream(stream, "b.txt");
  TZipFileEntry& blank = entries.Add();

  ASSERT_EQ(entries.Count(), 3);
  EXPECT_EQ(&entries.EntryAt(0), &disk);
  EXPECT_EQ(&entries.EntryAt(1), &streamed);
  EXPECT_EQ(&entries.EntryAt(2), &blank);

  EXPECT_EQ(disk.DiskFileName(), Path("C:\\data\\a.txt"));
  EXPECT_EQ(disk.SourceStream(), nullptr);
  // Setting a disk name afterwards does not replace the archive name given to AddStream.
  streamed.SetDiskFileName(Path("unused.txt"));
  EXPECT_EQ(streamed.ArchiveFileName(), "b.txt");
  EXPECT_EQ(streamed.SourceStream(), &stream);
  EXPECT_EQ(blank.ArchiveFileName(), "");
}

TEST(ZipFileEntriesTest, EntriesStayInPlaceAsMoreAreAdded) {
  TZipFileEntries entries;
  TZipFileEntry& first = entries.AddDiskFile(Path("first"));
  // A thousand more entries would force a contiguous store to move, yet the reference taken
  // earlier must still name the first entry.
  for (int i = 0; i < 1000; ++i) entries.Add();
  EXPECT_EQ(&entries.EntryAt(0), &first);
  EXPECT_EQ(first.DiskFileName(), Path("first"));
}

TEST(ZipFileEntriesTest, BadIndexRaisesListError) {
  TZipFileEntries entries;
  entries.AddDiskFile(Path("a"));
  // With one entry, -1 falls below the range and 1 and 2 fall above it; the message carries the
  // index as given.
  for (const int index : {-1, 1, 2}) {
    const std::optional<EListError> failure = FailureOf<EListError>(
        [&] { entries.EntryAt(index); }, "no failure for index " + std::to_string(index));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->ClassName(), "EListError");
    EXPECT_EQ(failure->Message(), platform::Format("List index out of bounds (%d)", index));
  }
}

// A stream that reports its own destruction.
class WatchedStream : public platform::TMemoryStream {
 public:
  explicit WatchedStream(bool& destroyed) : destroyed_(destroyed) {}
  // Sets the caller's flag when this stream is destroyed, so the flag must outlive the stream.
  ~WatchedStream() override { destroyed_ = true; }

 private:
  bool& destroyed_;
};

TEST(ZipFileEntriesTest, ClearingOrDestroyingNeverFreesTheStreams) {
  bool destroyed = false;
  auto stream = std::make_unique<WatchedStream>(destroyed);
  {
    TZipFileEntries entries;
    entries.AddStream(*stream, "a");
    entries.Clear();
    EXPECT_EQ(entries.Count(), 0);
    // The stream is added again after Clear, so leaving the list's scope is tested as well.
    entries.AddStream(*stream, "b");
  }
  EXPECT_FALSE(destroyed);
  // The stream still works after the list is gone: writing one byte gives size 1.
  stream->WriteBuffer("x", 1);
  EXPECT_EQ(stream->Size(), 1);
}

}  // namespace
}  // namespace zip
