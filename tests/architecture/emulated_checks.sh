#!/bin/sh
# What the Python test modules cannot check of a cross build under
# qemu-user: they see system calls only through the host's strace, which
# traces qemu, and debug with the host's gdb, which debugs qemu; and they
# build packages with host tools in their own configurations. CTest runs
# each check as a test of the cross build (tests/CMakeLists.txt),
# scripts/cross-check runs them with its unit tests and black-box modules.
#
#   tests/architecture/emulated_checks.sh CHECK
#
#   backtrace      gdb, stopped at the release binary's execve of zund,
#                  walks the frames down to the entry without unwind tables
#   system_calls   its calls, in order, up to the execve of zund, as
#                  qemu-user's own trace (-d strace) shows them: after the C
#                  library's start-up, for a hosted build
#   closed_descriptors
#                  started with 0, 1 and 2 closed, zund gets /dev/null on
#                  each: what a binfmt handler with the O flag would break
#   package_labels the .deb and the RPM are labelled with the target's
#                  architecture, each in its own system's name, and carry
#                  the launcher built for it
#
# The programs run by path, through the binfmt_misc handlers that
# scripts/register-qemu-binfmt registers (the test fixture does); the
# dynamically linked probe finds the target's C library through them too.
# From the environment: ZUND_CLI, ZUND_PROBE, ZUND_STARTUP_BASELINE,
# ZUND_CLI_PLATFORM, ZUND_CLI_EMULATED (qemu-user's name of the processor),
# ZUND_CLI_SOURCE_DIR, ZUND_CLI_BUILD_DIR, ZUND_CLI_CPACK, ZUND_LAUNCH_CALLS (the launch's calls,
# from tests/launch_calls.py), ZUND_EMULATOR (the emulator's command,
# the target's library tree included) and ZUND_TARGET_TRIPLE (the GNU
# triplet of the cross compiler).
#
# Prints what it saw, exits 0 when the check holds, 1 when it does not, and
# 77 (skipped) when a tool it needs is missing, except in CI, where that is
# a failure.
set -eu

check=${1-}
launcher=$ZUND_CLI
probe=$ZUND_PROBE

fail() {
  echo "FAIL $check: $*" >&2
  exit 1
}

need() {
  for tool in "$@"; do
    command -v "$tool" > /dev/null 2>&1 && continue
    echo "$check: $tool is missing (scripts/install-deps installs it)" >&2
    [ "${CI-}" = "true" ] && exit 1
    exit 77
  done
}

work=$(mktemp -d "${TMPDIR:-/tmp}/zund-cli-$check.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The launcher beside the probe as zund.
sandbox() {
  mkdir -p "$work/pair"
  cp "$launcher" "$work/pair/zund-cli"
  cp "$probe" "$work/pair/zund"
}

# run PROGRAM ARGS...: status in $status, standard error in $work/stderr.
run() {
  rm -f "$work"/pair/record.*
  status=0
  "$@" 2> "$work/stderr" || status=$?
}

# The names of the calls in a qemu -d strace log, in one line, up to the
# first execve: each call's line is "PID name(arguments) = result", except
# an execve that succeeds, whose line ends without one.
traced_calls() {
  sed -n 's/^[0-9][0-9]* \([a-z_0-9]*\)(.*/\1/p' "$1" | awk '{ print } /^execve$/ { exit }' | tr '\n' ' ' |
    sed 's/ $//'
}

# The target's ELF machine as readelf names it, and its labels: Debian's
# architecture and rpm's, from its row of architectures.tsv, which writes them
# as the packaging systems name them, not derived the way the build derives
# the Debian one.
target() {
  row=$("$ZUND_CLI_SOURCE_DIR/scripts/architectures" gnu_type="$ZUND_TARGET_TRIPLE" elf_machine debian rpm) ||
    fail "architectures.tsv has no row for the target $ZUND_TARGET_TRIPLE"
  tab=$(printf '\t')
  IFS=$tab read -r machine_name deb_architecture rpm_architecture << EOF
$row
EOF
}
case "$check" in
  backtrace)
    need gdb-multiarch readelf
    sandbox
    # qemu-user's gdb server, on a port of this run's own.
    port=$((20000 + $$ % 20000))
    $ZUND_EMULATOR -g "$port" "$work/pair/zund-cli" arg > /dev/null 2>&1 &
    emulator=$!
    timeout 60 gdb-multiarch -q -batch -ex "set backtrace past-main on" -ex "file $work/pair/zund-cli" \
      -ex "target remote :$port" \
      -ex "break zund::platform::(anonymous namespace)::execve" -ex continue -ex "bt 20" -ex kill \
      > "$work/gdb" 2>&1 || true
    wait "$emulator" || true
    frames=$(sed -n 's/^#[0-9]* .* in \([^ (]*\).*/\1/p; s/^#0  \([^ (]*\) (.*/\1/p' "$work/gdb" | tr '\n' ' ')
    echo "frames: $frames"
    # The entry is the function at the ELF header's entry address, whose
    # name the ABI gives: _start on most, __start on MIPS.
    address=$(readelf -h "$launcher" | sed -n 's/^ *Entry point address: *0x0*//p')
    entry=$(readelf -sW "$launcher" |
      awk -v address="$address" '$4 == "FUNC" { value = $2; sub(/^0+/, "", value); if (value == address) { print $8; exit } }')
    [ -n "$entry" ] || fail "no function at the entry address 0x$address"
    expected="zund::platform::execute zund::run_launcher main zund_start_process $entry "
    case "$frames" in
      *" $expected") ;;
      *) fail "the backtrace does not reach $entry through the launch: $(grep -v '^#' "$work/gdb" | tr '\n' '|')" ;;
    esac
    echo "PASS $check"
    ;;

  system_calls)
    sandbox
    run $ZUND_EMULATOR -d strace -D "$work/trace" "$work/pair/zund-cli" "" "two words" -
    [ "$status" -eq 0 ] || fail "status $status; stderr: $(cat "$work/stderr")"
    calls=$(traced_calls "$work/trace")
    startup=""
    if [ "$ZUND_CLI_PLATFORM" != bare ]; then
      # What the C library does before main, from a program that does
      # nothing, linked as the launcher is: its calls before exit_group.
      $ZUND_EMULATOR -d strace -D "$work/baseline" "$ZUND_STARTUP_BASELINE"
      startup=$(traced_calls "$work/baseline" | sed 's/ *exit_group$//')
      echo "C library start-up: $startup"
      case "$calls" in
        "$startup "*) calls=${calls#"$startup "} ;;
        *) fail "the trace does not begin with the start-up calls: $calls" ;;
      esac
    fi
    echo "calls: $calls"
    expected=$ZUND_LAUNCH_CALLS
    [ "$calls" = "$expected" ] || fail "$calls, not $expected"
    grep -q "^[0-9]* execve(\"$work/pair/zund\"," "$work/trace" || fail "the execve is not that of zund"
    echo "PASS $check"
    ;;

  closed_descriptors)
    sandbox
    # The shell closes them and becomes the launcher, so that nothing
    # between opens one for it.
    run sh -c 'exec "$0" arg <&- >&- 2>&-' "$work/pair/zund-cli"
    [ "$status" -eq 0 ] && [ -f "$work/pair/record.fds" ] ||
      fail "status $status; stderr: $(cat "$work/stderr")"
    seen=$(awk -F '\t' '$1 <= 2 { printf "%s=%s ", $1, $2 }' "$work/pair/record.fds")
    [ "$seen" = "0=/dev/null 1=/dev/null 2=/dev/null " ] ||
      fail "zund saw $seen (is the binfmt handler registered with the O flag?)"
    echo "PASS $check"
    ;;

  package_labels)
    need dpkg-deb rpm readelf
    target
    for generator in DEB RPM; do
      "$ZUND_CLI_CPACK" -G $generator -B "$work/$generator" --config "$ZUND_CLI_BUILD_DIR/CPackConfig.cmake" \
        > "$work/cpack.log" 2>&1 || fail "cpack -G $generator: $(cat "$work/cpack.log")"
    done
    set -- "$work"/DEB/*.deb "$work"/RPM/*.rpm
    [ $# -eq 2 ] && [ -f "$1" ] && [ -f "$2" ] || fail "cpack made $*"
    deb=$1 rpm=$2
    deb_label=$(dpkg-deb -f "$deb" Architecture)
    rpm_label=$(rpm -qp --qf '%{ARCH}' "$rpm")
    echo "$(basename "$deb"): $deb_label; $(basename "$rpm"): $rpm_label"
    [ "$deb_label" = "$deb_architecture" ] || fail ".deb labelled $deb_label, not $deb_architecture"
    [ "$rpm_label" = "$rpm_architecture" ] || fail "RPM labelled $rpm_label, not $rpm_architecture"
    case "$(basename "$deb") $(basename "$rpm")" in
      *_"$deb_architecture".deb*."$rpm_architecture".rpm) ;;
      *) fail "the file names do not end in _$deb_architecture.deb and .$rpm_architecture.rpm" ;;
    esac
    dpkg-deb -x "$deb" "$work/deb-root"
    mkdir "$work/rpm-root"
    (cd "$work/rpm-root" && rpm2cpio "$rpm" | cpio -idm --quiet) || fail "the RPM does not unpack"
    for root in deb-root rpm-root; do
      packaged=$(find "$work/$root" -type f -name zund-cli ! -path '*/share/*')
      [ -n "$packaged" ] || fail "no zund-cli in the package ($root)"
      machine=$(readelf -h "$packaged" | sed -n 's/^ *Machine: *//p')
      [ "$machine" = "$machine_name" ] || fail "the packaged zund-cli ($root) is for $machine, not $machine_name"
    done
    echo "PASS $check"
    ;;

  *)
    echo "usage: $0 backtrace|system_calls|closed_descriptors|package_labels" >&2
    exit 2
    ;;
esac
