# Frame pointers in leaf functions too; no branch-protection marks, whose
# property note would be one more segment for the exec to read.
target_compile_options(zund_cli_bare_options INTERFACE -mno-omit-leaf-frame-pointer -fcf-protection=none)
