# The table of architectures (architectures.tsv at the top of the tree), for
# CMake: the toolchain file, the choice of the platform and the tests read it.
#
#   zund_cli_architecture(<prefix> <column> <value>)
#
# finds the first row whose <column> is <value>; for the processor_names
# column, the first row whose regular expression matches <value> whole. It
# sets <prefix>_FOUND, and <prefix>_<column> for each column of the row, a
# field left empty ("-") as "".
#
#   zund_cli_architecture_column(<variable> <column>)
#
# sets <variable> to the list of that column's fields, one per row, in the
# table's order, the empty ones left out.
set(ZUND_CLI_ARCHITECTURE_TABLE ${CMAKE_CURRENT_LIST_DIR}/../architectures.tsv)

function(zund_cli_architecture_rows rows_out columns_out)
  file(STRINGS ${ZUND_CLI_ARCHITECTURE_TABLE} lines REGEX "^[^#]")
  list(POP_FRONT lines header)
  string(REPLACE "\t" ";" columns "${header}")
  set(${rows_out} "${lines}" PARENT_SCOPE)
  set(${columns_out} "${columns}" PARENT_SCOPE)
endfunction()

function(zund_cli_architecture prefix wanted_column value)
  zund_cli_architecture_rows(rows columns)
  list(FIND columns ${wanted_column} wanted)
  if(wanted EQUAL -1)
    message(FATAL_ERROR "architectures.tsv has no column ${wanted_column}")
  endif()
  list(LENGTH columns width)
  set(${prefix}_FOUND FALSE PARENT_SCOPE)
  foreach(row IN LISTS rows)
    string(REPLACE "\t" ";" fields "${row}")
    list(LENGTH fields length)
    if(NOT length EQUAL width)
      message(FATAL_ERROR "architectures.tsv: ${length} fields where the header names ${width}: ${row}")
    endif()
    list(GET fields ${wanted} field)
    if(wanted_column STREQUAL "processor_names")
      if(NOT value MATCHES "^(${field})$")
        continue()
      endif()
    elseif(NOT field STREQUAL value)
      continue()
    endif()
    foreach(column field IN ZIP_LISTS columns fields)
      if(field STREQUAL "-")
        set(field "")
      endif()
      set(${prefix}_${column} "${field}" PARENT_SCOPE)
    endforeach()
    set(${prefix}_FOUND TRUE PARENT_SCOPE)
    return()
  endforeach()
endfunction()

function(zund_cli_architecture_column variable wanted_column)
  zund_cli_architecture_rows(rows columns)
  list(FIND columns ${wanted_column} wanted)
  if(wanted EQUAL -1)
    message(FATAL_ERROR "architectures.tsv has no column ${wanted_column}")
  endif()
  set(values "")
  foreach(row IN LISTS rows)
    string(REPLACE "\t" ";" fields "${row}")
    list(GET fields ${wanted} field)
    if(NOT field STREQUAL "-")
      list(APPEND values "${field}")
    endif()
  endforeach()
  set(${variable} "${values}" PARENT_SCOPE)
endfunction()
