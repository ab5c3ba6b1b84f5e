#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "platform/system.hpp"

namespace zund::platform {

// Writes `bytes` into `room`, which holds at least LOSSY_GROWTH bytes for
// each of them, as valid UTF-8, and gives the part of `room` written: valid
// UTF-8 comes through unchanged, and each maximal subpart of an ill-formed
// sequence becomes one U+FFFD, as the Unicode Standard recommends.
std::string_view to_utf8_lossy(std::string_view bytes, std::span<char> room) noexcept;

}  // namespace zund::platform
