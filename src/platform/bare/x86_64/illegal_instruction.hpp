#pragma once

namespace zund::platform::bare {

// Ends the process by SIGILL: ud2 is defined to be an undefined instruction.
// The kernel delivers the fault even when SIGILL is ignored or blocked, by
// setting its default action first.
[[noreturn]] inline void execute_illegal_instruction() noexcept {
  asm volatile("ud2");
  __builtin_unreachable();
}

}  // namespace zund::platform::bare
