// Names for the cases of parameterised tests. GoogleTest accepts only letters,
// digits and '_' in a name, and the name is what CTest lists and prints: a
// raw byte of a case's data in it would reach the terminal and make the test
// log a binary file to grep.
#pragma once

#include <string>
#include <string_view>

namespace zund::test {

inline bool is_name_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// For data: letters and digits stay, every other byte (including '_')
// becomes _XX, its code in upper-case hex, so that different data always
// gives different names. The empty string, which would be no name, gives
// "_empty", which no escape can produce (escapes use upper-case digits).
inline std::string name_from_bytes(std::string_view bytes) {
  if (bytes.empty()) return "_empty";
  constexpr std::string_view DIGITS = "0123456789ABCDEF";
  std::string name;
  for (const char c : bytes) {
    if (is_name_character(c)) {
      name += c;
    } else {
      const auto code = static_cast<unsigned char>(c);
      name += '_';
      name += DIGITS[code >> 4];
      name += DIGITS[code & 0xF];
    }
  }
  return name;
}

// For descriptions in words: each run of other characters becomes one '_'.
// Two descriptions that differ only in punctuation would collide, and
// GoogleTest refuses to start with a duplicate name, so that cannot pass
// unseen.
inline std::string name_from_words(std::string_view words) {
  std::string name;
  bool gap = false;
  for (const char c : words) {
    if (!is_name_character(c)) {
      gap = true;
      continue;
    }
    if (gap && !name.empty()) name += '_';
    gap = false;
    name += c;
  }
  return name;
}

}  // namespace zund::test
