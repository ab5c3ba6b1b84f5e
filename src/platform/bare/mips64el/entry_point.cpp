// Where the kernel starts the process, under the name that the MIPS linkers
// take for the entry: it jumps here with the stack pointer at argc, and
// zund_start_process takes the initial stack from there. The stack pointer
// is brought to a multiple of 16, as the n64 ABI wants it at every call (in
// the jump's delay slot, which runs before the callee does); the frame
// pointer ($30) and the return address ($31) are cleared so that no
// backtrace walks past here. The word after the call is no instruction, as
// in execute_illegal_instruction.
asm(R"(
  .section .text.hot.__start, "ax"
  .set push
  .set noreorder
  .globl __start
  .type __start, @function
__start:
  move $30, $0
  move $31, $0
  move $4, $29
  daddiu $8, $0, -16
  jal zund_start_process
  and $29, $29, $8
  .word 0xec1c0000
  .set pop
  .size __start, . - __start
)");
