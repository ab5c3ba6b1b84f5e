# Code built without the ABI's calling conventions (-mno-abicalls) would reach
# every symbol without a GOT, but could not be linked with the C library that
# the unit tests and the errno-text generator run over, whose functions
# expect to be called with their address in $25. -mno-shared with -mplt keeps
# the conventions and still reaches the program's own symbols by their
# addresses (a shared library's through the PLT): the release binary has no
# GOT, so no writable segment. -msym32 makes an address two instructions
# instead of six; every program of the build is then linked below 2 GiB,
# where each address is a sign-extended 32-bit one. No frame pointer: the ABI
# has no frame chain, and gdb finds each frame by reading the function's
# prologue, which the late scheduler then leaves in one piece; the register
# would cost four instructions in every function.
target_compile_options(zund_cli_bare_options INTERFACE -mno-shared -mplt -msym32 -fomit-frame-pointer
                                                      -fno-schedule-insns2)
target_link_options(zund_cli_bare_options INTERFACE LINKER:-Ttext-segment=0x10000000)
