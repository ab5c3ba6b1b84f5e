#pragma once

namespace zund::platform::bare {

// Ends the process by SIGILL: udf #0 is permanently undefined, spelled as its
// bits because the assemblers for armel's older processors do not know the
// name. The kernel delivers the fault even when SIGILL is ignored or blocked,
// by setting its default action first.
[[noreturn]] inline void execute_illegal_instruction() noexcept {
  asm volatile(".inst 0xe7f000f0");
  __builtin_unreachable();
}

}  // namespace zund::platform::bare
