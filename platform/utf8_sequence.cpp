#include "platform/utf8_sequence.h"

#include <cstdint>

namespace platform {

namespace {

struct SequenceRule {
  std::size_t length;  // 0: the byte cannot begin a sequence
  std::uint8_t second_low, second_high;
  std::uint32_t lead_bits;  // the code point bits the lead byte carries
};

// The accepted range of the second byte excludes overlong forms, surrogates and code
// points beyond U+10FFFF.
SequenceRule RuleFor(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF, lead & 0x1Fu};
  if (lead == 0xE0) return {3, 0xA0, 0xBF, 0};
  if (lead == 0xED) return {3, 0x80, 0x9F, 0x0D};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF, lead & 0x0Fu};
  if (lead == 0xF0) return {4, 0x90, 0xBF, 0};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF, lead & 0x07u};
  if (lead == 0xF4) return {4, 0x80, 0x8F, 4};
  return {0, 0, 0, 0};
}

}  // namespace

Utf8Sequence Utf8SequenceAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<std::uint8_t>(text[at]);
  if (lead < 0x80) return {1, lead};
  const SequenceRule rule = RuleFor(lead);
  std::uint32_t code_point = rule.lead_bits;
  std::size_t length = 1;
  for (; length < rule.length && at + length < text.size(); ++length) {
    const auto next = static_cast<std::uint8_t>(text[at + length]);
    const bool fits = length == 1 ? next >= rule.second_low && next <= rule.second_high
                                  : next >= 0x80 && next <= 0xBF;
    if (!fits) break;
    code_point = (code_point << 6) | (next & 0x3Fu);
  }
  if (rule.length == 0 || length != rule.length) return {length, std::nullopt};
  return {length, static_cast<char32_t>(code_point)};
}

}  // namespace platform
