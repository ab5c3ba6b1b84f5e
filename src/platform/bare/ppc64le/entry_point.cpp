// Where the kernel starts the process: it jumps here with the stack pointer
// (r1) at argc and, as the ELFv2 ABI has it for every global entry, this
// address in r12, from which the TOC pointer (r2) is built: every access to
// the program's constants goes through r2. zund_start_process takes the
// initial stack from there. The stack pointer is brought to a multiple of 16
// and a first frame of the ABI's minimum 32 bytes is made below it, its back
// chain null, and the link register is cleared, so that no backtrace walks
// past here. The word after the call is the illegal instruction of the layer.
asm(R"(
  .section .text.hot._start, "ax"
  .globl _start
  .type _start, @function
_start:
  addis 2, 12, .TOC.-_start@ha
  addi 2, 2, .TOC.-_start@l
  mr 3, 1
  clrrdi 1, 1, 4
  li 0, 0
  stdu 0, -32(1)
  mtlr 0
  bl zund_start_process
  .long 0
  .size _start, . - _start
)");
