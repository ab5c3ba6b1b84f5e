#pragma once

#include <cstddef>

namespace zund {

// Says how much was asked for on descriptor 2 (write errors ignored) and
// aborts. Nothing here allocates.
[[noreturn]] void report_memory_exhaustion(std::size_t size) noexcept;

}  // namespace zund
