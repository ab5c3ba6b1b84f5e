# Cross build for 64-bit Arm Linux (Debian arm64) with Debian's
# g++-aarch64-linux-gnu, its programs run through qemu-aarch64 (qemu-user).
set(ZUND_CLI_CROSS_TRIPLE aarch64-linux-gnu)
set(ZUND_CLI_CROSS_PROCESSOR aarch64)
set(ZUND_CLI_CROSS_QEMU aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
