# The Arm instruction set for armhf too, whose compiler defaults to Thumb:
# Thumb code keeps its frame pointer in r7, the register that carries the
# system-call number.
target_compile_options(zund_cli_bare_options INTERFACE -marm)
