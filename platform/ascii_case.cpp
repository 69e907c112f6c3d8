/*
 * Applies the header's ASCII folds to whole strings. Equality folds both sides to capitals and
 * ordering folds them to small letters. The case functions transform a copy in place.
 */
#include "platform/ascii_case.h"

#include <algorithm>

namespace platform {

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

bool LessByAsciiLower(std::string_view a, std::string_view b) {
  return std::ranges::lexicographical_compare(a, b, [](char x, char y) {
    // The unsigned comparison makes bytes 0x80 and above sort after all of ASCII.
    return static_cast<unsigned char>(AsciiLower(x)) < static_cast<unsigned char>(AsciiLower(y));
  });
}

std::string AsciiLowerCase(std::string_view text) {
  std::string folded(text);
  std::ranges::transform(folded, folded.begin(), AsciiLower);
  return folded;
}

std::string AsciiUpperCase(std::string_view text) {
  std::string folded(text);
  std::ranges::transform(folded, folded.begin(), AsciiUpper);
  return folded;
}

}  // namespace platform
