#!/bin/sh
# The checks of a cross build that need no test framework, run on this
# machine through qemu-user: CTest runs each as a test of the cross build
# (tests/CMakeLists.txt), scripts/cross-check runs them with its unit tests.
#
#   tests/architecture/emulated_checks.sh CHECK
#
#   elf_layout     the release binary's program headers and sections: one
#                  read-and-execute LOAD, the build-id NOTE and GNU_STACK,
#                  no writable data, no constructors, the target's machine
#   backtrace      gdb, stopped at the release binary's execve of zund,
#                  walks the frames down to _start without unwind tables
#   system_calls   its calls, in order, up to the execve of zund, as
#                  qemu-user's own trace (-d strace) shows them: after the C
#                  library's start-up, for a hosted build
#   forwarding     zund receives every argument byte for byte
#   missing_zund   without zund, the failure line and status 126
#   closed_descriptors
#                  started with 0, 1 and 2 closed, zund gets /dev/null on
#                  each: what a binfmt handler with the O flag would break
#   debian_package the package is labelled with the target's Debian
#                  architecture and carries the launcher built for it
#
# The programs run by path, through the binfmt_misc handlers that
# scripts/register-qemu-binfmt registers (the test fixture does); the
# dynamically linked probe finds the target's C library through them too.
# From the environment: ZUND_CLI, ZUND_PROBE, ZUND_STARTUP_BASELINE,
# ZUND_CLI_PLATFORM, ZUND_CLI_BUILD_DIR, ZUND_CLI_CPACK, ZUND_EMULATOR (the
# emulator's command, the target's library tree included) and
# ZUND_TARGET_PROCESSOR (aarch64, riscv64).
#
# Prints what it saw, exits 0 when the check holds, 1 when it does not, and
# 77 (skipped) when a tool it needs is missing, except in CI, where that is
# a failure.
set -eu

check=${1-}
launcher=$ZUND_CLI
probe=$ZUND_PROBE

failed_line="zund-cli: failed to launch zund: "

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

# The launcher beside the probe as zund, and alone in alone/.
sandbox() {
  mkdir -p "$work/pair" "$work/alone"
  cp "$launcher" "$work/pair/zund-cli"
  cp "$probe" "$work/pair/zund"
  cp "$launcher" "$work/alone/zund-cli"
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

machine_name() {
  case "$ZUND_TARGET_PROCESSOR" in
    aarch64) echo AArch64 ;;
    riscv64) echo RISC-V ;;
    arm) echo ARM ;;
    x86_64) echo "Advanced Micro Devices X86-64" ;;
    *) fail "no ELF machine known for $ZUND_TARGET_PROCESSOR" ;;
  esac
}

debian_architecture() {
  case "$ZUND_TARGET_PROCESSOR" in
    aarch64) echo arm64 ;;
    riscv64) echo riscv64 ;;
    # armhf and armel are one processor: the ELF header's flags say which
    # floating-point ABI the launcher was built for.
    arm)
      case "$(readelf -h "$launcher" | sed -n 's/^ *Flags: *//p')" in
        *hard-float*) echo armhf ;;
        *soft-float*) echo armel ;;
        *) fail "the launcher's ELF flags name no floating-point ABI" ;;
      esac
      ;;
    x86_64) echo amd64 ;;
    *) fail "no Debian architecture known for $ZUND_TARGET_PROCESSOR" ;;
  esac
}

case "$check" in
  elf_layout)
    need readelf
    readelf -hlSnW "$launcher" > "$work/elf"
    echo "$launcher: $(wc -c < "$launcher") bytes"
    sed -n '/^Program Headers:/,/^$/p' "$work/elf"
    machine=$(sed -n 's/^ *Machine: *//p' "$work/elf")
    [ "$machine" = "$(machine_name)" ] || fail "built for $machine, not $(machine_name)"
    headers=$(sed -n '/^Program Headers:/,/^$/p' "$work/elf" | awk '$1 ~ /^[A-Z_]+$/ && $1 != "Type" { print $1 }' |
      tr '\n' ' ')
    [ "$headers" = "LOAD NOTE GNU_STACK " ] || fail "program headers $headers, not LOAD NOTE GNU_STACK"
    # Type Offset VirtAddr PhysAddr FileSiz MemSiz Flg Align: "R E" is two words.
    load_flags=$(awk '$1 == "LOAD" { $1 = $2 = $3 = $4 = $5 = $6 = ""; $NF = ""; gsub(/ /, ""); print }' "$work/elf")
    [ "$load_flags" = "RE" ] || fail "the LOAD segment is $load_flags, not read and execute only"
    sections=$(sed -n 's/^ *\[ *[0-9]*\] \([^ ]*\) .*/\1/p' "$work/elf" | tr '\n' ' ')
    echo "sections: $sections"
    for section in $sections; do
      case "$section" in
        .data* | .sdata* | .bss* | .sbss* | .tdata* | .tbss* | .init_array* | .fini_array* | .preinit_array* | .got*)
          fail "section $section: the release binary has no writable data and no constructors"
          ;;
      esac
    done
    grep -q 'Build ID: [0-9a-f]' "$work/elf" || fail "no GNU build-id note"
    echo "PASS $check"
    ;;

  backtrace)
    need gdb-multiarch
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
    expected="zund::platform::execute zund::replace_process zund::run_launcher main zund_start_process _start "
    case "$frames" in
      *" $expected") ;;
      *) fail "the backtrace does not reach _start through the launch: $(grep -v '^#' "$work/gdb" | tr '\n' '|')" ;;
    esac
    echo "PASS $check"
    ;;

  system_calls)
    need readelf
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

  forwarding)
    sandbox
    # Empty, spaces, an option-like word, a newline, UTF-8 and bytes that are
    # not UTF-8, each handed over as it is.
    newline='
'
    run "$work/pair/zund-cli" "" "two words" - -- "a${newline}b" "$(printf 'caf\303\251')" "$(printf '\377\376x')"
    [ "$status" -eq 0 ] || fail "status $status; stderr: $(cat "$work/stderr")"
    [ ! -s "$work/stderr" ] || fail "stderr: $(cat "$work/stderr")"
    printf '%s\0' "$work/pair/zund" "" "two words" - -- "a${newline}b" "$(printf 'caf\303\251')" \
      "$(printf '\377\376x')" > "$work/expected"
    [ -f "$work/pair/record.argv" ] || fail "zund was not started"
    cmp -s "$work/pair/record.argv" "$work/expected" ||
      fail "zund got $(od -An -c "$work/pair/record.argv" | tr -s ' \n' ' ')"
    echo "PASS $check"
    ;;

  missing_zund)
    sandbox
    run "$work/alone/zund-cli" arg
    printf '%sNo such file or directory (os error 2)\n' "$failed_line" > "$work/expected"
    [ "$status" -eq 126 ] || fail "status $status, not 126"
    cmp -s "$work/stderr" "$work/expected" || fail "stderr: $(cat "$work/stderr")"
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

  debian_package)
    need dpkg-deb readelf
    "$ZUND_CLI_CPACK" -G DEB -B "$work/package" --config "$ZUND_CLI_BUILD_DIR/CPackConfig.cmake" > "$work/cpack.log" 2>&1 ||
      fail "cpack: $(cat "$work/cpack.log")"
    set -- "$work"/package/*.deb
    [ $# -eq 1 ] && [ -f "$1" ] || fail "cpack made $*"
    package=$1
    architecture=$(dpkg-deb -f "$package" Architecture)
    echo "$(basename "$package"): Architecture $architecture"
    [ "$architecture" = "$(debian_architecture)" ] || fail "labelled $architecture, not $(debian_architecture)"
    case "$(basename "$package")" in
      *_"$architecture".deb) ;;
      *) fail "the file name $(basename "$package") does not end in _$architecture.deb" ;;
    esac
    dpkg-deb -x "$package" "$work/unpacked"
    packaged=$(find "$work/unpacked" -type f -name zund-cli ! -path '*/share/*')
    [ -n "$packaged" ] || fail "no zund-cli in the package"
    machine=$(readelf -h "$packaged" | sed -n 's/^ *Machine: *//p')
    [ "$machine" = "$(machine_name)" ] || fail "the packaged zund-cli is for $machine"
    echo "PASS $check"
    ;;

  *)
    echo "usage: $0 elf_layout|backtrace|system_calls|forwarding|missing_zund|closed_descriptors|debian_package" >&2
    exit 2
    ;;
esac
