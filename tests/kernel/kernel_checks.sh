#!/bin/busybox sh
# /init of the VM that scripts/kernel-check boots: runs the launcher on a
# real kernel under that architecture's strace and prints one line per
# check, "zund-check: PASS name" or "zund-check: FAIL name: what was seen",
# then "zund-check: DONE" and powers the machine off.
#
# /zund-check holds zund-cli beside the probe as zund, zund-cli alone in
# alone/, and, for a launcher over a C library, startup_baseline;
# /etc/zund-check.conf sets EXPECTED_CALLS and the names this architecture
# gives the calls injected into: POLL_CALL, READLINK_CALL, FCNTL_CALL.
/bin/busybox --install -s /bin
export PATH=/bin:/usr/bin
mount -t proc proc /proc
mount -t devtmpfs devtmpfs /dev
echo "zund-check: booted in $(cut -d ' ' -f 1 /proc/uptime) s"
. /etc/zund-check.conf

dir=/zund-check
launcher=$dir/zund-cli
alone=$dir/alone/zund-cli
log=/tmp/strace.log
failed_line="zund-cli: failed to launch zund: "

pass() { echo "zund-check: PASS $1"; }
fail() { echo "zund-check: FAIL $1: $2"; }

# The lines of a strace log after the traced program's own execve, up to and
# including the next execve (that of zund) if there is one.
traced_lines() {
  awk '/^[a-z_0-9]+\(/ {
         if (!started) { started = /^execve\(/; next }
         print
         if (/^execve\(.* = 0$/) exit
       }' "$1"
}

# Their names, in one line.
calls_of() {
  traced_lines "$1" | sed 's/(.*//' | tr '\n' ' ' | sed 's/ $//'
}

# What the C library's start-up does before main, from a program that does
# nothing: its calls before exit_group.
startup=""
if [ -x $dir/startup_baseline ]; then
  strace -qq -o $log $dir/startup_baseline
  startup=$(calls_of $log | sed 's/ *exit_group$//')
fi
echo "zund-check: C library start-up: ${startup:-none}"

# The launcher's own calls in a strace log: the start-up taken off the front.
own_calls() {
  all=$(calls_of $log)
  case "$all" in
    "$startup"*) echo "${all#"$startup"}" | sed 's/^ *//' ;;
    *) echo "(the trace does not begin with the start-up calls: $all)" ;;
  esac
}

# The `when=` of an injection into the launcher's Nth call of a kind: the
# start-up's calls of that kind come first.
nth() {
  before=$(echo "$startup" | tr ' ' '\n' | grep -cx "$1")
  echo $((before + $2))
}

# run NAME PROGRAM ARGS...: runs it (under `timeout`, so that a launcher that
# spins is a failure, not a hung VM) with standard error in /tmp/stderr; the
# status is in $status. The probe's record of an earlier run is removed first.
run() {
  rm -f $dir/record.*
  status=0
  timeout 20 "$@" 2> /tmp/stderr || status=$?
}

traced() {
  run strace -qq -o $log "$@"
}

# expect_end NAME STATUS STDERR_TEXT: the run ended with this status and
# exactly this standard error, and zund ran (status 0) or did not.
expect_end() {
  printf '%s' "$3" > /tmp/expected
  if [ "$status" -ne "$2" ]; then
    fail "$1" "status $status, not $2; stderr: $(tr '\n' '|' < /tmp/stderr)"
  elif ! cmp -s /tmp/stderr /tmp/expected; then
    fail "$1" "stderr $(tr '\n' '|' < /tmp/stderr), not $(tr '\n' '|' < /tmp/expected)"
  elif [ "$2" -eq 0 ] && [ ! -f $dir/record.argv ]; then
    fail "$1" "zund was not started"
  elif [ "$2" -ne 0 ] && [ -f $dir/record.argv ]; then
    fail "$1" "zund was started"
  else
    return 0
  fi
  return 1
}

# The exact calls, and the arguments handed over byte for byte.
traced $launcher "" "two words" -
calls=$(own_calls)
printf '%s\0' $dir/zund "" "two words" - > /tmp/expected_argv
if ! expect_end "exact system calls" 0 ""; then
  :
elif [ "$calls" != "$EXPECTED_CALLS" ]; then
  fail "exact system calls" "$calls, not $EXPECTED_CALLS"
elif ! cmp -s $dir/record.argv /tmp/expected_argv; then
  fail "exact system calls" "zund got the arguments $(tr '\0' '|' < $dir/record.argv)"
else
  pass "exact system calls: $calls"
fi

traced -e inject=$POLL_CALL:error=EINTR:when="$(nth $POLL_CALL 1)" $launcher arg
calls=$(own_calls)
if expect_end "$POLL_CALL EINTR is repeated" 0 ""; then
  polls=$(echo "$calls" | tr ' ' '\n' | grep -cx $POLL_CALL)
  if [ "$polls" -eq 2 ]; then pass "$POLL_CALL EINTR is repeated"; else fail "$POLL_CALL EINTR is repeated" "$calls"; fi
fi

traced -e inject=$POLL_CALL:error=EINVAL:when="$(nth $POLL_CALL 1)+" $launcher arg
if expect_end "$POLL_CALL EINVAL falls back to $FCNTL_CALL" 0 ""; then
  tested=$(traced_lines $log | sed -n "s/^$FCNTL_CALL(\([0-9]*\), F_GETFD.*/\1/p" | tr '\n' ' ')
  if [ "$tested" = "0 1 2 " ]; then
    pass "$POLL_CALL EINVAL falls back to $FCNTL_CALL"
  else
    fail "$POLL_CALL EINVAL falls back to $FCNTL_CALL" "$FCNTL_CALL F_GETFD on: ${tested:-none}; calls: $(own_calls)"
  fi
fi

traced -e inject=$READLINK_CALL:error=ENOENT:when="$(nth $READLINK_CALL 1)" $launcher arg
expect_end "$READLINK_CALL ENOENT means no /proc" 126 \
  "${failed_line}no /proc/self/exe available. Is /proc mounted?
" && pass "$READLINK_CALL ENOENT means no /proc"

traced -e inject=execve:error=ENOENT:when=1 $launcher arg
expect_end "execve ENOENT" 126 "${failed_line}No such file or directory (os error 2)
" && pass "execve ENOENT"

# No zund, so there is a failure line to write; its first write fails.
traced -e inject=write:error=EIO:when="$(nth write 1)" $alone arg
if [ "$status" -ne 101 ]; then
  fail "write EIO on the failure line gives 101" "status $status; stderr: $(tr '\n' '|' < /tmp/stderr)"
elif ! grep -q "^internal failure in thread 'main' " /tmp/stderr ||
  ! grep -qx "failed printing to stderr: Input/output error (os error 5)" /tmp/stderr; then
  fail "write EIO on the failure line gives 101" "stderr: $(tr '\n' '|' < /tmp/stderr)"
else
  pass "write EIO on the failure line gives 101"
fi

# The last resort of an abort: with SIGABRT ignored by the caller and the call
# that would set it back refused, the release binary still ends by a signal,
# its illegal instruction's SIGILL (132). Over a C library the end is the C
# library's own.
if [ -z "$startup" ]; then
  run sh -c 'trap "" ABRT
    exec strace -qq -o "$1" -e inject="$2":error=EFAULT -e inject=rt_sigaction:error=EPERM "$0" arg' \
    $launcher $log $POLL_CALL
  # The shell in between says "Illegal instruction" itself; the trace says
  # what ended the launcher.
  if [ "$status" -ne 132 ] || ! grep -q '^+++ killed by SIGILL' $log; then
    fail "an abort that cannot raise SIGABRT ends by SIGILL" "status $status; $(tail -n 1 $log)"
  else
    pass "an abort that cannot raise SIGABRT ends by SIGILL"
  fi
fi

umount /proc
run $launcher arg
mount -t proc proc /proc
expect_end "/proc unmounted" 126 "${failed_line}no /proc/self/exe available. Is /proc mounted?
" && pass "/proc unmounted"

# The shell closes the descriptors and becomes the launcher, so that nothing
# between opens one for it.
run sh -c 'exec "$0" arg <&- >&- 2>&-' $launcher
if [ "$status" -ne 0 ] || [ ! -f $dir/record.fds ]; then
  fail "descriptors 0-2 closed are repaired" "status $status, zund started: $([ -f $dir/record.fds ] && echo yes || echo no)"
else
  seen=$(awk -F '\t' '$1 <= 2 { printf "%s=%s ", $1, $2 }' $dir/record.fds)
  if [ "$seen" = "0=/dev/null 1=/dev/null 2=/dev/null " ]; then
    pass "descriptors 0-2 closed are repaired"
  else
    fail "descriptors 0-2 closed are repaired" "zund saw $(tr '\t\n' ' |' < $dir/record.fds)"
  fi
fi

echo "zund-check: DONE after $(cut -d ' ' -f 1 /proc/uptime) s"
poweroff -f
