// What a started program's identity promises, checked on each host with its own recording
// program: the launcher records which process runs its application before the application can
// do anything, and should the record fail, the application never runs.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/exception.h"
#include "platform/native.h"
#include "platform/process.h"
#include "tests/failure_support.h"

namespace platform::testing {

// `process` runs a program that writes `record` at once, and waits for it.
inline void CheckOnStartedLearnsTheProgramBeforeItRunsAndCanStopIt(
    TProcess& process, const std::filesystem::path& record) {
  std::optional<ProcessIdentity> started;
  process.OnStarted = [&](const ProcessIdentity& identity) {
    EXPECT_FALSE(std::filesystem::exists(record));
    EXPECT_TRUE(ProcessIsRunning(identity));
    started = identity;
  };
  process.Launch();
  ASSERT_TRUE(started);
  EXPECT_TRUE(std::filesystem::exists(record));
  EXPECT_FALSE(ProcessIsRunning(*started));

  std::filesystem::remove(record);
  process.OnStarted = [](const ProcessIdentity&) { throw EInOutError("the record failed"); };
  EXPECT_EQ(test_support::MessageOf<EInOutError>([&] { process.Launch(); }), "the record failed");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(std::filesystem::exists(record));
}

}  // namespace platform::testing
