// ASCII case rules, written once for every layer. Names on these hosts match without regard
// to ASCII case only; other letters keep their case. The two folds give the same equality but
// different orders ("_" sorts after capitals and before small letters), so a caller that sorts
// picks the fold its order is defined by.
#pragma once

#include <string>
#include <string_view>

namespace platform {

constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// True when the two texts are equal without regard to ASCII case.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);
// True when `a` sorts before `b` once both are folded to small letters, bytes unsigned.
bool LessByAsciiLower(std::string_view a, std::string_view b);
// `text` with ASCII capitals made small: texts that match have the same folded text.
std::string AsciiLowerCase(std::string_view text);
std::string AsciiUpperCase(std::string_view text);

}  // namespace platform
