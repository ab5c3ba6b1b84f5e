#pragma once

// What every architecture's raw calls take alike: each argument is one
// machine word, and a path relative to the working directory is read from
// AT_FDCWD.
namespace zund::platform::bare {

inline constexpr long AT_FDCWD = -100;

template <class Pointer>
long word(Pointer* pointer) noexcept {
  return reinterpret_cast<long>(pointer);
}

}  // namespace zund::platform::bare
