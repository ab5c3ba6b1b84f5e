# Shared by the cross toolchain files: a Linux target built with Debian's
# cross compiler for ZUND_CLI_CROSS_TRIPLE (g++-<triple>), whose C library
# lives in /usr/<triple>. The cross compiler finds that tree by itself.
#
# CMAKE_SYSTEM_PROCESSOR is ZUND_CLI_CROSS_PROCESSOR, the name that Debian's
# own package builds pass to CMake for the architecture (debhelper's GNU CPU
# name, with its renames: arm is armv7l, mips64el mips64, powerpc64le
# ppc64le), so that this tree sees what a packager's build shows it.
#
# Programs built for the target run on the build machine through the
# emulator qemu-<ZUND_CLI_CROSS_QEMU> (qemu-user) with the target's own C
# library (-L): the unit tests, their discovery, and the error-table
# generator, whose texts must be the target C library's. A target whose
# programs this machine's kernel runs itself (ZUND_CLI_CROSS_QEMU empty) runs
# them through the target's own dynamic loader instead, which takes its
# libraries from the same tree.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${ZUND_CLI_CROSS_PROCESSOR})
set(CMAKE_C_COMPILER ${ZUND_CLI_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${ZUND_CLI_CROSS_TRIPLE}-g++)

if(ZUND_CLI_CROSS_QEMU)
  find_program(ZUND_CLI_QEMU_USER qemu-${ZUND_CLI_CROSS_QEMU})
  if(ZUND_CLI_QEMU_USER)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${ZUND_CLI_QEMU_USER} -L /usr/${ZUND_CLI_CROSS_TRIPLE})
  endif()
elseif(ZUND_CLI_CROSS_LOADER AND EXISTS /usr/${ZUND_CLI_CROSS_TRIPLE}/lib/${ZUND_CLI_CROSS_LOADER})
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/${ZUND_CLI_CROSS_TRIPLE}/lib/${ZUND_CLI_CROSS_LOADER}
      --library-path /usr/${ZUND_CLI_CROSS_TRIPLE}/lib)
endif()
