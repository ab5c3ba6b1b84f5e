// Where the kernel starts the process: it jumps here with the stack pointer
// at argc, and zund_start_process takes the initial stack from there. The
// stack pointer is 16-byte aligned at entry, as the ABI wants it before a
// call; the frame pointer (s0) and the return address (ra) are cleared so
// that no backtrace walks past here.
//
// The linker may turn an access near __global_pointer$ into one relative to
// gp, so gp must hold it before any code of the program runs; it is loaded
// without relaxation, which would otherwise make the load itself relative to
// the gp it sets.
asm(R"(
  .section .text.hot._start, "ax"
  .globl _start
  .type _start, @function
_start:
  .option push
  .option norelax
  lla gp, __global_pointer$
  .option pop
  li s0, 0
  li ra, 0
  mv a0, sp
  andi sp, sp, -16
  call zund_start_process
  unimp
  .size _start, . - _start
)");
