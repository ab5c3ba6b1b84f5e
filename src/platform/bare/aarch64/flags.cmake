# Frame pointers in leaf functions too; no branch-protection marks, whose
# property note would be one more segment for the exec to read. No
# instruction moved into a function's prologue by the late scheduler: a
# debugger without unwind tables finds each frame by reading the prologue,
# and stops reading at the first instruction it does not expect. Nor any
# padding before functions and loops: GCC 14's tuning aligns both to 32 bytes
# (GCC 12's to 16 and 8), some 400 bytes more of a file the exec maps whole,
# for code that runs once a launch.
target_compile_options(zund_cli_bare_options INTERFACE -mno-omit-leaf-frame-pointer -mbranch-protection=none
                                                      -fno-schedule-insns2 -fno-align-functions -fno-align-loops)
