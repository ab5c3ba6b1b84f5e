// Where the kernel starts the process: it jumps here with the stack pointer
// at argc, and zund_start_process takes the initial stack from there, as its
// one argument on the stack. The ABI wants the stack pointer 16-byte aligned
// at each call, before the return address is pushed: aligned, then 12 bytes
// down, so that the pushed argument brings it back to a multiple of 16. The
// frame pointer is cleared so that no backtrace walks past here.
asm(R"(
  .section .text.hot._start, "ax"
  .globl _start
  .type _start, @function
_start:
  xor %ebp, %ebp
  mov %esp, %eax
  and $-16, %esp
  sub $12, %esp
  push %eax
  call zund_start_process
  ud2
  .size _start, . - _start
)");
