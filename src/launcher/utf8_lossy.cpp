#include "launcher/utf8_lossy.hpp"

#include <cstddef>

namespace zund {

namespace {

constexpr std::string_view REPLACEMENT_CHARACTER{"\xEF\xBF\xBD"};

// The well-formed sequences: how many continuation bytes follow a lead byte,
// and the range that the first of them must fall in (the later ones are
// always 80..BF). The narrowed first ranges are what rule out overlong forms,
// surrogates and code points above U+10FFFF.
struct SequenceShape {
  std::size_t continuations;
  unsigned char first_low;
  unsigned char first_high;
};

constexpr SequenceShape shape_after(unsigned char lead) noexcept {
  if (lead >= 0xC2 && lead <= 0xDF) return {1, 0x80, 0xBF};
  if (lead == 0xE0) return {2, 0xA0, 0xBF};
  if (lead == 0xED) return {2, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {2, 0x80, 0xBF};
  if (lead == 0xF0) return {3, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {3, 0x80, 0xBF};
  if (lead == 0xF4) return {3, 0x80, 0x8F};
  return {0, 0, 0};  // 80..C1 and F5..FF begin no sequence
}

}  // namespace

std::string to_utf8_lossy(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80) {
      text.push_back(static_cast<char>(lead));
      ++at;
      continue;
    }
    const SequenceShape shape = shape_after(lead);
    std::size_t end = at + 1;
    std::size_t accepted = 0;
    while (accepted < shape.continuations && end < bytes.size()) {
      const auto next = static_cast<unsigned char>(bytes[end]);
      const unsigned char low = accepted == 0 ? shape.first_low : 0x80;
      const unsigned char high = accepted == 0 ? shape.first_high : 0xBF;
      if (next < low || next > high) break;
      ++accepted;
      ++end;
    }
    if (shape.continuations != 0 && accepted == shape.continuations) {
      text.append(bytes.substr(at, end - at));
    } else {
      // The maximal subpart ends where the sequence broke off; the byte that
      // broke it is scanned afresh.
      text.append(REPLACEMENT_CHARACTER);
    }
    at = end;
  }
  return text;
}

}  // namespace zund
