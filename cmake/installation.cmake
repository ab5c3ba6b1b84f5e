# Where zund-cli and its manual page are installed. A product that embeds
# zund-cli gets these rules in its own install and package; zund-cli's own
# Debian package adds its files to them in packaging.cmake.
include(GNUInstallDirs)

# Where zund-cli goes. It starts the zund in the directory of its own real
# file, so this is also where the product's zund must be installed: the bin
# directory, or a directory of the product's own such as lib/<product> with a
# link in the bin directory. A product that embeds zund-cli sets these before
# add_subdirectory() or FetchContent_MakeAvailable(), and installs its zund to
# ${ZUND_CLI_INSTALL_DIR}.
set(ZUND_CLI_INSTALL_DIR "${CMAKE_INSTALL_BINDIR}" CACHE STRING
    "Directory, relative to the prefix, that zund-cli is installed in (zund goes beside it)")
option(ZUND_CLI_BIN_LINK "Also install a relative symbolic link to zund-cli in the bin directory" OFF)

if(IS_ABSOLUTE "${ZUND_CLI_INSTALL_DIR}")
  message(FATAL_ERROR "ZUND_CLI_INSTALL_DIR must be relative to the prefix, not ${ZUND_CLI_INSTALL_DIR}")
endif()
cmake_path(NORMAL_PATH ZUND_CLI_INSTALL_DIR OUTPUT_VARIABLE zund_cli_install_dir)
cmake_path(NORMAL_PATH CMAKE_INSTALL_BINDIR OUTPUT_VARIABLE zund_cli_bin_dir)
if(ZUND_CLI_BIN_LINK)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
    message(FATAL_ERROR "ZUND_CLI_BIN_LINK needs CMAKE_INSTALL_BINDIR relative to the prefix")
  endif()
  if(zund_cli_install_dir STREQUAL zund_cli_bin_dir)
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
  file(RELATIVE_PATH zund_cli_link_target "/${zund_cli_bin_dir}" "/${zund_cli_install_dir}/zund-cli")
  set(zund_cli_link ${PROJECT_BINARY_DIR}/bin-link/zund-cli)
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/bin-link)
  file(REMOVE ${zund_cli_link})
  file(CREATE_LINK ${zund_cli_link_target} ${zund_cli_link} SYMBOLIC)
  install(FILES ${zund_cli_link} DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The manual page carries the version of project(), the one source of it.
configure_file(${PROJECT_SOURCE_DIR}/man/zund-cli.1.in ${PROJECT_BINARY_DIR}/zund-cli.1 @ONLY)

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
zund_cli_compressed(${PROJECT_BINARY_DIR}/zund-cli.1 ${PROJECT_BINARY_DIR}/zund-cli.1.gz)
add_custom_target(zund_cli_manual_page ALL DEPENDS ${PROJECT_BINARY_DIR}/zund-cli.1.gz)

install(FILES ${PROJECT_BINARY_DIR}/zund-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
