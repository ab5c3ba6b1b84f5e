# Shared by the cross toolchain files: a Linux target built with Debian's
# cross compiler for ZUND_CLI_CROSS_TRIPLE (g++-<triple>), whose C library
# lives in /usr/<triple>. The cross compiler finds that tree by itself.
#
# Programs built for the target run on the build machine through qemu-user
# with the target's own C library (-L): the unit tests, their discovery, and
# the error-table generator, whose texts must be the target C library's.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${ZUND_CLI_CROSS_PROCESSOR})
set(CMAKE_C_COMPILER ${ZUND_CLI_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${ZUND_CLI_CROSS_TRIPLE}-g++)

find_program(ZUND_CLI_QEMU_USER qemu-${ZUND_CLI_CROSS_PROCESSOR})
if(ZUND_CLI_QEMU_USER)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZUND_CLI_QEMU_USER} -L /usr/${ZUND_CLI_CROSS_TRIPLE})
endif()
