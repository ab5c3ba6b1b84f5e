# Cross build for 32-bit x86 Linux (Debian i386) with Debian's
# g++-i686-linux-gnu. An x86-64 kernel runs its programs itself (IA32
# emulation): no emulator, only the target's own dynamic loader and C library.
set(ZUND_CLI_CROSS_TRIPLE i686-linux-gnu)
set(ZUND_CLI_CROSS_PROCESSOR i686)
set(ZUND_CLI_CROSS_QEMU "")
set(ZUND_CLI_CROSS_LOADER ld-linux.so.2)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
