// How UTF-8 text is read, written once for both backends: a malformed sequence is its longest
// start that could still have become valid (at least one byte), and becomes one "?".
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace platform {

struct Utf8Sequence {
  std::size_t length;                  // the bytes it takes, at least one
  std::optional<char32_t> code_point;  // nothing when the sequence is malformed
};

// The sequence that begins at `at` (< text.size()). Overlong forms, surrogates and code
// points beyond U+10FFFF are malformed.
Utf8Sequence Utf8SequenceAt(std::string_view text, std::size_t at);

}  // namespace platform
