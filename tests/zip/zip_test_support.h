// Contents and failure checks shared by the writer's and the reader's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codec_support.h"
#include "tests/failure_support.h"

namespace zip::test_support {

// Prose-like bytes, which deflate well.
inline std::string Text(std::size_t size, std::uint32_t seed = 1) {
  const std::vector<std::uint8_t> bytes = codec_support::TextBytes(size, seed);
  return {bytes.begin(), bytes.end()};
}

// Bytes that do not deflate.
inline std::string Random(std::size_t size, std::uint32_t seed = 1) {
  const std::vector<std::uint8_t> bytes = codec_support::RandomBytes(size, seed);
  return {bytes.begin(), bytes.end()};
}

using ::test_support::FailureOf;
using ::test_support::MessageOf;

}  // namespace zip::test_support
