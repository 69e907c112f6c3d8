#include <locale.h>
#include <wctype.h>

#include <string>

#include "platform/ascii_case.h"
#include "platform/native.h"
#include "platform/utf8_sequence.h"

namespace platform {

namespace {

void AppendUtf8(std::string& text, char32_t code_point) {
  const auto byte = [&text](std::uint32_t value) { text += static_cast<char>(value); };
  const auto c = static_cast<std::uint32_t>(code_point);
  if (c < 0x80) {
    byte(c);
  } else if (c < 0x800) {
    byte(0xC0 | c >> 6);
    byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    byte(0xE0 | c >> 12);
    byte(0x80 | (c >> 6 & 0x3F));
    byte(0x80 | (c & 0x3F));
  } else {
    byte(0xF0 | c >> 18);
    byte(0x80 | (c >> 12 & 0x3F));
    byte(0x80 | (c >> 6 & 0x3F));
    byte(0x80 | (c & 0x3F));
  }
}

// Unicode's simple upper-case mapping, as glibc's C.UTF-8 has it; nothing where the locale is
// missing, and only ASCII is folded then.
locale_t UnicodeLocale() {
  static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  return locale;
}

}  // namespace

// Bytes that are not UTF-8 (a POSIX name may hold any) keep their value, folded as ASCII.
std::string FileNameKey(std::string_view name) {
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
  const locale_t locale = UnicodeLocale();
  std::string key;
  for (std::size_t at = 0; at < name.size();) {
    const Utf8Sequence sequence = Utf8SequenceAt(name, at);
    if (sequence.code_point && *sequence.code_point >= 0x80 && locale != nullptr) {
      AppendUtf8(key, static_cast<char32_t>(
                          ::towupper_l(static_cast<wint_t>(*sequence.code_point), locale)));
    } else {
      for (std::size_t i = 0; i < sequence.length; ++i) key += AsciiUpper(name[at + i]);
    }
    at += sequence.length;
  }
  return key;
}

}  // namespace platform
