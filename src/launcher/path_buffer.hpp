#pragma once

#include <cstddef>
#include <string_view>

#include "runtime/small_vector.hpp"

namespace zund {

// The size of the first buffer a link target is read into: a typical
// executable path fits, in one readlink call.
inline constexpr std::size_t LINK_BUFFER_INITIAL_CAPACITY = 256;

// A path's bytes, with "/" as the only separator, no terminating zero and no
// encoding. The first LINK_BUFFER_INITIAL_CAPACITY bytes are held in place,
// so a path of ordinary length on the stack allocates nothing.
class PathBuffer : public SmallVector<char, LINK_BUFFER_INITIAL_CAPACITY> {
 public:
  PathBuffer() noexcept = default;
  PathBuffer(std::string_view bytes) { append(bytes); }  // NOLINT(google-explicit-constructor): a path from text
  PathBuffer& operator=(std::string_view bytes) {
    set_size(0);
    append(bytes);
    return *this;
  }

  std::string_view view() const noexcept { return {data(), size()}; }
  operator std::string_view() const noexcept { return view(); }  // NOLINT(google-explicit-constructor)

  // The bytes with a zero after them, which counts as one more byte.
  char* terminated() {
    const std::size_t length = size();
    reserve(length + 1);
    char* const bytes = data();
    bytes[length] = '\0';
    set_size(length + 1);
    return bytes;
  }

  using SmallVector::append;
  void append(std::string_view bytes) { append(bytes.data(), bytes.size()); }

  friend bool operator==(const PathBuffer& path, std::string_view bytes) noexcept { return path.view() == bytes; }
};

}  // namespace zund
