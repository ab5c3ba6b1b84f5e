#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace zund {

// Texts joined while the program is compiled, into one array of read-only
// bytes: a name kept in one place can begin a longer fixed text without a
// copy at run time, and the text still goes out in one piece.
template <const std::string_view&... Parts>
inline constexpr auto JOINED_TEXT_BYTES = [] {
  std::array<char, (Parts.size() + ...)> joined{};
  auto at = joined.begin();
  ((at = std::copy(Parts.begin(), Parts.end(), at)), ...);
  return joined;
}();

template <const std::string_view&... Parts>
inline constexpr std::string_view JOINED_TEXT{JOINED_TEXT_BYTES<Parts...>.data(), JOINED_TEXT_BYTES<Parts...>.size()};

}  // namespace zund
