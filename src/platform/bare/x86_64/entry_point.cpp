// Where the kernel starts the process: it jumps here with the stack pointer
// at argc, and zund_start_process takes the initial stack from there. The
// stack pointer is 16-byte aligned at entry, as the ABI wants it before a
// call; the frame pointer is cleared so that no backtrace walks past here.
asm(R"(
  .section .text.hot._start, "ax"
  .globl _start
  .type _start, @function
_start:
  xor %ebp, %ebp
  mov %rsp, %rdi
  and $-16, %rsp
  call zund_start_process
  ud2
  .size _start, . - _start
)");
