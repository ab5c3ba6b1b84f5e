# Reads the newest entry of a Debian changelog with CMake alone, so that the
# package's version and date come from the build's own files and not from
# dpkg-parsechangelog (dpkg-dev), which a machine that only builds lacks.
#
#   zund_cli_read_changelog(<file> <package> <version-variable> <time-variable>)
#
# sets <version-variable> to the version of the first entry and
# <time-variable> to the time of its trailer line in seconds since the epoch,
# the Timestamp dpkg-parsechangelog prints. The entry must be for <package>.

# Days from 1970-01-01 to the given day of the proleptic Gregorian calendar:
# the year is counted from March, so that the leap day ends it.
function(zund_cli_days_since_epoch year month day out)
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 9")
  else()
    math(EXPR month "${month} - 3")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR year_of_era "${year} - ${era} * 400")
  math(EXPR day_of_year "(153 * ${month} + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
  set(${out} ${days} PARENT_SCOPE)
endfunction()

function(zund_cli_read_changelog file package version_out time_out)
  file(READ "${file}" text)
  # The first line: "<package> (<version>) <distributions>; <options>".
  if(NOT text MATCHES "^([a-z0-9][a-z0-9.+-]*) \\(([^() \t\n]+)\\) ")
    message(FATAL_ERROR "${file}: the first line is no changelog entry header")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL package)
    message(FATAL_ERROR "${file}: the newest entry is for ${CMAKE_MATCH_1}, not ${package}")
  endif()
  set(version ${CMAKE_MATCH_2})
  # Its trailer, the first line that starts with " -- ": the maintainer, two
  # spaces and an RFC 5322 date such as "Sun, 20 Dec 2026 00:00:00 +0000".
  if(NOT text MATCHES "\n -- [^\n]*>  ([^\n]*)")
    message(FATAL_ERROR "${file}: the newest entry has no trailer line")
  endif()
  set(date "${CMAKE_MATCH_1}")
  # The day of the week says nothing the date does not (and CMake's regular
  # expressions hold only nine groups).
  string(REGEX REPLACE "^[A-Z][a-z][a-z], " "" day_month_year "${date}")
  set(pattern "^([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  string(APPEND pattern "([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([+-])([0-9][0-9])([0-9][0-9]) *$")
  if(NOT day_month_year MATCHES "${pattern}")
    message(FATAL_ERROR "${file}: '${date}' is not a changelog date like 'Sun, 20 Dec 2026 00:00:00 +0000'")
  endif()
  # Each string(REGEX) below sets CMAKE_MATCH_<n> anew: take the fields first.
  # Leading zeros are stripped, since math(EXPR) has no use for them.
  set(fields day month_name year hour minute second sign zone_hours zone_minutes)
  set(index 0)
  foreach(name IN LISTS fields)
    math(EXPR index "${index} + 1")
    set(${name} "${CMAKE_MATCH_${index}}")
  endforeach()
  foreach(name day year hour minute second zone_hours zone_minutes)
    string(REGEX REPLACE "^0+([0-9])" "\\1" ${name} "${${name}}")
  endforeach()
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND months "${month_name}" month)
  if(month EQUAL -1)
    message(FATAL_ERROR "${file}: '${month_name}' in '${date}' is no month")
  endif()
  math(EXPR month "${month} + 1")
  zund_cli_days_since_epoch(${year} ${month} ${day} days)
  math(EXPR time "${days} * 86400 + ${hour} * 3600 + ${minute} * 60 + ${second}")
  # The time zone says how far the local time is ahead of UTC.
  math(EXPR time "${time} - (${sign}1) * (${zone_hours} * 3600 + ${zone_minutes} * 60)")
  set(${version_out} ${version} PARENT_SCOPE)
  set(${time_out} ${time} PARENT_SCOPE)
endfunction()
