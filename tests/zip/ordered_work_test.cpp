#include "zip/ordered_work.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zip {
namespace {

struct Failure : std::runtime_error {
  explicit Failure(int item) : std::runtime_error(std::to_string(item)) {}
};

class OrderedWorkTest : public ::testing::TestWithParam<int> {
 protected:
  // Runs kItems items of `size` bytes on GetParam() threads; items in `failing` fail in their
  // work. Gives the failure's item, or -1.
  int Run(const std::vector<int>& failing, std::int64_t size = kLarge) {
    const std::vector<std::int64_t> sizes(kItems, size);
    try {
      RunInOrder(
          GetParam(), sizes,
          [&](int i) {
            worked_[static_cast<std::size_t>(i)] = true;
            // Later items take less time, so that they would overtake the earlier ones.
            std::this_thread::sleep_for(std::chrono::microseconds(1000 - 10 * i));
            for (const int f : failing) {
              if (f == i) throw Failure(i);
            }
          },
          [&](int i) {
            EXPECT_EQ(std::this_thread::get_id(), caller_);
            taken_up_.push_back(i);
          },
          [&](int i) {
            EXPECT_EQ(std::this_thread::get_id(), caller_);
            abandoned_.push_back(i);
          });
    } catch (const Failure& failure) {
      return std::stoi(failure.what());
    }
    return -1;
  }

  static constexpr int kItems = 100;
  // Larger than any amount of small items that may be claimed ahead.
  static constexpr std::int64_t kLarge = std::int64_t{1} << 40;

  std::thread::id caller_ = std::this_thread::get_id();
  std::vector<std::atomic<bool>> worked_ = std::vector<std::atomic<bool>>(kItems);
  std::vector<int> taken_up_;
  std::vector<int> abandoned_;
};

TEST_P(OrderedWorkTest, TakesUpEveryItemInOrderOnTheCallingThread) {
  EXPECT_EQ(Run({}), -1);
  ASSERT_EQ(taken_up_.size(), static_cast<std::size_t>(kItems));
  for (int i = 0; i < kItems; ++i) EXPECT_EQ(taken_up_[static_cast<std::size_t>(i)], i);
  EXPECT_TRUE(abandoned_.empty());
}

TEST_P(OrderedWorkTest, RaisesTheFirstFailureInOrderAndAbandonsWhatWasClaimedAfterIt) {
  // Large items are claimed at most 2 a thread ahead of the one being taken up, small ones
  // further.
  for (const auto& [size, ahead] : {std::pair{kLarge, 2}, std::pair{std::int64_t{1}, 16}}) {
    SCOPED_TRACE(size);
    taken_up_.clear();
    abandoned_.clear();
    for (auto& worked : worked_) worked = false;
    EXPECT_EQ(Run({17, 12, 30}, size), 12);
    EXPECT_EQ(taken_up_.size(), 12u);
    // Nothing is claimed further than the window ahead; all claimed after the failure is
    // abandoned.
    for (const int item : abandoned_) EXPECT_GT(item, 12);
    EXPECT_TRUE(std::is_sorted(abandoned_.rbegin(), abandoned_.rend()));
    for (int i = 13; i < kItems; ++i) {
      const bool worked = worked_[static_cast<std::size_t>(i)];
      EXPECT_EQ(worked, std::count(abandoned_.begin(), abandoned_.end(), i) == 1) << i;
      if (i > 12 + ahead * GetParam()) {
        EXPECT_FALSE(worked) << i;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, OrderedWorkTest, ::testing::Values(1, 2, 4));

}  // namespace
}  // namespace zip
