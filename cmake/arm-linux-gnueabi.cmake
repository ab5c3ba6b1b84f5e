# Cross build for 32-bit Arm Linux, soft-float EABI (Debian armel) with Debian's
# g++-arm-linux-gnueabi, its programs run through qemu-arm (qemu-user).
set(ZUND_CLI_CROSS_TRIPLE arm-linux-gnueabi)
set(ZUND_CLI_CROSS_PROCESSOR armv7l)
set(ZUND_CLI_CROSS_QEMU arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
