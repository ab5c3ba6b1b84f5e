# Frame pointers in leaf functions too; no branch-protection marks, whose
# property note would be one more segment for the exec to read. No
# instruction moved into a function's prologue by the late scheduler: a
# debugger without unwind tables finds each frame by reading the prologue,
# and stops reading at the first instruction it does not expect. Constants
# aligned as the ABI asks and no further: GCC aligns arrays of 32 bytes and
# more to 32 for vector loads that code run once a launch does not gain from.
target_compile_options(zund_cli_bare_options INTERFACE -mno-omit-leaf-frame-pointer -fcf-protection=none
                                                      -fno-schedule-insns2 -malign-data=abi)
