# zund-cli's own packages, a .deb and an RPM, built by CPack from the
# installation (installation.cmake) and the files only a package carries. A
# product that embeds zund-cli packages it in its own package instead
# (ZUND_CLI_PACKAGE).
include(${CMAKE_CURRENT_LIST_DIR}/debian_changelog.cmake)

set(ZUND_CLI_MAINTAINER "zund-cli maintainers <maintainers@users.noreply.c-seed-bb05a30f.example>"
    CACHE STRING "Maintainer field of the Debian package")

# The package that ships zund, and how this one relates to it.
set(ZUND_CLI_ZUND_PACKAGE "" CACHE STRING
    "Debian package that ships zund, e.g. zund or \"zund (>= 2.0)\"; empty for no relation")
set(ZUND_CLI_ZUND_RELATION "Depends" CACHE STRING "Field naming ZUND_CLI_ZUND_PACKAGE: Depends or Recommends")
set_property(CACHE ZUND_CLI_ZUND_RELATION PROPERTY STRINGS Depends Recommends)

if(NOT ZUND_CLI_ZUND_RELATION MATCHES "^(Depends|Recommends)$")
  message(FATAL_ERROR "ZUND_CLI_ZUND_RELATION is Depends or Recommends, not ${ZUND_CLI_ZUND_RELATION}")
endif()

# The package's version and date are those of the newest changelog entry,
# read here by CMake itself; the entry must be for the version of project(),
# or a release would ship with the notes of another.
set(zund_cli_changelog ${PROJECT_SOURCE_DIR}/packaging/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${zund_cli_changelog})
zund_cli_read_changelog(${zund_cli_changelog} ${PROJECT_NAME} zund_cli_changelog_version zund_cli_changelog_time)
if(NOT zund_cli_changelog_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "The newest entry of packaging/changelog is for ${zund_cli_changelog_version}, "
                      "but project() says ${PROJECT_VERSION}: add an entry for ${PROJECT_VERSION} at its top")
endif()

zund_cli_compressed(${zund_cli_changelog} ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_target(zund_cli_package_docs ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)

# Files only a Debian package carries: a plain `cmake --install` leaves them
# out, the package asks for this component by name (CPACK_INSTALL_CMAKE_PROJECTS).
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${PROJECT_NAME}
  COMPONENT debian EXCLUDE_FROM_ALL)
# The one lintian tag each linking gives, and why it is a false alarm here.
if(ZUND_CLI_STATIC_BINARY)
  set(zund_cli_linking static)
else()
  set(zund_cli_linking dynamic)
endif()
# The package's prefix is /usr; lintian names files without the leading /.
set(ZUND_CLI_PACKAGED_LAUNCHER usr/${zund_cli_install_dir}/zund-cli)
configure_file(${PROJECT_SOURCE_DIR}/packaging/lintian-overrides-${zund_cli_linking}.in
               ${PROJECT_BINARY_DIR}/lintian-overrides @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
  RENAME ${PROJECT_NAME}
  COMPONENT debian EXCLUDE_FROM_ALL)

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
  "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/"
  "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian;/")

# An RPM carries the same launcher and manual page; its licence goes where rpm
# keeps licences (marked %license), and the changelog sits with the
# documentation as in the .deb. Debian's copyright file and the lintian
# override are the .deb's alone: cpack_project_config.cmake picks the
# components per generator.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/licenses/${PROJECT_NAME}
  COMPONENT rpm EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${PROJECT_NAME}
  COMPONENT rpm EXCLUDE_FROM_ALL)
set(CPACK_ZUND_CLI_RPM_INSTALL_PROJECTS
  "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/"
  "${PROJECT_BINARY_DIR};${PROJECT_NAME};rpm;/")

# rpmlint's filters for this build's linking, in the build directory:
# rpmlint reads one rpmlintrc, and counts a filter that matches nothing as an
# error of its own.
set(zund_cli_rpmlintrc_parts ${PROJECT_SOURCE_DIR}/packaging/rpmlintrc)
if(ZUND_CLI_STATIC_BINARY)
  list(APPEND zund_cli_rpmlintrc_parts ${PROJECT_SOURCE_DIR}/packaging/rpmlintrc-static)
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${zund_cli_rpmlintrc_parts})
set(zund_cli_rpmlintrc "")
foreach(part IN LISTS zund_cli_rpmlintrc_parts)
  file(READ ${part} filters)
  string(APPEND zund_cli_rpmlintrc "${filters}")
endforeach()
file(WRITE ${PROJECT_BINARY_DIR}/rpmlintrc "${zund_cli_rpmlintrc}")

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
# Both labels come from what the compiler builds for, so that a cross
# build's package is for its target (CPack's own defaults name the build
# machine). A label that cannot be known stops cpack for that kind of package
# (cpack_project_config.cmake), never the configure: most builds make no
# package. One given by the caller stands.
include(${CMAKE_CURRENT_LIST_DIR}/package_architecture.cmake)
zund_cli_package_architectures(zund_cli_deb_architecture zund_cli_rpm_architecture
                               CPACK_ZUND_CLI_ARCHITECTURE_UNKNOWN)
if(NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${zund_cli_deb_architecture})
endif()
if(NOT CPACK_RPM_PACKAGE_ARCHITECTURE)
  set(CPACK_RPM_PACKAGE_ARCHITECTURE ${zund_cli_rpm_architecture})
endif()
# dpkg-shlibdeps looks only among the build machine's installed libraries, so
# a dynamic cross build is refused when it is packaged
# (cmake/cpack_project_config.cmake), not when it is built.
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

set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
# rpm's summaries start with a capital, Debian's do not.
string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 0 1 zund_cli_initial)
string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 1 -1 zund_cli_rest)
string(TOUPPER "${zund_cli_initial}" zund_cli_initial)
set(CPACK_RPM_PACKAGE_SUMMARY "${zund_cli_initial}${zund_cli_rest}")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_PACKAGE_VENDOR "The zund-cli developers")
# Installed only where the files are listed: the manual page is looked for
# under /usr whatever the prefix.
set(CPACK_PACKAGE_RELOCATABLE OFF)
# The packager, the build time from SOURCE_DATE_EPOCH as the .deb's (see
# below), and no /usr/lib/.build-id links: they serve a debug-information
# package, and there is none.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${ZUND_CLI_MAINTAINER}
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
%define _build_id_links none")
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_COMPRESSION_TYPE xz)
set(CPACK_RPM_USER_FILELIST "%license /usr/${CMAKE_INSTALL_DATAROOTDIR}/licenses/${PROJECT_NAME}/LICENSE")
# CPack lists every directory above the files as the package's own; these
# belong to the system (the filesystem package), and an RPM that owned them
# would take them away with it.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
  /usr/${CMAKE_INSTALL_MANDIR} /usr/${CMAKE_INSTALL_MANDIR}/man1 /usr/${CMAKE_INSTALL_DATAROOTDIR}/licenses)

set(CPACK_PACKAGE_VERSION ${zund_cli_changelog_version})
# Without SOURCE_DATE_EPOCH from the caller, the package is dated by the
# newest changelog entry, as Debian's own package builds do, so that building
# the same sources twice gives the same bytes. cpack reads the time from its
# configuration in cpack_project_config.cmake, before it builds the package.
set(CPACK_ZUND_CLI_SOURCE_DATE_EPOCH ${zund_cli_changelog_time})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_project_config.cmake)

include(CPack)
