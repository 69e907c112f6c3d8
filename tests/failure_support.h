// Checks of an expected failure, shared by the platform, resources, launcher and zip tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace test_support {

// A copy of the `Failure` that `action` raises; a test failure, saying `unraised`, when it
// raises none.
template <typename Failure>
std::optional<Failure> FailureOf(const std::function<void()>& action,
                                 std::string_view unraised = "nothing raised") {
  try {
    action();
  } catch (const Failure& failure) {
    return failure;
  }
  ADD_FAILURE() << unraised;
  return std::nullopt;
}

// The message of the `Failure` that `action` raises; a test failure when it raises none.
template <typename Failure>
std::string MessageOf(const std::function<void()>& action,
                      std::string_view unraised = "nothing raised") {
  const std::optional<Failure> failure = FailureOf<Failure>(action, unraised);
  return failure ? failure->Message() : std::string();
}

}  // namespace test_support
