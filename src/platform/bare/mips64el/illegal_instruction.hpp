#pragma once

namespace zund::platform::bare {

// Ends the process by SIGILL with a word that is no instruction: primary
// opcode 59 is reserved up to release 5 of MIPS64 and on Octeon, and release
// 6, which gives the opcode its PC-relative loads, leaves this minor code
// unused; the kernel emulates nothing there. (__builtin_trap is teq here,
// which ends by SIGTRAP, as break does.) The kernel delivers the fault even
// when SIGILL is ignored or blocked, by setting its default action first.
[[noreturn]] inline void execute_illegal_instruction() noexcept {
  asm volatile(".word 0xec1c0000");
  __builtin_unreachable();
}

}  // namespace zund::platform::bare
