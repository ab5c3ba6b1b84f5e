# Installation layout and the Debian package built from it by CPack.
include(GNUInstallDirs)

set(ZUND_CLI_MAINTAINER "zund-cli maintainers <maintainers@users.noreply.c-seed-bb05a30f.example>"
    CACHE STRING "Maintainer field of the Debian package")

install(TARGETS zund-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Debian ships manual pages and changelogs compressed. gzip -n leaves the file
# name and time out of the header, so the same text always gives the same bytes.
find_program(ZUND_CLI_GZIP gzip REQUIRED)
function(zund_cli_compressed source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/${source} ${output}.tmp
    COMMAND ${ZUND_CLI_GZIP} -9 -n -f ${output}.tmp
    COMMAND ${CMAKE_COMMAND} -E rename ${output}.tmp.gz ${output}
    DEPENDS ${CMAKE_SOURCE_DIR}/${source}
    VERBATIM)
endfunction()
zund_cli_compressed(man/zund-cli.1 ${CMAKE_BINARY_DIR}/zund-cli.1.gz)
zund_cli_compressed(packaging/changelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_target(zund_cli_compressed_docs ALL
  DEPENDS ${CMAKE_BINARY_DIR}/zund-cli.1.gz ${CMAKE_BINARY_DIR}/changelog.gz)

install(FILES ${CMAKE_BINARY_DIR}/zund-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Files only a Debian package carries: a plain `cmake --install` leaves them
# out, the package asks for this component by name (CPACK_INSTALL_CMAKE_PROJECTS).
install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${PROJECT_NAME}
  COMPONENT debian EXCLUDE_FROM_ALL)
if(ZUND_CLI_STATIC_BINARY)
  install(FILES packaging/lintian-overrides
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
# it links to from dpkg-shlibdeps, with the versions they require.
if(ZUND_CLI_STATIC_BINARY)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "")
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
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
