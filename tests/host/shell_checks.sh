# shell_checks.sh - the counting check of the shell tests and their scratch
# folder, sourced by them:
# `check NAME EXPECTED ACTUAL` counts a pass or prints the difference, and
# `finish_checks` prints the closing count and fails when any check failed.
# `find_terminal` and `at_terminal` give the vosk-run tests a terminal.
failures=0
passed=0

check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then
    passed=$((passed + 1))
  else
    failures=$((failures + 1))
    printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"
  fi
}

finish_checks() {
  echo "$passed passed, $failures failed"
  [ "$failures" -eq 0 ]
}

# `enter_scratch_folder` makes a temporary folder, removed when the test
# ends, and changes into it; `work` names it. A test writes nothing else.
enter_scratch_folder() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cd "$work" || exit 1
}

# `find_terminal` sets `terminal` to yes when script(1) can give a program a
# terminal, and says that the terminal cases are skipped when it cannot.
find_terminal() {
  terminal=no
  command -v script > /dev/null && terminal=yes
  [ "$terminal" = yes ] || echo "script(1) is missing: the terminal cases are skipped"
}

# `at_terminal INPUT ARGUMENT...` runs `run` (the program under test) with
# the ARGUMENTs on a terminal typed INPUT and prints what the terminal
# showed, without CRs; its status is the program's. A run that still waits
# for input after a minute is ended: a missing end of input fails its checks
# instead of hanging.
at_terminal() {
  local input="$1"
  shift
  printf '%s' "$input" | timeout 60 script -qec "$(printf '%q ' "$run" "$@")" /dev/null | tr -d '\r'
  return "${PIPESTATUS[1]}"
}
