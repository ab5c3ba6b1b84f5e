// Where the kernel starts the process: it jumps here with the stack pointer
// at argc, and zund_start_process takes the initial stack from there. The
// stack pointer is brought to a multiple of 8, as the ABI wants it at every
// call; the frame pointer (r11) and the link register are cleared so that no
// backtrace walks past here. The word after the call is a permanently
// undefined instruction (udf #0), spelled as its bits because the assemblers
// for the older Arm processors of armel do not know the name.
asm(R"(
  .section .text.hot._start, "ax"
  .arm
  .globl _start
  .type _start, %function
_start:
  mov fp, #0
  mov lr, #0
  mov r0, sp
  bic sp, sp, #7
  bl zund_start_process
  .inst 0xe7f000f0
  .size _start, . - _start
)");
