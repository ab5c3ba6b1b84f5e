# Cross build for IBM Z Linux (Debian s390x) with Debian's g++-s390x-linux-gnu,
# its programs run through qemu-s390x (qemu-user).
set(ZUND_CLI_CROSS_TRIPLE s390x-linux-gnu)
set(ZUND_CLI_CROSS_PROCESSOR s390x)
set(ZUND_CLI_CROSS_QEMU s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
