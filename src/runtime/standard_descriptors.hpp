#pragma once

namespace zund {

// The descriptors every process starts with, by the numbers the kernel and
// every shell give them.
inline constexpr int STANDARD_INPUT = 0;
inline constexpr int STANDARD_OUTPUT = 1;
inline constexpr int STANDARD_ERROR = 2;

}  // namespace zund
