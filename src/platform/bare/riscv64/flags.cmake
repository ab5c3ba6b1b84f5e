# The compiler keeps frame pointers in leaf functions with
# -fno-omit-frame-pointer alone, and has no option for it. No small-data
# section, which the linker names .sdata even when it holds only constants,
# and no attribute section, which records the instruction set for tools and
# would be one more program header: the program headers are the same three
# everywhere.
target_compile_options(zund_cli_bare_options INTERFACE -msmall-data-limit=0 -mno-riscv-attribute -Wa,-mno-arch-attr)
