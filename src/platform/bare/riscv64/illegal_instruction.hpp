#pragma once

namespace zund::platform::bare {

// Ends the process by SIGILL: unimp is an instruction reserved never to be
// one. (__builtin_trap is ebreak here, a breakpoint, which ends by SIGTRAP.)
// The kernel delivers the fault even when SIGILL is ignored or blocked, by
// setting its default action first.
[[noreturn]] inline void execute_illegal_instruction() noexcept {
  asm volatile("unimp");
  __builtin_unreachable();
}

}  // namespace zund::platform::bare
