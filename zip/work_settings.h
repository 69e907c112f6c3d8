// The settings and handlers the writer and the reader share: the same shape for both, each
// handler handed the object that calls it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "zip/codec.h"

namespace zip {

template <class Sender>
class WorkSettings {
 public:
  // Sender and the name of the entry's file: its archive name (system code page) when writing,
  // the path of its output file (UTF-8) when reading.
  using EntryHandler = std::function<void(Sender& sender, const std::string& name)>;

  static constexpr std::uint32_t kDefaultBufferSize = 16384;

  // The chunk size handed to every compressor or decompressor.
  std::uint32_t BufferSize() const { return buffer_size_; }
  void SetBufferSize(std::uint32_t size) { buffer_size_ = size; }
  std::int32_t ProgressStep() const { return progress_step_; }
  void SetProgressStep(std::int32_t step) { progress_step_ = step; }
  // The threads the work may use: 0 (the default) lets it choose, 1 makes it work on the
  // calling thread alone; the result is the same either way.
  int Threads() const { return threads_; }
  void SetThreads(int threads) { threads_ = threads; }

  // Handed to every codec, which reports no progress.
  const ProgressHandler& OnProgress() const { return on_progress_; }
  void SetOnProgress(ProgressHandler handler) { on_progress_ = std::move(handler); }
  // Called once per entry as its work begins. It must not remove entries.
  const EntryHandler& OnEntryStart() const { return on_entry_start_; }
  void SetOnEntryStart(EntryHandler handler) { on_entry_start_ = std::move(handler); }
  // Kept for callers' settings; nothing calls it.
  const EntryHandler& OnEntryEnd() const { return on_entry_end_; }
  void SetOnEntryEnd(EntryHandler handler) { on_entry_end_ = std::move(handler); }

 private:
  std::uint32_t buffer_size_ = kDefaultBufferSize;
  std::int32_t progress_step_ = 1;
  int threads_ = 0;
  ProgressHandler on_progress_;
  EntryHandler on_entry_end_;
  EntryHandler on_entry_start_;
};

}  // namespace zip
