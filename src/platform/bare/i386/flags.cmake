# Frame pointers in leaf functions too; no branch-protection marks, whose
# property note would be one more segment for the exec to read. No
# instruction moved into a function's prologue by the late scheduler: a
# debugger without unwind tables finds each frame by reading the prologue,
# and stops reading at the first instruction it does not expect. Constants
# aligned as the ABI asks and no further: GCC aligns arrays of 32 bytes and
# more to 32 for vector loads that code run once a launch does not gain from.
target_compile_options(zund_cli_bare_options INTERFACE -mno-omit-leaf-frame-pointer -fcf-protection=none
                                                      -fno-schedule-insns2 -malign-data=abi)
# GCC 14's tight-loop pass aligns each short loop to 32 bytes whatever
# -fno-align-loops says: over a hundred bytes of padding in all, in a file
# that the exec maps whole. Older compilers have no such pass.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-fdisable-rtl-align_tight_loops ZUND_CLI_HAS_TIGHT_LOOP_PASS)
if(ZUND_CLI_HAS_TIGHT_LOOP_PASS)
  target_compile_options(zund_cli_bare_options INTERFACE -fdisable-rtl-align_tight_loops)
endif()
