# Read by cpack before it builds a package: the time every file in the
# package carries, unless the caller sets SOURCE_DATE_EPOCH itself.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND DEFINED CPACK_ZUND_CLI_SOURCE_DATE_EPOCH)
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_ZUND_CLI_SOURCE_DATE_EPOCH}")
endif()
if(CPACK_ZUND_CLI_DYNAMIC_CROSS_BUILD)
  message(FATAL_ERROR "A dynamically linked cross build cannot be packaged: dpkg-shlibdeps would look for the "
                      "target's libraries among the build machine's. Package a bare or hosted-static build.")
endif()
