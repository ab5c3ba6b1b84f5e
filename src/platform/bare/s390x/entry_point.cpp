// Where the kernel starts the process: it jumps here with the stack pointer
// (r15) at argc, and zund_start_process takes the initial stack from there,
// in r2. The ABI wants the stack pointer 8-byte aligned, and at it a 160-byte
// area in which the callee saves its registers, whose first word, the back
// chain, ends a walk of the stack when it is zero. The return address (r14)
// is that of the call; the frame pointer (r11) is cleared so that no
// backtrace walks past here. The halfword after the call is zero, an illegal
// instruction.
asm(R"(
  .section .text.hot._start, "ax"
  .globl _start
  .type _start, @function
_start:
  lgr %r2, %r15
  lghi %r0, -8
  ngr %r15, %r0
  aghi %r15, -160
  lghi %r11, 0
  stg %r11, 0(%r15)
  brasl %r14, zund_start_process
  .short 0
  .size _start, . - _start
)");
