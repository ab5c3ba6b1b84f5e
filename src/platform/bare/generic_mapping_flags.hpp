#pragma once

// mmap's flags as most architectures number them (MIPS numbers them its own
// way, in its own layer): a private mapping of no file.
namespace zund::platform::bare {

inline constexpr long MAP_PRIVATE = 0x02;
inline constexpr long MAP_ANONYMOUS = 0x20;

}  // namespace zund::platform::bare
