// The host code page is UTF-8: conversion only replaces what is not valid UTF-8.
#include "platform/native.h"
#include "platform/utf8_sequence.h"

namespace platform {

namespace {

// Both directions are the same here: the system code page is UTF-8 itself.
std::string ReplaceMalformedSequences(std::string_view utf8) {
  std::string converted;
  converted.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const Utf8Sequence sequence = Utf8SequenceAt(utf8, at);
    if (sequence.code_point) {
      converted.append(utf8.substr(at, sequence.length));
    } else {
      converted += '?';
    }
    at += sequence.length;
  }
  return converted;
}

}  // namespace

std::string Utf8ToSystemCodePage(std::string_view utf8, bool* lossy) {
  if (lossy != nullptr) *lossy = false;
  return ReplaceMalformedSequences(utf8);
}

std::string SystemCodePageToUtf8(std::string_view text) { return ReplaceMalformedSequences(text); }

}  // namespace platform
