# Cross build for 64-bit little-endian POWER Linux (Debian ppc64el) with
# Debian's g++-powerpc64le-linux-gnu, its programs run through qemu-ppc64le
# (qemu-user).
set(ZUND_CLI_CROSS_TRIPLE powerpc64le-linux-gnu)
set(ZUND_CLI_CROSS_PROCESSOR ppc64le)
set(ZUND_CLI_CROSS_QEMU ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
