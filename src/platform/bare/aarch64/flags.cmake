# Frame pointers in leaf functions too; no branch-protection marks, whose
# property note would be one more segment for the exec to read. No
# instruction moved into a function's prologue by the late scheduler: a
# debugger without unwind tables finds each frame by reading the prologue,
# and stops reading at the first instruction it does not expect.
target_compile_options(zund_cli_bare_options INTERFACE -mno-omit-leaf-frame-pointer -mbranch-protection=none
                                                      -fno-schedule-insns2)
