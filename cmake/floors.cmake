# Each floor of the source tree is a library with an include root of its own,
# made of symbolic links in the build tree: a floor's root holds only its own
# headers, and a library sees only the roots of the floors it links. An
# #include of a higher floor's header then fails to compile.
#
#   zund_cli_include_root(TARGET SCOPE NAME=PATH...)
#
# gives TARGET (with SCOPE: PUBLIC, PRIVATE or INTERFACE) a root in which each
# NAME (such as runtime, or platform/system.hpp) is a link to PATH. Source
# locations and debug information name the file in the source tree, as if
# reached without the root.
# What only a failure or a rare case runs, in the release binary: compiled
# for size, since the file's bytes are the memory a launch maps and the cache
# it fills, and such a case is rare enough that its speed does not matter;
# and without frame pointers, some hundred bytes in all (on x86-64 they are
# what keeps the file within two pages). A walk of the stack by frame
# pointers alone, a debugger's without debug information or a profiler's,
# stops in these frames; a build with debug information (-g) carries frame
# tables that a debugger reads instead. The launch itself, from the entry to
# the exec of zund, keeps them. The source files of the calling directory.
function(zund_cli_rare_path_sources)
  if(ZUND_CLI_PLATFORM STREQUAL "bare")
    set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTIES COMPILE_OPTIONS "-Os;-fomit-frame-pointer")
  endif()
endfunction()

# What every launch runs, in the release binary: each function's rare blocks
# (a repair, a growth, a report) go to a part of their own among the rare
# code, so that the blocks a launch runs lie one after the other, on as few
# cache lines as their bytes fill. Loops that run a few times are not
# vectorised: the checks and set-up would cost more than they save, and their
# constants would be more data to read. The source files of the calling
# directory.
function(zund_cli_launch_path_sources)
  if(ZUND_CLI_PLATFORM STREQUAL "bare")
    set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTIES COMPILE_OPTIONS
                                "-freorder-blocks-and-partition;-fno-tree-vectorize")
  endif()
endfunction()

function(zund_cli_include_root target scope)
  set(root ${PROJECT_BINARY_DIR}/include-roots/${target})
  foreach(entry IN LISTS ARGN)
    string(FIND "${entry}" "=" split)
    string(SUBSTRING "${entry}" 0 ${split} name)
    math(EXPR split "${split} + 1")
    string(SUBSTRING "${entry}" ${split} -1 path)
    get_filename_component(parent ${root}/${name} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${path} ${root}/${name} SYMBOLIC)
    file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${path})
    target_compile_options(${target} ${scope} "-ffile-prefix-map=${root}/${name}=${shown}")
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()
