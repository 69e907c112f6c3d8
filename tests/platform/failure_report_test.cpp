/*
 * Checks the text built for an unhandled exception, and ErrorTextWriter, which hands text on in
 * 1024-byte blocks and keeps the remainder until Finish. The report has a header line with the
 * raise address in fixed-width upper-case hex, then the class name and message, then one indented
 * line per call-trace frame. Each line ends in CR LF, and a blank line ends the whole report. A
 * thrown object that is not a platform exception is named by its type, under a zero address.
 */
#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>

#include "platform/error_text_writer.h"
#include "platform/exception.h"
#include "platform/failure_report.h"
#include "platform/startup.h"

namespace platform {
namespace {

// Gives two hex digits per pointer byte, so 16 digits on a 64-bit build; %0*jX reads the width as
// an int argument before the uintmax_t value.
std::string Hex(std::uintptr_t value) {
  return Format("%0*jX", static_cast<int>(2 * sizeof(void*)), static_cast<std::uintmax_t>(value));
}

TEST(FailureReportTest, ShowsAddressClassMessageAndCallTrace) {
  const EProcess failure("Failed to execute \"x\"  : 2");
  ASSERT_FALSE(failure.CallTrace().empty());
  std::string expected = "An unhandled exception occurred at $" + Hex(failure.Address()) +
                         " :\r\nEProcess : Failed to execute \"x\"  : 2\r\n";
  for (const std::uintptr_t frame : failure.CallTrace()) expected += "  $" + Hex(frame) + "\r\n";
  expected += "\r\n";
  EXPECT_EQ(FailureReport(std::make_exception_ptr(failure)), expected);
}

// These three noinline calls nest, so the walk has at least three frames to report, which the size
// check below relies on.
[[gnu::noinline]] void RaiseReadError() { throw EReadError("deep"); }
[[gnu::noinline]] void CallRaise() {
  RaiseReadError();
  asm volatile("");  // keeps this call from becoming a jump
}
[[gnu::noinline]] void CallCallRaise() {
  CallRaise();
  asm volatile("");
}

// The address and every frame come from the unwinder's walk, which crosses frames without a
// frame pointer and ends before one would read 0.
TEST(FailureReportTest, TheTraceOfAFailureRaisedDeepHoldsItsCallersAndNoZero) {
  try {
    CallCallRaise();
    FAIL() << "nothing raised";
  } catch (const EReadError& failure) {
    EXPECT_NE(failure.Address(), 0u);
    ASSERT_GE(failure.CallTrace().size(), 3u);
    // The first entry of the trace is the raise address itself.
    EXPECT_EQ(failure.CallTrace().front(), failure.Address());
    for (const std::uintptr_t frame : failure.CallTrace()) EXPECT_NE(frame, 0u);
  }
}

TEST(FailureReportTest, AddressesUseUpperCaseDigitsInThePointerWidth) {
  const std::string report = FailureReport(std::make_exception_ptr(EReadError("x")));
  const std::string digits = "[0-9A-F]{" + std::to_string(2 * sizeof(void*)) + "}";
  EXPECT_TRUE(std::regex_search(
      report, std::regex("^An unhandled exception occurred at \\$" + digits + " :\r\n")))
      << report;
  // The last frame line is followed by the blank line that ends the report.
  EXPECT_TRUE(std::regex_search(report, std::regex("\r\n  \\$" + digits + "\r\n\r\n$"))) << report;
}

TEST(FailureReportTest, NamesAnObjectThatIsNotAPlatformException) {
  // A non-platform object gets the zero address, padded to the pointer width like any other.
  const std::string header = "An unhandled exception occurred at $" + Hex(0) + " :\r\n";
  EXPECT_EQ(FailureReport(std::make_exception_ptr(std::runtime_error("boom"))),
            header + "Exception object std::runtime_error is not of class Exception.\r\n\r\n");
  EXPECT_EQ(FailureReport(std::make_exception_ptr(42)),
            header + "Exception object int is not of class Exception.\r\n\r\n");
}

class ErrorTextWriterTest : public ::testing::Test {
 protected:
  std::vector<std::string> blocks_;
  // The writer hands each block to this callback, and the fixture keeps the blocks in order.
  ErrorTextWriter writer_{[this](const std::string& block) { blocks_.push_back(block); }};
};

TEST_F(ErrorTextWriterTest, HandsOnEachFullBlockAtOnceAndTheRestAtTheEnd) {
  std::string text;
  for (int i = 0; text.size() < 2500; ++i) text += "line " + std::to_string(i) + "\r\n";
  text.resize(2500);
  // The 7-byte pieces do not divide 1024, so blocks fill across piece boundaries.
  for (std::size_t at = 0; at < text.size(); at += 7) writer_.Write(text.substr(at, 7));
  ASSERT_EQ(blocks_.size(), 2u);  // before the end, only full blocks
  writer_.Finish();
  ASSERT_EQ(blocks_.size(), 3u);
  EXPECT_EQ(blocks_[0], text.substr(0, 1024));
  EXPECT_EQ(blocks_[1], text.substr(1024, 1024));
  // 2500 - 2048 leaves 452 bytes, sent only by Finish.
  EXPECT_EQ(blocks_[2], text.substr(2048));
}

TEST_F(ErrorTextWriterTest, ExactBlocksLeaveNothingForTheEnd) {
  writer_.Write(std::string(2048, 'x'));
  writer_.Finish();
  // Exactly two full blocks leave an empty remainder, and Finish sends no empty block after them.
  EXPECT_EQ(blocks_, (std::vector<std::string>{std::string(1024, 'x'), std::string(1024, 'x')}));
}

TEST_F(ErrorTextWriterTest, NoTextShowsNothing) {
  writer_.Write("");
  writer_.Finish();
  EXPECT_TRUE(blocks_.empty());
}

}  // namespace
}  // namespace platform
