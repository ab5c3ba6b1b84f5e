# Cross build for 64-bit RISC-V Linux (Debian riscv64) with Debian's
# g++-riscv64-linux-gnu, its programs run through qemu-riscv64 (qemu-user).
set(ZUND_CLI_CROSS_TRIPLE riscv64-linux-gnu)
set(ZUND_CLI_CROSS_PROCESSOR riscv64)
set(ZUND_CLI_CROSS_QEMU riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
