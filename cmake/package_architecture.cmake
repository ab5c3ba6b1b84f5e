# The architecture labels of the packages, from what the compiler builds for:
# its GNU triplet (-dumpmachine), which dpkg-architecture (dpkg-dev) turns into
# the Debian architecture, and that architecture's rpm name in
# architectures.tsv.
#
#   zund_cli_package_architectures(<deb-variable> <rpm-variable> <why-variable>)
#
# sets <deb-variable> and <rpm-variable> to the labels, or to "" when they
# cannot be known; <why-variable> then says why. Configuring never stops here:
# only making a package needs the labels (cpack_project_config.cmake).
#
# A native build without dpkg-architecture gets "" with no reason: cpack's
# own defaults (dpkg --print-architecture, uname -m) describe this machine,
# which is then also the target.
include(${CMAKE_CURRENT_LIST_DIR}/architectures.cmake)

function(zund_cli_package_architectures deb_out rpm_out why_out)
  set(${deb_out} "" PARENT_SCOPE)
  set(${rpm_out} "" PARENT_SCOPE)
  set(${why_out} "" PARENT_SCOPE)

  set(target_option "")
  if(CMAKE_CXX_COMPILER_TARGET)
    set(target_option --target=${CMAKE_CXX_COMPILER_TARGET})
  endif()
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${target_option} -dumpmachine
                  OUTPUT_VARIABLE triplet OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR triplet STREQUAL "")
    set(${why_out} "${CMAKE_CXX_COMPILER} -dumpmachine names no target" PARENT_SCOPE)
    return()
  endif()

  find_program(ZUND_CLI_DPKG_ARCHITECTURE dpkg-architecture)
  mark_as_advanced(ZUND_CLI_DPKG_ARCHITECTURE)
  if(NOT ZUND_CLI_DPKG_ARCHITECTURE)
    if(CMAKE_CROSSCOMPILING)
      set(${why_out} "dpkg-architecture (dpkg-dev) is needed to name the architecture of ${triplet}" PARENT_SCOPE)
    endif()
    return()
  endif()
  # -t takes the triplet as the host system; it warns on standard error when
  # the vendor part differs from Debian's own spelling (clang's
  # x86_64-pc-linux-gnu), and still gives the answer.
  execute_process(COMMAND ${ZUND_CLI_DPKG_ARCHITECTURE} -t${triplet} -qDEB_HOST_ARCH
                  OUTPUT_VARIABLE deb OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
  if(status EQUAL 0)
    execute_process(COMMAND ${ZUND_CLI_DPKG_ARCHITECTURE} -t${triplet} -qDEB_HOST_GNU_CPU
                    OUTPUT_VARIABLE cpu OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
  endif()
  if(NOT status EQUAL 0 OR deb STREQUAL "")
    set(${why_out} "dpkg-architecture knows no Debian architecture for the compiler's target ${triplet}" PARENT_SCOPE)
    return()
  endif()

  # rpm's name of an architecture of the table is its row's; another's is
  # its GNU CPU, except where rpm spells one its own way: the POWER names.
  zund_cli_architecture(row debian ${deb})
  if(row_FOUND)
    set(rpm ${row_rpm})
  elseif(cpu MATCHES "^powerpc(.*)$")
    set(rpm ppc${CMAKE_MATCH_1})
  elseif(cpu STREQUAL "arm")
    # 32-bit Arm is named by the instruction set and floating-point ABI of
    # the port, which only its row knows.
    set(rpm "")
  else()
    set(rpm ${cpu})
  endif()
  set(${deb_out} ${deb} PARENT_SCOPE)
  set(${rpm_out} ${rpm} PARENT_SCOPE)
  if(rpm STREQUAL "")
    set(${why_out} "no rpm architecture is known for the Debian architecture ${deb}" PARENT_SCOPE)
  endif()
endfunction()
