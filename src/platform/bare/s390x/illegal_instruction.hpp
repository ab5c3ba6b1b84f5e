#pragma once

namespace zund::platform::bare {

// Ends the process by SIGILL: no instruction has the operation code 0, so a
// halfword of zero is an illegal one. (__builtin_trap is a jump into its own
// second halfword, whose first byte is zero too; spelled out, the trap does
// not hang on that trick.) The kernel delivers the fault even when SIGILL is
// ignored or blocked, by setting its default action first.
[[noreturn]] inline void execute_illegal_instruction() noexcept {
  asm volatile(".short 0");
  __builtin_unreachable();
}

}  // namespace zund::platform::bare
