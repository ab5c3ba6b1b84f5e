// Where the kernel starts the process: it jumps here with the stack pointer
// at argc, and zund_start_process takes the initial stack from there. The
// stack pointer is 16-byte aligned at entry, as the ABI wants it always; the
// frame pointer (x29) and the link register (x30) are cleared so that no
// backtrace walks past here.
asm(R"(
  .section .text.hot._start, "ax"
  .globl _start
  .type _start, %function
_start:
  mov x29, #0
  mov x30, #0
  mov x0, sp
  bl zund_start_process
  udf #0
  .size _start, . - _start
)");
