# Read by cpack before it builds a package: the time every file in the
# package carries, unless the caller sets SOURCE_DATE_EPOCH itself.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND DEFINED CPACK_ZUND_CLI_SOURCE_DATE_EPOCH)
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_ZUND_CLI_SOURCE_DATE_EPOCH}")
endif()
if(CPACK_ZUND_CLI_DYNAMIC_CROSS_BUILD)
  message(FATAL_ERROR "A dynamically linked cross build cannot be packaged: dpkg-shlibdeps would look for the "
                      "target's libraries among the build machine's. Package a bare or hosted-static build.")
endif()
# A package for an architecture nobody could name would be labelled with the
# build machine's, and install there but not run.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(zund_cli_label CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
elseif(CPACK_GENERATOR STREQUAL "RPM")
  set(zund_cli_label CPACK_RPM_PACKAGE_ARCHITECTURE)
  set(CPACK_INSTALL_CMAKE_PROJECTS ${CPACK_ZUND_CLI_RPM_INSTALL_PROJECTS})
endif()
if(zund_cli_label AND NOT ${zund_cli_label} AND CPACK_ZUND_CLI_ARCHITECTURE_UNKNOWN)
  message(FATAL_ERROR "No ${CPACK_GENERATOR} package: ${CPACK_ZUND_CLI_ARCHITECTURE_UNKNOWN}. "
                      "Name the architecture: configure with -D${zund_cli_label}=<name>.")
endif()
