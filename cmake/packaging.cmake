# Installation layout and the Debian package built from it by CPack.
include(GNUInstallDirs)

set(ZUND_CLI_MAINTAINER "zund-cli maintainers <maintainers@users.noreply.c-seed-bb05a30f.example>"
    CACHE STRING "Maintainer field of the Debian package")

# Where zund-cli goes. It starts the zund in the directory of its own real
# file, so this is also where the product's zund must be installed: the bin
# directory, or a directory of the product's own such as lib/<product> with a
# link in the bin directory.
set(ZUND_CLI_INSTALL_DIR "${CMAKE_INSTALL_BINDIR}" CACHE STRING
    "Directory, relative to the prefix, that zund-cli is installed in (zund goes beside it)")
option(ZUND_CLI_BIN_LINK "Also install a relative symbolic link to zund-cli in the bin directory" OFF)
# The package that ships zund, and how this one relates to it.
set(ZUND_CLI_ZUND_PACKAGE "" CACHE STRING
    "Debian package that ships zund, e.g. zund or \"zund (>= 2.0)\"; empty for no relation")
set(ZUND_CLI_ZUND_RELATION "Depends" CACHE STRING "Field naming ZUND_CLI_ZUND_PACKAGE: Depends or Recommends")
set_property(CACHE ZUND_CLI_ZUND_RELATION PROPERTY STRINGS Depends Recommends)

if(IS_ABSOLUTE "${ZUND_CLI_INSTALL_DIR}")
  message(FATAL_ERROR "ZUND_CLI_INSTALL_DIR must be relative to the prefix, not ${ZUND_CLI_INSTALL_DIR}")
endif()
if(NOT ZUND_CLI_ZUND_RELATION MATCHES "^(Depends|Recommends)$")
  message(FATAL_ERROR "ZUND_CLI_ZUND_RELATION is Depends or Recommends, not ${ZUND_CLI_ZUND_RELATION}")
endif()
cmake_path(NORMAL_PATH ZUND_CLI_INSTALL_DIR OUTPUT_VARIABLE install_dir)
cmake_path(NORMAL_PATH CMAKE_INSTALL_BINDIR OUTPUT_VARIABLE bin_dir)
if(ZUND_CLI_BIN_LINK)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
    message(FATAL_ERROR "ZUND_CLI_BIN_LINK needs CMAKE_INSTALL_BINDIR relative to the prefix")
  endif()
  if(install_dir STREQUAL bin_dir)
    message(FATAL_ERROR "ZUND_CLI_BIN_LINK: zund-cli is already installed in ${CMAKE_INSTALL_BINDIR}; "
                        "set ZUND_CLI_INSTALL_DIR to another directory")
  endif()
endif()

install(TARGETS zund-cli RUNTIME DESTINATION ${ZUND_CLI_INSTALL_DIR})
# A stripped install (--strip, and the package) also loses the .comment
# section, the compilers' and libraries' version strings, as Debian's own
# packages do: nothing at run time reads it.
if(NOT CMAKE_OBJCOPY)
  message(FATAL_ERROR "objcopy (binutils) is needed to strip the installed binary")
endif()
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ZUND_CLI_INSTALL_DIR}/zund-cli\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()")

# The link is made in the build tree and installed as it is: install() copies
# a symbolic link as a link. Relative, it points into the same tree wherever
# that is staged or unpacked (DESTDIR, the package, dpkg-deb -x).
if(ZUND_CLI_BIN_LINK)
  file(RELATIVE_PATH link_target "/${bin_dir}" "/${install_dir}/zund-cli")
  set(link ${CMAKE_BINARY_DIR}/bin-link/zund-cli)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/bin-link)
  file(REMOVE ${link})
  file(CREATE_LINK ${link_target} ${link} SYMBOLIC)
  install(FILES ${link} DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The manual page carries the version of project(), the one source of it.
configure_file(man/zund-cli.1.in ${CMAKE_BINARY_DIR}/zund-cli.1 @ONLY)

# Debian ships manual pages and changelogs compressed. gzip -n leaves the file
# name and time out of the header, so the same text always gives the same bytes.
find_program(ZUND_CLI_GZIP gzip REQUIRED)
function(zund_cli_compressed source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output}.tmp
    COMMAND ${ZUND_CLI_GZIP} -9 -n -f ${output}.tmp
    COMMAND ${CMAKE_COMMAND} -E rename ${output}.tmp.gz ${output}
    DEPENDS ${source}
    VERBATIM)
endfunction()
zund_cli_compressed(${CMAKE_BINARY_DIR}/zund-cli.1 ${CMAKE_BINARY_DIR}/zund-cli.1.gz)
zund_cli_compressed(${CMAKE_SOURCE_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_target(zund_cli_compressed_docs ALL
  DEPENDS ${CMAKE_BINARY_DIR}/zund-cli.1.gz ${CMAKE_BINARY_DIR}/changelog.gz)

install(FILES ${CMAKE_BINARY_DIR}/zund-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Files only a Debian package carries: a plain `cmake --install` leaves them
# out, the package asks for this component by name (CPACK_INSTALL_CMAKE_PROJECTS).
install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${PROJECT_NAME}
  COMPONENT debian EXCLUDE_FROM_ALL)
if(ZUND_CLI_STATIC_BINARY)
  # The package's prefix is /usr; lintian names files without the leading /.
  set(ZUND_CLI_PACKAGED_LAUNCHER usr/${install_dir}/zund-cli)
  configure_file(packaging/lintian-overrides.in ${CMAKE_BINARY_DIR}/lintian-overrides @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
    RENAME ${PROJECT_NAME}
    COMPONENT debian EXCLUDE_FROM_ALL)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_CONTACT "${ZUND_CLI_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "launcher that starts the zund program lying beside it")
set(CPACK_PACKAGE_DESCRIPTION [[
zund-cli finds the program zund in the directory of its own executable file,
links resolved, and replaces its own process with it, handing over every
argument unchanged. It has no options of its own; a failed launch is reported
in one line on standard error.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/"
  "${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# A static binary needs nothing at run time; a dynamic one gets the libraries
# it links to from dpkg-shlibdeps, with the versions they require, and CPack
# adds those to the Depends set here.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "")
if(ZUND_CLI_STATIC_BINARY)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
# CPack asks dpkg for the architecture, which is the build machine's; a cross
# build's package is for its target. dpkg-shlibdeps looks only among the
# build machine's installed libraries, so a dynamic cross build is refused
# when it is packaged (cmake/cpack_project_config.cmake), not when it is built.
if(CMAKE_CROSSCOMPILING AND NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  set(debian_architectures x86_64=amd64 aarch64=arm64 riscv64=riscv64 i686=i386 ppc64le=ppc64el s390x=s390x)
  list(FILTER debian_architectures INCLUDE REGEX "^${CMAKE_SYSTEM_PROCESSOR}=")
  if(NOT debian_architectures)
    message(FATAL_ERROR "No Debian architecture known for the processor ${CMAKE_SYSTEM_PROCESSOR}: "
                        "set CPACK_DEBIAN_PACKAGE_ARCHITECTURE")
  endif()
  string(REGEX REPLACE "^.*=" "" CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${debian_architectures}")
endif()
set(CPACK_ZUND_CLI_DYNAMIC_CROSS_BUILD OFF)
if(CMAKE_CROSSCOMPILING AND NOT ZUND_CLI_STATIC_BINARY)
  set(CPACK_ZUND_CLI_DYNAMIC_CROSS_BUILD ON)
endif()
# Depends when zund-cli is of no use without zund; Recommends when the
# product may be installed without it (apt installs recommended packages by
# default, but they can be left out or removed).
if(NOT ZUND_CLI_ZUND_PACKAGE STREQUAL "")
  string(TOUPPER "${ZUND_CLI_ZUND_RELATION}" relation)
  set(CPACK_DEBIAN_PACKAGE_${relation} "${ZUND_CLI_ZUND_PACKAGE}")
endif()

# Without SOURCE_DATE_EPOCH from the caller, the package is dated by the
# newest changelog entry, as Debian's own package builds do, so that building
# the same sources twice gives the same bytes.
find_program(ZUND_CLI_DPKG_PARSECHANGELOG dpkg-parsechangelog)
if(ZUND_CLI_DPKG_PARSECHANGELOG)
  execute_process(
    COMMAND ${ZUND_CLI_DPKG_PARSECHANGELOG} -l ${CMAKE_SOURCE_DIR}/packaging/changelog -S Timestamp
    OUTPUT_VARIABLE CPACK_ZUND_CLI_SOURCE_DATE_EPOCH
    OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
endif()
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/cpack_project_config.cmake)

include(CPack)
