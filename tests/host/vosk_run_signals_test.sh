#!/usr/bin/env bash
# vosk_run_signals_test.sh VOSK_RUN - vosk-run ended by SIGTERM, SIGHUP or
# a second Ctrl-C (SIGINT) while a console program it started runs: the
# program ends with it, and vosk-run ends as the signal's default would
# (status 128 + the signal). A signal the caller ignores (nohup) stays
# ignored.
set -u
# shellcheck source=shell_checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/shell_checks.sh"
run="$1"
enter_scratch_folder
export VOSK_SETTINGS_FILE="$work/settings"
: > settings

# A sleep whose argument no other process has: 57.<this shell's id><n>.
serial=0
unique_sleep() {
  serial=$((serial + 1))
  tag="57.$$$serial"
}
call() { printf "(RunConsoleProcess('/bin/sleep', 'sleep %s'))\n" "$1"; }
# Waits up to 10 s for the sleep to run; true when it does.
started() {
  for _ in $(seq 1 100); do
    pgrep -f "sleep $1\$" > /dev/null && return 0
    sleep 0.1
  done
  return 1
}

# ends SIGNAL STATUS HOW INPUT [FILE]: vosk-run, reading INPUT or FILE, is
# sent SIGNAL while its program runs.
ends() {
  local started_at=$SECONDS
  "$run" -q "${@:5}" < "$4" > out 2> err &
  local pid=$!
  started "$tag" || check "$3: the program starts" "started" "not started"
  kill -s "$1" "$pid"
  wait "$pid"
  check "$3: vosk-run ends by the signal" "$2" "$?"
  local left
  left=$(pgrep -f "sleep $tag\$")
  check "$3: the program it started has ended" "" "$left"
  [ -z "$left" ] || kill $left  # leave nothing behind
  [ $((SECONDS - started_at)) -lt 30 ] || check "$3: promptly" "under 30 s" "$((SECONDS - started_at)) s"
}

for signal in TERM:143 HUP:129; do
  unique_sleep
  call "$tag" > input.vsk
  ends "${signal%:*}" "${signal#*:}" "SIG${signal%:*}, standard input" input.vsk
  # A file's later statements are not left to start programs of their own.
  unique_sleep
  { call "$tag"; call "$tag"; } > two.vsk
  ends "${signal%:*}" "${signal#*:}" "SIG${signal%:*}, a file of two calls" /dev/null two.vsk
done

# Ctrl-C: the first stops the running program and vosk-run goes on with the
# file's next statement, whose program starts; the second ends vosk-run as
# an interrupt (130), and that program with it.
unique_sleep
{ call "$tag"; call "$tag"; } > two.vsk
"$run" -q two.vsk < /dev/null > out 2> err &
pid=$!
started "$tag" || check "SIGINT: the first program starts" "started" "not started"
first=$(pgrep -f "sleep $tag\$")
kill -INT "$pid"
next=""
for _ in $(seq 1 100); do
  next=$(pgrep -f "sleep $tag\$" | grep -vx "$first")
  [ -n "$next" ] && break
  sleep 0.1
done
check "SIGINT: the first Ctrl-C ends its program and the next one starts" "ended|started" \
  "$(kill -0 "$first" 2> /dev/null && echo running || echo ended)|$([ -n "$next" ] && echo started)"
kill -INT "$pid"
wait "$pid"
check "SIGINT: the second Ctrl-C ends vosk-run as an interrupt" "130" "$?"
left=$(pgrep -f "sleep $tag\$")
check "SIGINT: the program it started has ended" "" "$left"
[ -z "$left" ] || kill $left

# Under nohup a hang-up is no reason to stop: the call runs to its end.
(
  trap '' HUP
  printf "(RunConsoleProcess('/bin/sh', 'sh -c \"sleep 1; printf done\"'))\n" > nohup.vsk
  "$run" -q < nohup.vsk > out 2> err &
  pid=$!
  sleep 0.5
  kill -s HUP "$pid"
  wait "$pid"
  echo "$?" > status
)
check "an ignored SIGHUP stays ignored" "0 done" "$(cat status) $(cat out)"

finish_checks
