/* The zund that the benchmark starts: no C library and no data, one
   exit_group from its first instruction. A zund over the C library varies
   more in its own start-up than the launchers differ from one another;
   this one costs the same exec every time, so what differs between the ways
   is the way of getting to it. */
__asm__(
    ".globl _start\n"
    "_start:\n"
    "  mov $231, %eax\n" /* exit_group */
    "  xor %edi, %edi\n"
    "  syscall\n"
    "  hlt\n");
