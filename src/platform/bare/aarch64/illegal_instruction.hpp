#pragma once

namespace zund::platform::bare {

// Ends the process by SIGILL: udf is permanently undefined. (__builtin_trap
// is brk here, a breakpoint, which ends by SIGTRAP.)
// The kernel delivers the fault even when SIGILL is ignored or blocked, by
// setting its default action first.
[[noreturn]] inline void execute_illegal_instruction() noexcept {
  asm volatile("udf #0");
  __builtin_unreachable();
}

}  // namespace zund::platform::bare
