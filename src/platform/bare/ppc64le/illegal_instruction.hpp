#pragma once

namespace zund::platform::bare {

// Ends the process by SIGILL: the all-zero word is no instruction on any
// POWER processor. (__builtin_trap is `trap`, which ends by SIGTRAP.)
// The kernel delivers the fault even when SIGILL is ignored or blocked, by
// setting its default action first.
[[noreturn]] inline void execute_illegal_instruction() noexcept {
  asm volatile(".long 0");
  __builtin_unreachable();
}

}  // namespace zund::platform::bare
