# Cross build for 64-bit little-endian MIPS Linux, n64 ABI (Debian mips64el)
# with Debian's g++-mips64el-linux-gnuabi64, its programs run through
# qemu-mips64el (qemu-user).
set(ZUND_CLI_CROSS_TRIPLE mips64el-linux-gnuabi64)
set(ZUND_CLI_CROSS_PROCESSOR mips64)
set(ZUND_CLI_CROSS_QEMU mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
