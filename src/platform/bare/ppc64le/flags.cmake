# No frame pointer: the ABI has every frame begin with the address of the one
# before (the back chain), which a debugger walks by. No traceback table after
# each function, which Linux debuggers do not read, and functions and branch
# targets not padded to the processor's fetch blocks, which a launch runs
# through once.
target_compile_options(zund_cli_bare_options INTERFACE -fomit-frame-pointer -mtraceback=no -fno-align-functions
                                                      -fno-align-loops -fno-align-labels -fno-align-jumps)
# The TOC goes with the constants, read-only (the script says why); the
# release binary is linked again when the script changes.
set(zund_cli_toc_script ${CMAKE_CURRENT_LIST_DIR}/read_only_toc.ld)
target_link_options(zund_cli_bare_link_options INTERFACE LINKER:-T,${zund_cli_toc_script})
set_property(TARGET zund_cli_bare_link_options APPEND PROPERTY INTERFACE_LINK_DEPENDS ${zund_cli_toc_script})
