# The toolchain file of a cross build for another Debian architecture, with
# Debian's cross compiler for it, from its row of architectures.tsv:
#
#   cmake --toolchain cmake/debian-cross.cmake -DZUND_CLI_CROSS_ARCHITECTURE=s390x ...
#
# The compiler is g++-<gnu_type>, whose C library lives in /usr/<gnu_type>; it
# finds that tree by itself. CMAKE_SYSTEM_PROCESSOR is the row's processor,
# the name that Debian's own package builds pass to CMake for the
# architecture (debhelper's GNU CPU name, with its renames: arm is armv7l,
# mips64el mips64, powerpc64le ppc64le), so that this tree sees what a
# packager's build shows it.
#
# Programs built for the target run on the build machine through qemu-user
# (qemu-<qemu_user>) with the target's own C library (-L): the unit tests,
# their discovery, and the error-table generator, whose texts must be the
# target C library's. A target whose programs an x86-64 kernel runs itself
# (a row with a native_loader, i386) runs them on such a machine through the
# target's own dynamic loader instead, which takes its libraries from the
# same tree.
if(NOT ZUND_CLI_CROSS_ARCHITECTURE)
  message(FATAL_ERROR "cmake/debian-cross.cmake: set ZUND_CLI_CROSS_ARCHITECTURE to a Debian architecture of "
                      "architectures.tsv, e.g. -DZUND_CLI_CROSS_ARCHITECTURE=arm64")
endif()
# The check compiles that CMake makes in projects of their own read this
# file again, and need the architecture too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZUND_CLI_CROSS_ARCHITECTURE)
include(${CMAKE_CURRENT_LIST_DIR}/architectures.cmake)
zund_cli_architecture(zund_cli_cross debian ${ZUND_CLI_CROSS_ARCHITECTURE})
if(NOT zund_cli_cross_FOUND)
  message(FATAL_ERROR "ZUND_CLI_CROSS_ARCHITECTURE=${ZUND_CLI_CROSS_ARCHITECTURE}: architectures.tsv has no such row")
endif()
set(ZUND_CLI_CROSS_TRIPLE ${zund_cli_cross_gnu_type})

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${zund_cli_cross_processor})
set(CMAKE_C_COMPILER ${ZUND_CLI_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${ZUND_CLI_CROSS_TRIPLE}-g++)

set(ZUND_CLI_CROSS_QEMU "")
if(zund_cli_cross_native_loader AND CMAKE_HOST_SYSTEM_PROCESSOR STREQUAL "x86_64")
  set(loader /usr/${ZUND_CLI_CROSS_TRIPLE}/lib/${zund_cli_cross_native_loader})
  if(EXISTS ${loader})
    set(CMAKE_CROSSCOMPILING_EMULATOR ${loader} --library-path /usr/${ZUND_CLI_CROSS_TRIPLE}/lib)
  endif()
  unset(loader)
else()
  set(ZUND_CLI_CROSS_QEMU ${zund_cli_cross_qemu_user})
  find_program(ZUND_CLI_QEMU_USER qemu-${ZUND_CLI_CROSS_QEMU})
  if(ZUND_CLI_QEMU_USER)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${ZUND_CLI_QEMU_USER} -L /usr/${ZUND_CLI_CROSS_TRIPLE})
  endif()
endif()
