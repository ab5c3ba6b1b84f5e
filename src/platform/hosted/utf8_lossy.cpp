#include "platform/hosted/utf8_lossy.hpp"

namespace zund::platform {

namespace {

// The well-formed sequences: how many continuation bytes follow a lead byte,
// and the range that the first of them must fall in (the later ones are
// always 80..BF). The narrowed first ranges are what rule out overlong forms,
// surrogates and code points above U+10FFFF.
struct SequenceShape {
  unsigned char continuations;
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

std::string_view to_utf8_lossy(std::string_view bytes, std::span<char> room) noexcept {
  char* out = room.data();
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t begin = at;
    const auto lead = static_cast<unsigned char>(bytes[at++]);
    // ASCII is a sequence of one byte, with no continuation to look for.
    const SequenceShape shape = lead < 0x80 ? SequenceShape{0, 0, 0} : shape_after(lead);
    unsigned accepted = 0;
    while (accepted < shape.continuations && at < bytes.size()) {
      const auto next = static_cast<unsigned char>(bytes[at]);
      const unsigned char low = accepted == 0 ? shape.first_low : 0x80;
      const unsigned char high = accepted == 0 ? shape.first_high : 0xBF;
      if (next < low || next > high) break;
      ++accepted;
      ++at;
    }
    if (lead < 0x80 || (shape.continuations != 0 && accepted == shape.continuations)) {
      for (std::size_t index = begin; index < at; ++index) *out++ = bytes[index];
    } else {
      // The maximal subpart ends where the sequence broke off; the byte that
      // broke it is scanned afresh.
      *out++ = '\xEF';
      *out++ = '\xBF';
      *out++ = '\xBD';
    }
  }
  return {room.data(), static_cast<std::size_t>(out - room.data())};
}

}  // namespace zund::platform
